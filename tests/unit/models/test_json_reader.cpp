/*
 * Runs small JSON texts through a field reader, a parser and the number and date-time parsers, and
 * pins both the decoded values and the exact error texts. Two local records, one nested in the
 * other, describe their fields as a chain of reads on a json::Reader, whose finish call gives back
 * the record or an error. Most checks come in pairs: a _data function adds rows, and the slot of
 * the same name runs once per row. Further on, the parser is held against Json::parse, timed on
 * many keys, and watched while it releases list elements during a decode.
 */
#include "core/json/reader.h"

#include <QElapsedTimer>
#include <QTest>

#include <ctime>

using namespace Qt::StringLiterals;

namespace {

// Nested in Sample as a single object and as a list element, so that errors come back with paths
// such as shared.n and items[1].n.
struct Child {
    // Narrower than the qint64 fields of Sample: 4294967296 is 2^32, one more than 32 bits can
    // hold, and gives the range check something to refuse.
    std::optional<int> n;

    // The path says where j sits in the outer document. The reader puts it before the field name,
    // so a bad n in the second item is reported as items[1].n; at the top of a document it stays
    // empty.
    static Decoded<Child> fromJson(const Json &j, const json::Path &at = {})
    {
        Child c;
        json::Reader rd(j, at);
        rd.integer("n", c.n);
        // A failed read shows only in what finish returns, so callers must test ok() before they
        // use the record.
        return rd.finish(std::move(c));
    }
};

// One field per kind of read, in the shapes the field tables use.
struct Sample {
    std::optional<qint64> id;
    QString title;
    std::optional<double> price;
    std::optional<double> rating;
    // Needs no optional: its read is marked Required, so a missing or null key fails the whole
    // decode.
    qint64 count = 0;
    std::optional<QString> verify;
    std::optional<bool> flag;
    std::optional<Json> extra;
    // Unlike extra, this has a default to fall back on: a missing discount becomes the number 0,
    // while a missing extra leaves its optional empty.
    Json discount;
    // Starts at a value that the read must replace. With the key missing, duration has to end as
    // 0.0, and -1 would reveal a field that was left untouched.
    double duration = -1;
    std::optional<DateTime> at;
    std::optional<Child> child;
    std::shared_ptr<Child> shared;
    std::optional<QList<Child>> items;

    static Decoded<Sample> fromJson(const Json &j, const json::Path &at = {})
    {
        Sample s;
        json::Reader rd(j, at);
        // The order of the reads decides which error is reported when several fields are bad. The
        // reads differ in what they accept: integerFromText wants a text such as "3", textOf also
        // turns the number 1 into a text, realFromTextOr falls back to 0.0 on anything it can't
        // use, and objectUnlessList takes a list for a missing object. The thumbnail read stores
        // nothing but still checks the type.
        rd.integer("id", s.id)
            .text("title", s.title, u"No Title"_s)
            .number("price", s.price, 0.0)
            .realFromText("rating", s.rating)
            .integerFromText("count", s.count, json::Required)
            .textOf("verify", s.verify)
            .boolean("flag", s.flag)
            .any("extra", s.extra)
            .any("discount", s.discount, Json(0))
            .realFromTextOr("duration", s.duration, 0.0)
            .dateTime("at", s.at)
            .text("thumbnail", json::NotKept)
            .objectUnlessList("child", s.child, &Child::fromJson)
            .object("shared", s.shared, &Child::fromJson)
            .list("items", s.items, &Child::fromJson);
        return rd.finish(std::move(s));
    }
};

// Goes through the text entry point, so a syntax error, a top level that is no object and a bad
// field all arrive in the same Decoded result.
Decoded<Sample> sampleFrom(const QByteArray &text)
{
    return json::decodeObjectText(text, &Sample::fromJson);
}

} // namespace

