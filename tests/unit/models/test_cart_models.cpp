/*
 * Checks how cart items, payment methods and PayTM answers are read from JSON, by comparing the
 * bytes they encode to, single decoded values, or the path an error names. Qt Test calls a slot
 * once per row of the slot with the same name plus _data, and QFETCH finds a column by its name
 * and type, so both sides must agree on these. Rows that name a record go through the records
 * hash, which turns the name into a decode-and-encode function. The fixture helpers end the
 * program on a broken fixture, so a test body can use their result directly.
 */
#include "models/cart/cart_list.h"
#include "models/cart/payment_list_model.h"
#include "models/cart/paytm_response_model.h"
#include "record_round_trip.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Function pointers cannot be told apart in a test log, so rows carry a name and look the function
// up here. A name without an entry makes value() return a default-constructed EncodeAgain with no
// function behind it, so add the entry before the row.
const QHash<QString, EncodeAgain> records{
    {u"CartList"_s, &encodeAgain<CartList>},
    {u"PayTMResponseModel"_s, &encodeAgain<PayTMResponseModel>},
};

// Returns the record itself rather than a Decoded. QVERIFY leaves a function with a bare return,
// which does not compile in one that returns a value, hence qFatal() for a bad fixture.
CartList cartItem(const QByteArray &text)
{
    const Decoded<Json> parsed = json::parse(text);
    if (!parsed)
        qFatal("fixture is not JSON: %s", text.constData());
    // Reached only with a parsed text; dereferencing before the check above would read a value
    // that a failed parse does not have.
    Decoded<CartList> item = CartList::fromJson(*parsed);
    if (!item)
        qFatal("fixture does not decode: %s", qPrintable(item.error().toString()));
    return std::move(item).value();
}

// Flattens the kept methods into one byte array, so a single comparison covers names, count and
// order. An entry without a method shows up as "-": Wallet followed by an unnamed one gives
// "Wallet,-", and an empty list gives an empty array.
QByteArray methodNames(const QList<PaymentListModel> &methods)
{
    QByteArrayList names;
    for (const PaymentListModel &m : methods)
        names.append(m.method.value_or(u"-"_s).toUtf8());
    return names.join(',');
}

} // namespace

class TestCartModels : public QObject {
    Q_OBJECT

private slots:
    // The expected bytes pin key order and number format as well as values, so reordering keys in
    // an encoder breaks these rows.
    void encodes_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected");

