/*
 * Reads hand-made backend answers through the envelope functions and through HttpReply, and pins
 * down where those readings differ. Nothing goes over a network: a body is either parsed by
 * parsed() and handed to an envelope function, or paired with a status by replyOf() and read by
 * the reply's own methods. Each slot ending in _data fills a table, and QTest runs the slot of the
 * same name once per row. The last test has no table, as it compares neighbouring methods on the
 * same kind of answer.
 */
#include "core/http/envelope.h"
#include "core/http/http_reply.h"

#include <QTest>

using namespace Qt::StringLiterals;

// One table of backend answers read every way the callers read them.
class TestEnvelope : public QObject {
    Q_OBJECT

private slots:
    void readings_data();
    void readings();
    void refusalWording_data();
    void refusalWording();
    void formAnswers_data();
    void formAnswers();
    void parsedAnswerAndLostAnswers();
};

namespace {

HttpReply replyOf(int status, QByteArray body)
{
    HttpReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

// A body that does not parse becomes a default-built Json, so the "not JSON" rows still run
// through the readings instead of ending the test.
Json parsed(const QByteArray &body)
{
    Decoded<Json> json = json::parse(body);
    return json ? *json : Json();
}

// Stands for "no message" in the tables, to keep it apart from an empty one: {"message":""} reads
// as an empty text, while {"message":45} under MessageRule::Text reads as this marker.
const QString none = u"<none>"_s;

QString shown(const std::optional<QString> &text)
{
    return text.value_or(none);
}

} // namespace

void TestEnvelope::readings_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");      // MessageRule::Text
    QTest::addColumn<QString>("anyValue");  // MessageRule::AnyValue
    QTest::addColumn<QString>("json");      // messageJson
    // Holds only for a JSON true: the number 1 in the "null" row does not count.
    QTest::addColumn<bool>("successTrue");
    // Holds only for a JSON false: neither a missing flag nor the text "false" in the "missing"
    // row is a refusal.
    QTest::addColumn<bool>("refused");

    QTest::newRow("text message") << R"({"success":true,"message":"Added"})"_ba << u"Added"_s << u"Added"_s
                                  << u"\"Added\""_s << true << false;
    QTest::newRow("empty text") << R"({"message":""})"_ba << QString() << QString() << u"\"\""_s << false
                                << false;
    QTest::newRow("number") << R"({"message":45})"_ba << none << u"45"_s << u"45"_s << false << false;
    // A message that is not a text is lost to MessageRule::Text, but AnyValue gives it back as
    // compact JSON.
    QTest::newRow("errors object") << R"({"success":false,"message":{"email":["taken"]}})"_ba << none
                                   << uR"({"email":["taken"]})"_s << uR"({"email":["taken"]})"_s << false
                                   << true;
    QTest::newRow("list") << R"({"message":["a","b"]})"_ba << none << uR"(["a","b"])"_s << uR"(["a","b"])"_s
                          << false << false;
    // A null message counts as no message under both rules, the same as a missing key; only
    // messageJson puts the word null in its place.
    QTest::newRow("null") << R"({"success":1,"message":null})"_ba << none << none << u"null"_s << false
                          << false;
    QTest::newRow("missing") << R"({"success":"false"})"_ba << none << none << u"null"_s << false << false;
    QTest::newRow("success false with 200") << R"({"success":false,"message":"No"})"_ba << u"No"_s << u"No"_s
                                            << u"\"No\""_s << false << true;
    // The list holds the word "message" but has no such key, so there is nothing to find.
    QTest::newRow("not an object") << R"(["message"])"_ba << none << none << u"null"_s << false << false;
    QTest::newRow("not JSON") << "<html>502</html>"_ba << none << none << u"null"_s << false << false;
}

void TestEnvelope::readings()
{
    QFETCH(QByteArray, body);
    const Json answer = parsed(body);
    QTEST(shown(envelope::message(answer)), "text");
    QTEST(shown(envelope::message(answer, envelope::MessageRule::AnyValue)), "anyValue");
    QTEST(envelope::messageJson(answer), "json");
    QTEST(envelope::successIsTrue(answer), "successTrue");
    QTEST(envelope::refusedByBody(answer), "refused");

    QFETCH(QString, anyValue);
    const QVariant notice = envelope::noticeMessage(answer);
    // Validity alone carries "there is a message": in the "empty text" row the notice must be
    // valid although its text is empty.
    QCOMPARE(notice.isValid(), anyValue != none);
    // The status-level reading: only a text message reaches a NoResult.
    QFETCH(QString, text);
    // HttpReply::message() returns a plain QString, which has no room for the marker, so a missing
    // message is expected as an empty text.
    QCOMPARE(replyOf(422, body).message(), text == none ? QString() : text);
}