// Qt Test runs each private slot as a test, calling the matching _data slot first where there is
// one. Each test builds its own input, so none relies on another having run.
class TestJsonReader : public QObject {
    Q_OBJECT

private slots:
    void fullRecord()
    {
        // Here rating and count are texts and verify is a number, the forms that their reads
        // convert: "4.50" becomes 4.5, "3" becomes 3, and 1 becomes the text 1.
        const auto s = sampleFrom(R"({"id":7,"title":"T","price":100,"rating":"4.50","count":"3","verify":1,
            "flag":true,"extra":{"k":[1,2]},"at":"2024-03-05T10:20:30.123456Z","thumbnail":"x",
            "child":{"n":1},"shared":{"n":2},"items":[{"n":3},{}]})");
        // The message may be evaluated even when the check passes, so the conditional keeps
        // error() from being called on a success.
        QVERIFY2(s.ok(), qPrintable(s ? QString() : s.error().toString()));
        QCOMPARE(s->id, 7);
        QCOMPARE(s->title, u"T"_s);
        QCOMPARE(*s->price, 100.0);
        QCOMPARE(*s->rating, 4.5);
        QCOMPARE(s->count, 3);
        QCOMPARE(*s->verify, u"1"_s);
        QCOMPARE(*s->flag, true);
        QCOMPARE(s->extra->dump(), R"({"k":[1,2]})");
        QCOMPARE(s->at->toIso8601String(), u"2024-03-05T10:20:30.123456Z"_s);
        QCOMPARE(s->child->n, 1);
        QCOMPARE(s->shared->n, 2);
        QCOMPARE(s->items->size(), 2);
        // The element {} still counts as an item; its missing n is no error, because that read is
        // not marked Required.
        QCOMPARE(s->items->at(1).n, std::nullopt);
    }

    void missingAndNull()
    {
        // A count of 0 is a present value and satisfies the Required read. The null title takes
        // its default just as a missing key would, and the null extra leaves the optional empty
        // instead of holding a JSON null.
        const auto s = sampleFrom(R"({"count":0,"title":null,"child":[],"items":null,"extra":null})");
        QVERIFY(s.ok());
        QCOMPARE(s->id, std::nullopt);
        QCOMPARE(s->title, u"No Title"_s);
        QCOMPARE(*s->price, 0.0);
        QCOMPARE(s->rating, std::nullopt);
        QCOMPARE(s->verify, std::nullopt);
        QVERIFY(!s->extra);
        QVERIFY(!s->child);
        QVERIFY(!s->shared);
        QVERIFY(!s->items);
        QVERIFY(s->discount == Json(0));
        QCOMPARE(s->duration, 0.0);
    }

    // Untyped values keep their kind; a lenient real never fails.
    void lenientReads_data()
    {
        // The discount is compared as dumped text because Json equality treats 5 and 5.0 as the
        // same number, which would hide a change of kind.
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<QByteArray>("discount");
        QTest::addColumn<double>("duration");
        QTest::newRow("text stays text")
            << QByteArray(R"("discount":"0","duration":"2.5")") << QByteArray(R"("0")") << 2.5;
        QTest::newRow("whole real stays real")
            << QByteArray(R"("discount":5.0,"duration":3)") << QByteArray("5.0") << 3.0;
        QTest::newRow("empty text") << QByteArray(R"("duration":"")") << QByteArray("0") << 0.0;
        QTest::newRow("words") << QByteArray(R"("duration":"soon")") << QByteArray("0") << 0.0;
        QTest::newRow("a list") << QByteArray(R"("discount":[],"duration":[1])") << QByteArray("[]") << 0.0;
    }
    void lenientReads()
    {
        QFETCH(QByteArray, members);
        QFETCH(QByteArray, discount);
        QFETCH(double, duration);
        // The required count is put in front of each row's members; without it every row would
        // fail before the lenient reads could be judged.
        const auto s = sampleFrom(R"({"count":1,)" + members + "}");
        QVERIFY(s.ok());
        QCOMPARE(QByteArray::fromStdString(s->discount.dump()), discount);
        QCOMPARE(s->duration, duration);
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        // A valid count leaves the member under test as the single fault, so the error can't come
        // from the required field.
        const QByteArray base = R"("count":1)";
        // Each expected error is the path, a colon and the message. Offending scalars appear in
        // their JSON form, so a text keeps its quotes: got \"12\" against got 12.0.
        const auto row = [&](const char *name, const QByteArray &member, const QString &error) {
            QTest::newRow(name) << "{" + base + "," + member + "}" << error;
        };
        row("integer given as text", R"("id":"12")", u"id: expected an integer, got \"12\""_s);
        // Whole in value, yet refused: an integer read goes by the kind of the JSON number, and
        // the decimal point makes this one a real.
        row("integer with fraction", R"("id":12.0)", u"id: expected an integer, got 12.0"_s);
        row("text given as number", R"("title":5)", u"title: expected a text, got 5"_s);
        row("number given as text", R"("price":"100")", u"price: expected a number, got \"100\""_s);
        row("empty number text", R"("rating":"")", u"rating: expected a number text, got \"\""_s);
        row("boolean given as 1", R"("flag":1)", u"flag: expected a boolean, got 1"_s);
        row("date-time not a text", R"("at":5)", u"at: expected a date-time text, got 5"_s);
        row("date-time does not parse", R"("at":"2024-02-30")",
            u"at: not an ISO-8601 date-time: \"2024-02-30\""_s);
        row("not kept, still type-tested", R"("thumbnail":3)", u"thumbnail: expected a text, got 3"_s);
        row("record given as text", R"("child":"x")", u"child: expected an object, got \"x\""_s);
        row("nested field", R"("shared":{"n":"2"})", u"shared.n: expected an integer, got \"2\""_s);
        // The value fits a 64-bit integer, so it passes the type check and fails on the width of
        // Child::n, with a message of its own.
        row("integer beyond the field", R"("shared":{"n":4294967296})",
            u"shared.n: integer out of range: 4294967296"_s);
        // A container is named by its kind, not printed, which keeps the message short however
        // large the value is.
        row("list given as object", R"("items":{})", u"items: expected a list, got an object"_s);
        row("list element not an object", R"("items":[{},5])", u"items[1]: expected an object, got 5"_s);
        // The first element is valid, but no partial list is delivered. Indexes count from 0, so
        // the second element is items[1].
        row("one element fails the list", R"("items":[{"n":1},{"n":true}])",
            u"items[1].n: expected an integer, got true"_s);
        // These rows spell out the whole text, since the shared base would supply the very count
        // that has to be absent or bad.
        QTest::newRow("required missing") << QByteArray("{}") << u"count: missing or null"_s;
        QTest::newRow("required null") << QByteArray(R"({"count":null})") << u"count: missing or null"_s;
        QTest::newRow("required not parsed")
            << QByteArray(R"({"count":"1.0"})") << u"count: expected a decimal integer, got \"1.0\""_s;
    }
    void failures()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        const auto s = sampleFrom(text);
        QVERIFY(!s.ok());
        QCOMPARE(s.error().toString(), error);
    }

    // The first error wins and carries the caller's path.
    void errorPathFromCaller()
    {
        // Both members are wrong. Sample reads id before title, so the expected path is the
        // caller's data.lessons[3] followed by .id.
        const Json j = Json::parse(R"({"id":"a","title":1})");
        const auto s = Sample::fromJson(j, u"data.lessons[3]"_s);
        QCOMPARE(s.error().path, u"data.lessons[3].id"_s);
    }

    void textOfValue_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << QByteArray(R"("a b")") << u"a b"_s;
        QTest::newRow("integer") << QByteArray("12") << u"12"_s;
        QTest::newRow("negative") << QByteArray("-3") << u"-3"_s;
        // The point has to survive: 4.0 must not shrink to 4, or a text made from a real would
        // look like one made from an integer.
        QTest::newRow("whole real keeps point") << QByteArray("4.0") << u"4.0"_s;
        QTest::newRow("real") << QByteArray("4.5") << u"4.5"_s;
        QTest::newRow("true") << QByteArray("true") << u"true"_s;
        // A JSON null gives the four letters null, not an empty text.
        QTest::newRow("null") << QByteArray("null") << u"null"_s;
    }
    void textOfValue()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, text);
        QCOMPARE(json::textOf(Json::parse(value.toStdString())), text);
    }

    void numbersFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isInteger");
        QTest::addColumn<bool>("isReal");
        // Compared only for texts that parse; the 0.0 in rows where both flags are false is a
        // filler.
        QTest::addColumn<double>("value");
        QTest::newRow("digits") << u"15"_s << true << true << 15.0;
        QTest::newRow("signs") << u"-15"_s << true << true << -15.0;
        QTest::newRow("plus") << u"+15"_s << true << true << 15.0;
        QTest::newRow("fraction") << u"1.0"_s << false << true << 1.0;
        QTest::newRow("exponent") << u"4e2"_s << false << true << 400.0;
        QTest::newRow("leading point") << u".5"_s << false << true << 0.5;
        QTest::newRow("empty") << QString() << false << false << 0.0;
        QTest::newRow("sign only") << u"-"_s << false << false << 0.0;
        // The whole text has to be the number: neither a leading blank nor trailing letters are
        // skipped.
        QTest::newRow("blank") << u" 1"_s << false << false << 0.0;
        QTest::newRow("trailing letters") << u"12a"_s << false << false << 0.0;
        QTest::newRow("hex") << u"0x1"_s << false << false << 0.0;
        QTest::newRow("comma") << u"4,5"_s << false << false << 0.0;
        QTest::newRow("nan") << u"NaN"_s << false << false << 0.0;
        // Beyond the largest double, about 1.8e308. The result must be no value, not infinity.
        QTest::newRow("overflowing real") << u"1e999"_s << false << false << 0.0;
        // This is 2^63, one more than a qint64 can hold, so the integer parse fails. As a power of
        // two it is exact in a double, so the real parse can be compared without rounding.
        QTest::newRow("overflowing integer")
            << u"9223372036854775808"_s << false << true << 9223372036854775808.0;
        // The lower bound, -2^63, does fit. A parser that reads the digits first and negates
        // afterwards would overflow here.
        QTest::newRow("lowest integer")
            << u"-9223372036854775808"_s << true << true << -9223372036854775808.0;
    }
    void numbersFromText()
    {
        QFETCH(QString, text);
        QFETCH(bool, isInteger);
        QFETCH(bool, isReal);
        QFETCH(double, value);
        // The integer is widened to double for the comparison; the values in the rows convert
        // exactly, so nothing is lost.
        const auto i = json::parseInteger(text);
        QCOMPARE(i.has_value(), isInteger);
        if (i)
            QCOMPARE(double(*i), value);
        const auto r = json::parseReal(text);
        QCOMPARE(r.has_value(), isReal);
        if (r)
            QCOMPARE(*r, value);
    }

    void dateTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written"); // empty: does not parse
        // False for texts without a zone, which are taken as local time and written back without a
        // Z. Rows that must fail also carry false, but it is not looked at there.
        QTest::addColumn<bool>("utc");
        QTest::newRow("UTC with millis")
            << u"2024-03-05T10:20:30.123Z"_s << u"2024-03-05T10:20:30.123Z"_s << true;
        // Six fraction digits are written when there are microseconds to show, and three
        // otherwise, as the rows ending in .000 expect.
        QTest::newRow("microseconds kept")
            << u"2024-03-05T10:20:30.000007Z"_s << u"2024-03-05T10:20:30.000007Z"_s << true;
        // Cut off, not rounded: .1234569 gives .123456, where rounding would give .123457.
        QTest::newRow("digits past micros dropped")
            << u"2024-03-05T10:20:30.1234569Z"_s << u"2024-03-05T10:20:30.123456Z"_s << true;
        // 01:20:30 at two hours ahead of UTC is 23:20:30 on the day before, so the date has to
        // move along with the hour.
        QTest::newRow("offset folded into UTC")
            << u"2024-03-05T01:20:30+02:00"_s << u"2024-03-04T23:20:30.000Z"_s << true;
        // An offset without a colon is accepted too. Being behind UTC it is added: 23:00 plus 1:30
        // is 00:30 on the next day.
        QTest::newRow("negative compact offset")
            << u"2024-03-05T23:00:00-0130"_s << u"2024-03-06T00:30:00.000Z"_s << true;
        QTest::newRow("blank separator, local")
            << u"2024-03-05 10:20:30"_s << u"2024-03-05T10:20:30.000"_s << false;
        QTest::newRow("date alone is local midnight")
            << u"2024-03-05"_s << u"2024-03-05T00:00:00.000"_s << false;
        QTest::newRow("without seconds") << u"2024-03-05T10:20Z"_s << u"2024-03-05T10:20:00.000Z"_s << true;
        QTest::newRow("leap day") << u"2024-02-29T00:00:00Z"_s << u"2024-02-29T00:00:00.000Z"_s << true;
        // 23:30 plus two hours is 01:30 on 1 January 10000. A year past 9999 is written with a
        // sign and six digits, and that form must parse again.
        QTest::newRow("an offset carried into year 10000")
            << u"9999-12-31T23:30:00-02:00"_s << u"+010000-01-01T01:30:00.000Z"_s << true;
        QTest::newRow("expanded year before year 1")
            << u"-000001-06-01T00:00:00Z"_s << u"-000001-06-01T00:00:00.000Z"_s << true;
        QTest::newRow("expanded year needs six digits") << u"+10000-01-01"_s << QString() << false;
        QTest::newRow("no leap day") << u"2023-02-29"_s << QString() << false;
        QTest::newRow("month 13") << u"2024-13-01"_s << QString() << false;
        QTest::newRow("hour 24") << u"2024-03-05T24:00:00Z"_s << QString() << false;
        QTest::newRow("short year") << u"24-03-05"_s << QString() << false;
        QTest::newRow("empty fraction") << u"2024-03-05T10:20:30.Z"_s << QString() << false;
        QTest::newRow("trailing text") << u"2024-03-05T10:20:30Zx"_s << QString() << false;
        QTest::newRow("zone without time") << u"2024-03-05Z"_s << QString() << false;
        QTest::newRow("free text") << u"yesterday"_s << QString() << false;
        QTest::newRow("empty") << QString() << QString() << false;
    }
    void dateTimes()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QFETCH(bool, utc);
        const auto dt = DateTime::parse(text);
        QCOMPARE(dt.has_value(), !written.isEmpty());
        // For rows that must not parse the test is complete here, and there is no value to
        // dereference.
        if (!dt)
            return;
        QCOMPARE(dt->toIso8601String(), written);
        QCOMPARE(dt->isUtc(), utc);
        // Writing must lose nothing: the written form has to parse to an equal value, for local
        // times as well as UTC ones.
        QCOMPARE(DateTime::parse(written), dt);
    }

    void dateTimeInstants()
    {
        const auto a = DateTime::parse(u"2024-03-05T12:00:00+02:00"_s);
        const auto b = DateTime::parse(u"2024-03-05T10:00:00Z"_s);
        // 12:00 at two hours ahead and 10:00 UTC are one instant, and the original offset is not
        // remembered, so the two compare equal.
        QCOMPARE(a, b);
        QCOMPARE(a->toMSecsSinceEpoch(), 1709632800000);
        // Milliseconds round down, also before the epoch.
        const auto before = DateTime::fromMicrosecondsSinceEpoch(-1, true);
        // One microsecond before the epoch is -0.001 ms. Integer division in C++ cuts towards zero
        // and would give 0; rounding down gives -1.
        QCOMPARE(before.toMSecsSinceEpoch(), -1);
        QCOMPARE(before.toIso8601String(), u"1969-12-31T23:59:59.999999Z"_s);
        // Equality looks at more than the instant: the local form differs from the UTC form
        // although both hold the same microsecond count.
        QVERIFY(a->toLocal() != *a);
        QCOMPARE(a->toLocal().microsecondsSinceEpoch(), a->microsecondsSinceEpoch());
    }

    // A wall-clock time that a daylight-saving change skips still decodes.
    void localTimeInDaylightSavingGap()
    {
        // A null result means that TZ was not set at all, which differs from set but empty; the
        // restore below relies on that.
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "Europe/Paris");
        // Makes the C library read TZ again, so that the parses below work in the Paris zone.
        tzset();
        // Both texts are parsed before TZ is put back, and checked only afterwards. A failing
        // QVERIFY returns from the function at once, which would otherwise leave the whole process
        // in the wrong zone.
        const auto skipped = DateTime::parse(u"2024-03-31 02:30:00"_s);
        // Clocks go back on this day, so 02:30 happens twice. The test asks only that it decodes,
        // not which of the two is chosen.
        const auto repeated = DateTime::parse(u"2024-10-27 02:30:00"_s);
        zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
        tzset();
        QVERIFY(skipped);
        // The skipped time is read with the winter offset of one hour: 02:30 minus 1:00 is 01:30
        // UTC.
        QCOMPARE(skipped->toMSecsSinceEpoch(), 1711848600000); // 01:30 UTC, 03:30 summer time
        QVERIFY(repeated);
    }

    // Outside bytes never crash the parser or the decoders.
    void hostileText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated") << QByteArray(R"({"count":1,"items":[{"n":)");
        // The explicit length is needed because the text starts with a NUL, at which a plain char
        // pointer would end.
        QTest::newRow("garbage") << QByteArray("\x00\xff{", 3);
        // The byte c3 opens a two-byte sequence, but 28 is an opening parenthesis and can't
        // continue it.
        QTest::newRow("invalid UTF-8 in text") << QByteArray("{\"title\":\"\xc3\x28\",\"count\":1}");
        QTest::newRow("deep lists") << QByteArray(100000, '[') + QByteArray(100000, ']');
        // Everything else in this text suits Sample, so the depth of the lists is the one thing
        // that can make it fail.
        QTest::newRow("deep inside a kept value")
            << R"({"count":1,"extra":)" + QByteArray(5000, '[') + QByteArray(5000, ']') + "}";
        QTest::newRow("top level list") << QByteArray(R"([{"count":1}])");
        QTest::newRow("top level text") << QByteArray(R"("x")");
        QTest::newRow("two documents") << QByteArray(R"({"count":1} {})");
        // The _ba literal takes its length from the literal itself, so the NUL and the bytes after
        // it reach the parser.
        QTest::newRow("NUL after the document") << "{\"count\":1}\0{\"evil\":true}"_ba;
        QTest::newRow("NUL inside a text") << "{\"count\":1,\"title\":\"a\0b\"}"_ba;
    }
    void hostileText()
    {
        QFETCH(QByteArray, text);
        const auto s = sampleFrom(text);
        // Rows fail at different stages with different wording, so the test asks for an error with
        // some message and not for a given one.
        QVERIFY(!s.ok());
        QVERIFY(!s.error().message.isEmpty());
    }

    void nestingLimitCountsOnlyStructure()
    {
        // Brackets inside texts, escaped quotes included, are not nesting.
        const QByteArray text = "{\"count\":1,\"title\":\"\\\"" + QByteArray(1000, '[') + "\"}";
        // The title starts with an escaped quote. A scan that took it for the end of the text
        // would count the 1000 brackets after it as open lists.
        QVERIFY(sampleFrom(text).ok());
        // Pins the limit from both sides: exactly maxNesting levels parse, and one more pair of
        // brackets is refused.
        QByteArray atLimit = QByteArray(json::maxNesting, '[') + QByteArray(json::maxNesting, ']');
        QVERIFY(json::parse(atLimit).ok());
        QVERIFY(!json::parse("[" + atLimit + "]").ok());
    }

    // The parser builds its document itself (each container once, at its size): the result and
    // the error messages must be exactly the library's own.
    void parseMatchesTheLibrary_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("nested") << QByteArray(
            R"({"b":1,"a":[{"z":null,"y":[true,false,[]],"x":{}},[[{"k":"v"}]]],"c":{"d":{"e":"f"}}})");
        // Expected here is a, b, d in that order, with a holding {"c":[3]} and b holding "x": a
        // repeat replaces the value but does not move the key.
        QTest::newRow("repeated key keeps its first place and last value")
            << QByteArray(R"({"a":1,"b":2,"a":{"c":[3]},"d":4,"b":"x"})");
        QTest::newRow("repeated keys in a large object") << [] {
            // 120 keys, every third one a repeat of an earlier key.
            QByteArray text = "{";
            // At i = 8 the key is k4, already stored with 4, so its value has to become 8 while
            // its place stays.
            for (int i = 0; i < 120; ++i)
                text += (i ? ",\"k" : "\"k") + QByteArray::number(i % 3 == 2 ? i / 2 : i) + "\":" + QByteArray::number(i);
            return text + "}";
        }();
        QTest::newRow("repeated key inside a list")
            << QByteArray(R"([{"k":1,"k":2},{"k":[1],"j":0,"k":{}}])");
        // Includes 2^64 - 1, the largest unsigned value, and -2^63, the lowest signed one, so both
        // integer kinds of the library are reached at their ends.
        QTest::newRow("numbers") << QByteArray(
            R"([0,-0,45,45.0,-12,18446744073709551615,-9223372036854775808,1e3,2.5E-3,0.1])");
        QTest::newRow("number out of range") << QByteArray("[1e400]");
        // Escapes in an ordinary literal: moc misreads backslashes inside raw strings.
        QTest::newRow("texts") << QByteArray(
            "[\"\",\"\\u00e9\\u0627\\ud83d\\ude00\",\"a\\\"b\\\\c\\/\\n\",\"دورة\"]");
        // Gives keys of 40 and 41 letters, equal in the first 40, and a text of 500, so neither a
        // shared prefix nor a long string may confuse the parser.
        QTest::newRow("long texts and keys") << QByteArray(R"({"K":"V","Kk":[]})")
                                                    .replace('K', QByteArray(40, 'k'))
                                                    .replace('V', QByteArray(500, 'v'));
        QTest::newRow("scalar at the top") << QByteArray(" 12 ");
        QTest::newRow("empty object at the top") << QByteArray("{}");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated object") << QByteArray(R"({"a":[1,2)");
        QTest::newRow("missing value") << QByteArray(R"({"a":})");
        QTest::newRow("trailing comma") << QByteArray(R"([1,2,])");
        QTest::newRow("text after the document") << QByteArray(R"({"a":1} x)");
        QTest::newRow("control character in a text") << QByteArray("[\"a\x01\"]");
        QTest::newRow("invalid UTF-8") << QByteArray("[\"\xc3\x28\"]");
        QTest::newRow("bad escape") << QByteArray("[\"\\x\"]");
    }
    void parseMatchesTheLibrary()
    {
        QFETCH(QByteArray, text);
        const Decoded<Json> ours = json::parse(text);
        Json theirs;
        QString theirError;
        try {
            theirs = Json::parse(text.begin(), text.end());
        } catch (const Json::parse_error &e) {
            // Drops the library's bracketed tag up to the first "] " and keeps all that follows.
            // This handler has to stand before the one for Json::exception, its base class, which
            // would otherwise catch parse errors too.
            theirError = QString::fromUtf8(e.what()).section(u"] "_s, 1);
        } catch (const Json::exception &e) {
            theirError = QString::fromUtf8(e.what()); // a number out of range keeps its tag
        }
        // An empty theirError stands for success, as each handler stores the exception's text.
        if (theirError.isEmpty()) {
            QVERIFY2(ours.ok(), qPrintable(ours.ok() ? QString() : ours.error().toString()));
            // The dumps show differences in key order and in number form, such as 45 against 45.0,
            // which the equality check alone would accept.
            QCOMPARE(QString::fromStdString(ours->dump()), QString::fromStdString(theirs.dump()));
            QVERIFY(*ours == theirs);
        } else {
            QVERIFY(!ours.ok());
            QCOMPARE(ours.error().message, theirError);
        }
    }

    // Repeated keys are found without comparing each key with every earlier one: 100,000 keys
    // took 12.9 s that way. Held against a list of the same members, which has no keys to check.
    void manyKeysParseInLinearTime()
    {
        QByteArray object = "{";
        QByteArray list = "[";
        for (int i = 0; i < 100'000; ++i) {
            // 7919 shares no factor with 100,000, so the products modulo 100,000 give each number
            // once, in scattered order: i = 1 gives key-7919 and i = 13 gives key-2947.
            const QByteArray member = "\"key-" + QByteArray::number(i * 7919 % 100'000) + "\":" + QByteArray::number(i);
            object += (i ? "," : "") + member;
            list += (i ? ",{" : "{") + member + "}";
        }
        // Repeats one key at the very end: the size must stay at 100,000 and the value must become
        // "last".
        object += ",\"key-5\":\"last\"}";
        list += "]";

        QElapsedTimer clock;
        clock.start();
        QVERIFY(json::parse(list).ok());
        // restart returns the time so far and begins again from zero, so the two parses are timed
        // separately.
        const qint64 listTime = clock.restart();
        const Decoded<Json> parsed = json::parse(object);
        const qint64 objectTime = clock.elapsed();
        QVERIFY(parsed.ok());
        QCOMPARE(parsed->size(), 100'000u);
        QVERIFY(parsed->begin().key() == "key-0");
        QVERIFY((*parsed)["key-5"] == "last");
        // The floor of 500 ms keeps a fast machine from failing on noise: a list time of 40 ms
        // allows 500 ms, and one of 200 ms allows 800 ms.
        QVERIFY2(objectTime < qMax<qint64>(500, 4 * listTime),
                 qPrintable(u"100,000 keys: %1 ms; the same members in a list: %2 ms"_s.arg(objectTime).arg(listTime)));
    }

    void nulByteEndsNothing()
    {
        const Decoded<Json> parsed = json::parse("[1]\0{\"evil\":true}"_ba);
        QVERIFY(!parsed.ok());
        // The three bytes of [1] occupy offsets 0 to 2. They are a complete document, yet the NUL
        // after them must be reported and not taken for the end.
        QCOMPARE(parsed.error().message, u"NUL byte at offset 3"_s);
    }

    // A large answer's records are made while its document still holds them: each element of a
    // list goes as soon as its record is made, so that the two are never whole side by side.
    void listsAreReleasedAsTheyAreDecoded()
    {
        Json document = Json::parse(R"({"count":1,"items":[{"n":1},{"n":2},{"n":3}],"child":{"n":4}})");
        const Json before = document;
        QList<bool> earlierReleased;
        // Stands in for an element decoder and looks back into the document during the decode,
        // noting whether the element before the current one is already null.
        const auto watching = [&](const Json &element, const json::Path &at) {
            // The index is cut out of the path: items[2] gives "2]" after the bracket, then 2.
            // Element 0 has none before it and always records false.
            const qsizetype index = at.section(u'[', 1).chopped(1).toInt();
            earlierReleased << (index > 0 && document["items"][size_t(index - 1)].is_null());
            return Child::fromJson(element, at);
        };

        // Outside a releasing decode the document is only read.
        QCOMPARE(json::decodeList(document["items"], u"items"_s, watching)->size(), 3);
        QCOMPARE(earlierReleased, QList<bool>({false, false, false}));
        QVERIFY(document == before);

        earlierReleased.clear();
        {
            // Releasing is in force while this object lives, so the inner block limits it to a
            // single decode.
            const json::ReleasingDecode releasing;
            const auto items = json::decodeList(document["items"], u"items"_s, watching);
            QCOMPARE(items->at(2).n, 3);
        }
        QCOMPARE(earlierReleased, QList<bool>({false, true, true}));
        // The callback can't see the last element's release, as no later element looks back at it,
        // so it is checked here.
        QVERIFY(document["items"][2].is_null());
        // Only the list's elements are given up; its neighbours in the same object keep their
        // values.
        QVERIFY(document["count"] == 1);

        // The decoders that parse text themselves release as they go, with the same records.
        const auto sample = sampleFrom(R"({"count":1,"items":[{"n":1},{"n":2}],"child":{"n":4}})");
        QCOMPARE(sample->items->at(1).n, 2);
        QCOMPARE(sample->child->n, 4);
    }

    void topLevelLists()
    {
        const auto items = json::decodeListText(QByteArray(R"([{"n":1},{"n":2}])"), &Child::fromJson);
        QCOMPARE(items->size(), 2);
        QCOMPARE(items->at(1).n, 2);
        const auto notList = json::decodeListText(QByteArray(R"({"n":1})"), &Child::fromJson);
        // At the top level the path is empty, so the error is the bare message without a colon in
        // front. A bad element has a path that is just its index, [1].
        QCOMPARE(notList.error().toString(), u"expected a list, got an object"_s);
        const auto badElement = json::decodeListText(QByteArray(R"([{"n":1},[]])"), &Child::fromJson);
        QCOMPARE(badElement.error().toString(), u"[1]: expected an object, got a list"_s);
    }
};

// Runs the tests without a GUI application. The moc output is included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestJsonReader)
#include "test_json_reader.moc"