        // The text "12.50" comes back as the number 12.5, the unknown key extra is dropped, and
        // the keys follow the encoder's order instead of the input's. A course_id alone leaves
        // course null.
        QTest::newRow("cart item without details")
            << u"CartList"_s << R"({"price":"12.50","tracking":"TRK1","course_id":5,"id":1,"extra":[]})"_ba
            << R"({"id":1,"course_id":5,"tracking":"TRK1","price":12.5,"course":null})"_ba;
        // Absent keys become null, except price, which falls back to 0.0.
        QTest::newRow("cart item empty")
            << u"CartList"_s << "{}"_ba
            << R"({"id":null,"course_id":null,"tracking":null,"price":0.0,"course":null})"_ba;
        QTest::newRow("full PayTM answer")
            << u"PayTMResponseModel"_s
            << R"({"success":true,"message":"ok","paytm":{"body":{"authenticated":false,"isPromoCodeValid":true,)"
               R"("txnToken":"tok","resultInfo":{"resultMsg":"Success","resultCode":"0000","resultStatus":"S"}},)"
               R"("head":{"signature":"sig","version":"v1","responseTimestamp":"1700000000"}}})"_ba
            << R"({"success":true,"paytm":{"head":{"responseTimestamp":"1700000000","version":"v1",)"
               R"("signature":"sig"},"body":{"resultInfo":{"resultStatus":"S","resultCode":"0000",)"
               R"("resultMsg":"Success"},"txnToken":"tok","isPromoCodeValid":true,"authenticated":false}},)"
               R"("message":"ok"})"_ba;
        // An absent paytm is left out of the output, while an absent message is written as null.
        QTest::newRow("PayTM answer without paytm") << u"PayTMResponseModel"_s << R"({"success":false})"_ba
                                                    << R"({"success":false,"message":null})"_ba;
        // Inside the relay, a null head and an absent resultInfo both vanish from the output, but
        // the plain fields of body are written as null.
        QTest::newRow("PayTM body alone, without result info")
            << u"PayTMResponseModel"_s << R"({"paytm":{"head":null,"body":{"txnToken":"tok"}}})"_ba
            << R"({"success":null,"paytm":{"body":{"txnToken":"tok","isPromoCodeValid":null,)"
               R"("authenticated":null}},"message":null})"_ba;
        // An empty object counts as present: paytm stays as {} and is not dropped like an absent
        // one.
        QTest::newRow("PayTM empty relay") << u"PayTMResponseModel"_s << R"({"paytm":{}})"_ba
                                           << R"({"success":null,"paytm":{},"message":null})"_ba;
    }

    void encodes()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);

        checkEncodesTo(records.value(record), input, expected);
    }

    // Numbers and texts that hold a finite number give that number; the remaining inputs give 0.0
    // without failing the decode.
    void price_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<double>("price");

        QTest::newRow("text with fraction") << R"({"price":"12.50"})"_ba << 12.5;
        QTest::newRow("real") << R"({"price":12.5})"_ba << 12.5;
        QTest::newRow("integer") << R"({"price":12})"_ba << 12.0;
        QTest::newRow("exponent text") << R"({"price":"1.5e1"})"_ba << 15.0;
        QTest::newRow("missing") << "{}"_ba << 0.0;
        QTest::newRow("null") << R"({"price":null})"_ba << 0.0;
        QTest::newRow("not a number") << R"({"price":"abc"})"_ba << 0.0;
        QTest::newRow("empty text") << R"({"price":""})"_ba << 0.0;
        QTest::newRow("boolean") << R"({"price":true})"_ba << 0.0;
        QTest::newRow("object") << R"({"price":{"amount":3}})"_ba << 0.0;
        // Common text-to-number conversions accept "NaN", so this row guards against a non-finite
        // price getting through as a valid number.
        QTest::newRow("NaN text") << R"({"price":"NaN"})"_ba << 0.0;
    }

    void price()
    {
        QFETCH(QByteArray, input);
        QFETCH(double, price);
        // QCOMPARE on doubles is approximate relative to the smaller value, so the rows expecting
        // 0.0 pass only with an exact zero.
        QCOMPARE(cartItem(input).price, price);
    }

    void cartItemFailsOnTrackingType()
    {
        // Unlike price, tracking has no fallback for a wrong type: the number 7 fails the record.
        checkFailsAt(&encodeAgain<CartList>, R"({"tracking":7})"_ba, u"tracking"_s);
    }

    void courseDetailsAreWrittenWhenPresent()
    {
        // The decoded item has a course_id but no details, so the test fills course by hand before
        // encoding. The nested object must match what CourseMain writes on its own.
        CartList item = cartItem(R"({"id":1,"course_id":5})"_ba);
        const Decoded<CourseMain> course = CourseMain::fromJson(Json::parse(R"({"id":5,"title":"Algebra"})"));
        QVERIFY(course.ok());
        item.course = *course;
        QCOMPARE(dumped(item.toJson().at("course")), dumped(course->toJson()));
    }

    // Three results are told apart: an error, a success without an id, and a success with one.
    // cartItem() would end the program on a decode failure, so the failing rows also show that
    // CartList accepts a course_id of another type and leaves the refusal to courseIdForDetails().
    void courseIdForDetails_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("id"); // -1: no details to fetch

        QTest::newRow("integer") << R"({"course_id":5})"_ba << true << qint64(5);
        QTest::newRow("null: no request") << R"({"course_id":null})"_ba << true << qint64(-1);
        QTest::newRow("missing: no request") << "{}"_ba << true << qint64(-1);
        QTest::newRow("digits in a text") << R"({"course_id":"5"})"_ba << false << qint64(0);
        QTest::newRow("real") << R"({"course_id":5.0})"_ba << false << qint64(0);
        QTest::newRow("boolean") << R"({"course_id":true})"_ba << false << qint64(0);
        // This is 2^64 - 1, above the qint64 maximum of 9223372036854775807. A plain cast would
        // wrap it to -1, which the test could not tell from "no details".
        QTest::newRow("beyond 64 bits") << R"({"course_id":18446744073709551615})"_ba << false << qint64(0);
    }

    void courseIdForDetails()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, ok);
        QFETCH(qint64, id);

        // The argument is the item's place in the surrounding answer; the error path must be that
        // prefix plus ".course_id".
        const Decoded<std::optional<qint64>> toFetch = cartItem(input).courseIdForDetails(u"data[2]"_s);
        QCOMPARE(toFetch.ok(), ok);
        // Failing rows stop here, so their id column of 0 is never compared.
        if (!ok) {
            QCOMPARE(toFetch.error().path, u"data[2].course_id"_s);
            return;
        }
        QCOMPARE(toFetch->value_or(-1), id);
    }

    void paymentMethods_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("kept");

        // Matching is case-sensitive: of five entries only "Stripe" stays, while "stripe", an
        // unknown name, an absent method and a null one are dropped without an error.
        QTest::newRow("only exact known names")
            << R"([{"method":"Stripe","logo":"s.png"},{"method":"stripe"},{"method":"Bitcoin"},{"logo":"x.png"},)"
               R"({"method":null}])"_ba
            << true << "Stripe"_ba;
        QTest::newRow("every known name, in the given order")
            << R"([{"method":"Sslcommerz"},{"method":"Instamojo"},{"method":"FlutterWave"},{"method":"PayStack"},)"
               R"({"method":"Stripe"},{"method":"PayTM"},{"method":"PayPal"},{"method":"RazorPay"},)"
               R"({"method":"Wallet"},{"method":"Midtrans"}])"_ba
            << true << "Sslcommerz,Instamojo,FlutterWave,PayStack,Stripe,PayTM,PayPal,RazorPay,Wallet,Midtrans"_ba;
        QTest::newRow("empty list") << "[]"_ba << true << ""_ba;
        // Types are checked for every element, including those the filter would drop, so the 5
        // fails the whole list although Wallet is fine.
        QTest::newRow("method not a text, even when dropped")
            << R"([{"method":"Wallet"},{"method":5}])"_ba << false << ""_ba;
        QTest::newRow("logo not a text") << R"([{"method":"Wallet","logo":{}}])"_ba << false << ""_ba;
        QTest::newRow("element not an object") << R"([{"method":"Wallet"},"PayPal"])"_ba << false << ""_ba;
        QTest::newRow("object, not a list") << R"({"method":"Wallet"})"_ba << false << ""_ba;
        QTest::newRow("truncated") << "[{\"method\":\"Wal"_ba << false << ""_ba;
        // Input nested this deep must come back as an ordinary error instead of exhausting the
        // stack.
        QTest::newRow("deep nesting") << QByteArray(100000, '[') << false << ""_ba;
        QTest::newRow("not JSON") << "Wallet"_ba << false << ""_ba;
    }

    void paymentMethods()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        QFETCH(QByteArray, kept);

        // Runs the same text through the QByteArray and the QString overload, which must agree.
        // The braced list keeps both results alive until the loop ends, so binding them by
        // reference is valid.
        for (const Decoded<QList<PaymentListModel>> &methods :
             {paymentListModelFromJson(text), paymentListModelFromJson(QString::fromUtf8(text))}) {
            QCOMPARE(methods.ok(), ok);
            if (ok)
                QCOMPARE(methodNames(*methods), kept);
        }
        QCOMPARE(dumped(PaymentListModel{u"Wallet"_s, std::nullopt}.toJson()),
                 R"({"method":"Wallet","logo":null})"_ba);
    }

    // Paths start at the record's own keys and gain one segment per nested object, so a wrong
    // resultCode is reported four levels down as paytm.body.resultInfo.resultCode.
    void payTMFailures_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("path");

        QTest::newRow("success a text") << R"({"success":"true"})"_ba << u"success"_s;
        QTest::newRow("paytm a list") << R"({"paytm":[]})"_ba << u"paytm"_s;
        QTest::newRow("head a text") << R"({"paytm":{"head":"h"}})"_ba << u"paytm.head"_s;
        QTest::newRow("version a number")
            << R"({"paytm":{"head":{"version":1}}})"_ba << u"paytm.head.version"_s;
        QTest::newRow("token a number")
            << R"({"paytm":{"body":{"txnToken":123}}})"_ba << u"paytm.body.txnToken"_s;
        QTest::newRow("promo flag a text")
            << R"({"paytm":{"body":{"isPromoCodeValid":"false"}}})"_ba << u"paytm.body.isPromoCodeValid"_s;
        QTest::newRow("result code a number") << R"({"paytm":{"body":{"resultInfo":{"resultCode":0}}}})"_ba
                                              << u"paytm.body.resultInfo.resultCode"_s;
        QTest::newRow("message a list") << R"({"message":["x"]})"_ba << u"message"_s;
    }

    void payTMFailures()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, path);

        checkFailsAt(&encodeAgain<PayTMResponseModel>, input, path);
    }
};

// Creates no application object, so a test added here cannot rely on an event loop. The moc
// include below is needed because a Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestCartModels)
#include "test_cart_models.moc"