// The title is the message if that is a text with something in it, else the error texts, else the
// fallback. Errors that moved up into the title leave the details empty, so they do not appear
// twice.
void TestEnvelope::refusalWording_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("details");

    // The errors object is flattened to one line per text and its keys are dropped: two texts
    // under email and one under phone make three lines.
    QTest::newRow("message and errors object")
        << R"({"message":"Invalid","errors":{"email":["taken","too long"],"phone":"required"}})"_ba
        << u"Invalid"_s << u"taken\ntoo long\nrequired"_s;
    QTest::newRow("errors list, no message") << R"({"errors":["one",2]})"_ba << u"one\n2"_s << QString();
    QTest::newRow("empty message, one error")
        << R"({"message":"","errors":"bad"})"_ba << u"bad"_s << QString();
    // An object is not turned into JSON here, as AnyValue would do; the fallback wins.
    QTest::newRow("message not a text") << R"({"message":{"a":1}})"_ba << u"fallback"_s << QString();
    QTest::newRow("nothing") << R"({"errors":null})"_ba << u"fallback"_s << QString();
    QTest::newRow("not JSON") << "oops"_ba << u"fallback"_s << QString();
}

void TestEnvelope::refusalWording()
{
    QFETCH(QByteArray, body);
    const envelope::Refusal refusal = envelope::refusal(parsed(body), u"fallback"_s);
    QTEST(refusal.title, "title");
    QTEST(refusal.details, "details");
}

void TestEnvelope::formAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // Kept as int, since QTEST needs the compared value to have the very type of the column.
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QVariant>("message");

    using O = envelope::FormAnswer::Outcome;
    QTest::newRow("accepted") << 200 << R"({"success":true,"message":"Thanks"})"_ba << int(O::Accepted)
                              << QVariant(u"Thanks"_s);
    QTest::newRow("no success flag still counts") << 200 << R"({"message":7})"_ba << int(O::Accepted)
                                                  << QVariant(u"7"_s);
    // The flag in the body overrules a good status, and in the next row a bad status overrules a
    // good flag: acceptance needs both to agree.
    QTest::newRow("success false with 200") << 200 << R"({"success":false,"message":"Spam"})"_ba
                                            << int(O::Refused) << QVariant(u"Spam"_s);
    QTest::newRow("success true with 500")
        << 500 << R"({"success":true})"_ba << int(O::Refused) << QVariant();
    QTest::newRow("null message") << 422 << R"({"message":null})"_ba << int(O::Refused) << QVariant();
    // With status 200 but no readable body the form was neither accepted nor refused, hence the
    // third outcome.
    QTest::newRow("not JSON") << 200 << "<html>"_ba << int(O::Failed) << QVariant();
}

void TestEnvelope::formAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    const envelope::FormAnswer answer = replyOf(status, body).formAnswer();
    QTEST(int(answer.outcome), "outcome");
    QTEST(answer.message, "message");
    QCOMPARE(answer.status, status);
    // An error text and the Failed outcome come together or not at all; a refusal explains itself
    // through message instead.
    QCOMPARE(answer.error.isEmpty(), answer.outcome != envelope::FormAnswer::Outcome::Failed);
}

void TestEnvelope::parsedAnswerAndLostAnswers()
{
    // At status 200 the body is passed on as it is, even with "success":false: this method goes by
    // the status and leaves the flag to the caller.
    const Result<Json> ok = replyOf(200, R"({"success":false})"_ba).jsonOrRefusal();
    QVERIFY(ok.isOk());
    const Result<Json> refused = replyOf(409, R"({"message":12})"_ba).jsonOrRefusal();
    QVERIFY(refused.isNoResult());
    QCOMPARE(refused.message(), u"12"_s);
    QCOMPARE(refused.status(), 409);
    // Unlike HttpReply::json(), a refusal that is not JSON is an error, not a NoResult.
    QVERIFY(replyOf(502, "Bad gateway"_ba).jsonOrRefusal().isError());
    QVERIFY(replyOf(502, "Bad gateway"_ba).json().isNoResult());

    // An answer that never came: just the error is set, and both readings must report it as a
    // failure with that text kept.
    HttpReply lost;
    lost.error = u"Connection refused"_s;
    QVERIFY(lost.jsonOrRefusal().isError());
    const envelope::FormAnswer failed = lost.formAnswer();
    QCOMPARE(failed.outcome, envelope::FormAnswer::Outcome::Failed);
    QCOMPARE(failed.error, u"Connection refused"_s);
}

QTEST_GUILESS_MAIN(TestEnvelope)
#include "test_envelope.moc"
