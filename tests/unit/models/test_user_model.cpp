/*
 * Checks how User and UserPosition turn backend JSON into typed members and back. A test parses a
 * JSON text, decodes it with fromJson or userFromJson, and then looks at single members, at the
 * error, or at what toJson writes. Written JSON is compared as dumped text, so key order and
 * number spelling (45.0 against 45) count as much as the values. fullUser is the reference for
 * both the set of keys and their order.
 */
#include "models/user/user.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every key of the table in table order, with values of the kinds the backend sends.
const char *const fullUser =
    R"({"id":15,"role_id":3,"name":"Sara","photo":"p.png","image":"i.png","avatar":"a.png",
"notification_preference":"mail","is_active":1,"username":"sara","email":"s@x.test","email_verify":"2024-01-02",
"headline":"Teacher","phone":"+213","address":{"line":"1 Rue"},"city":12,"country":"4","state":null,"zip":"16000",
"dob":"1990-01-01","about":"<p>Hi</p>","short_details":"short","facebook":"fb","twitter":null,"linkedin":"li",
"instagram":"ig","youtube":"yt","subscribe":0,"provider":"google","provider_id":"g1","language_id":"3",
"language_code":"ar","language_name":"Arabic","status":1,"balance":45.0,"currency_id":2,"special_commission":"10",
"payout":"Bank","payout_icon":"b.png","payout_email":"pay@x.test","referral":"ref","added_by":1,
"zoom_api_key_of_user":"k","zoom_api_serect_of_user":"s","bank_name":"B","branch_name":"Br",
"bank_account_number":"123","account_holder_name":"Sara","bank_type":"savings","subscription_method":null,
"subscription_api_key":"sk","subscription_api_status":0,"total_rating":4.5,"language_rtl":1,"first_name":"Sara",
"last_name":"B"})";

// Calls the JSON library directly, so it expects well-formed text; broken text goes through
// userFromJson in fromText.
Json parsed(const QByteArray &text)
{
    return Json::parse(text.toStdString());
}

} // namespace

// Qt Test runs the private slots and repeats a slot for each row of the slot with the same name
// plus _data, so the two names of a pair must change together.
class TestUserModel : public QObject {
    Q_OBJECT

private slots:
    void fullUserRoundTrips()
    {
        // This copy gains three keys below, so the expected text has to come from a fresh parse of
        // fullUser.
        Json input = parsed(fullUser);
        input["blocked_by_me"] = true;
        input["position"] = {{"name", "Lead"}, {"code", "L"}, {"group", "G"}, {"order", 1}, {"lms_id", 2}};
        // An empty list is accepted here, although an object under the same key has its members
        // checked, as the branch.name row in failures_data shows.
        input["branch"] = Json::array();
        const auto user = User::fromJson(input);
        QVERIFY2(user.ok(), qPrintable(user ? QString() : user.error().toString()));
        QCOMPARE(*user->id, 15);
        QCOMPARE(*user->name, u"Sara"_s);
        QCOMPARE(*user->image, u"i.png"_s);
        QCOMPARE(*user->totalRating, 4.5);
        // city keeps the kind it arrived in: 12 stays a number, while country in the same text
        // stays the string "4".
        QVERIFY(user->city == Json(12));
        // The three trailing keys are read but neither kept nor written.
        QCOMPARE(user->toJson().dump(), parsed(fullUser).dump());
    }

    // How single members decode and what toJson writes back for them.
    void members_data()
    {
        // members is the inside of a JSON object, key the member to read back, and written its
        // dumped JSON. Strings therefore carry their quotes, which keeps an empty string apart
        // from null.
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("written");
        // A missing or null image decodes to an empty string, while a missing id stays null. The
        // fallback belongs to decoding: a default-built User writes null for image too.
        QTest::newRow("image missing") << QByteArray() << QByteArray("image") << QByteArray(R"("")");
        QTest::newRow("image null") << QByteArray(R"("image":null)") << QByteArray("image")
                                    << QByteArray(R"("")");
        QTest::newRow("id number") << QByteArray(R"("id":12)") << QByteArray("id") << QByteArray("12");
        QTest::newRow("id missing") << QByteArray() << QByteArray("id") << QByteArray("null");
        QTest::newRow("language_id text")
            << QByteArray(R"("language_id":"3")") << QByteArray("language_id") << QByteArray(R"("3")");
        // email_verify is held as text whatever arrives, and numbers keep their spelling: 1
        // becomes "1" and 1.0 becomes "1.0".
        QTest::newRow("email_verify number")
            << QByteArray(R"("email_verify":1)") << QByteArray("email_verify") << QByteArray(R"("1")");
        QTest::newRow("email_verify date")
            << QByteArray(R"("email_verify":"2024-01-02 10:00:00")") << QByteArray("email_verify")
            << QByteArray(R"("2024-01-02 10:00:00")");
        QTest::newRow("email_verify real")
            << QByteArray(R"("email_verify":1.0)") << QByteArray("email_verify") << QByteArray(R"("1.0")");
        QTest::newRow("email_verify missing")
            << QByteArray() << QByteArray("email_verify") << QByteArray("null");
        // total_rating is held as a real number, so "4.50" is written as 4.5 and the integer 4 as
        // 4.0.
        QTest::newRow("total_rating text")
            << QByteArray(R"("total_rating":"4.50")") << QByteArray("total_rating") << QByteArray("4.5");
        QTest::newRow("total_rating integer")
            << QByteArray(R"("total_rating":4)") << QByteArray("total_rating") << QByteArray("4.0");
        QTest::newRow("total_rating null")
            << QByteArray(R"("total_rating":null)") << QByteArray("total_rating") << QByteArray("null");
        QTest::newRow("untyped keeps 45.0")
            << QByteArray(R"("balance":45.0)") << QByteArray("balance") << QByteArray("45.0");
        QTest::newRow("untyped keeps a list")
            << QByteArray(R"("address":[1,"a"])") << QByteArray("address") << QByteArray(R"([1,"a"])");
        // The order "x" would fail inside an object, but a list in place of position is not looked
        // into. Reading id back only shows that the decode succeeded.
        QTest::newRow("position list skipped")
            << QByteArray(R"("position":[{"order":"x"}])") << QByteArray("id") << QByteArray("null");
        QTest::newRow("position null skipped")
            << QByteArray(R"("position":null,"branch":null)") << QByteArray("id") << QByteArray("null");
        QTest::newRow("blocked_by_me of any kind")
            << QByteArray(R"("blocked_by_me":{"x":1})") << QByteArray("id") << QByteArray("null");
    }
    void members()
    {
        QFETCH(QByteArray, members);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, written);
        const auto user = User::fromJson(parsed("{" + members + "}"));
        QVERIFY2(user.ok(), qPrintable(user ? QString() : user.error().toString()));
        // at() throws when the key is absent, so a row expecting null demands that the key is
        // written with a null value.
        QCOMPARE(QByteArray::fromStdString(user->toJson().at(key.toStdString()).dump()), written);
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<QString>("path");
        // Conversion is granted per key: id refuses "12" although total_rating accepts "4.50", and
        // language_id takes text but no number.
        QTest::newRow("id as text") << QByteArray(R"("id":"12")") << u"id"_s;
        QTest::newRow("id with fraction") << QByteArray(R"("id":12.5)") << u"id"_s;
        QTest::newRow("language_id as number") << QByteArray(R"("language_id":3)") << u"language_id"_s;
        QTest::newRow("image as number") << QByteArray(R"("image":5)") << u"image"_s;
        QTest::newRow("name as list") << QByteArray(R"("name":[])") << u"name"_s;
        QTest::newRow("total_rating empty") << QByteArray(R"("total_rating":"")") << u"total_rating"_s;
        QTest::newRow("total_rating words") << QByteArray(R"("total_rating":"good")") << u"total_rating"_s;
        QTest::newRow("position order as text")
            << QByteArray(R"("position":{"order":"1"})") << u"position.order"_s;
        QTest::newRow("position as text") << QByteArray(R"("position":"x")") << u"position"_s;
        QTest::newRow("branch name as number") << QByteArray(R"("branch":{"name":5})") << u"branch.name"_s;
        // last_name closes the table, so this row shows that checking runs through to the final
        // key.
        QTest::newRow("last key still checked") << QByteArray(R"("last_name":false)") << u"last_name"_s;
    }
    void failures()
    {
        QFETCH(QByteArray, members);
        QFETCH(QString, path);
        // The second argument is the place of the object in a larger answer. It is put before the
        // failing key, giving for example data.instructors.position.order.
        const auto user = User::fromJson(parsed("{" + members + "}"), u"data.instructors"_s);
        QVERIFY(!user.ok());
        QCOMPARE(user.error().path, u"data.instructors."_s + path);
    }

    void fromText()
    {
        QCOMPARE(*userFromJson(QByteArray(R"({"id":3})"))->id, 3);
        QCOMPARE(*userFromJson(u"{\"name\":\"\u0633\"}"_s)->name, u"\u0633"_s);
        // A list is refused even when it holds exactly one user; it is not unwrapped.
        QCOMPARE(userFromJson(QByteArray(R"([{"id":3}])")).error().message,
                 u"expected an object, got a list"_s);
        QVERIFY(!userFromJson(QByteArray(R"({"id":)")).ok());
    }

    void emptyUserWritesNulls()
    {
        const Json j = User().toJson();
        // Without the count, an object with no keys at all would pass the loop below.
        QCOMPARE(j.size(), size_t(55));
        for (const auto &[key, value] : j.items())
            QVERIFY2(value.is_null(), key.c_str());
        const auto keys = [](const Json &object) {
            QStringList names;
            for (const auto &[key, value] : object.items())
                names.append(QString::fromStdString(key));
            return names;
        };
        // Same names in the same order as fullUser, so a key added to the table must be added
        // there at the same place, and to the count.
        QCOMPARE(keys(j), keys(parsed(fullUser)));
    }

    void positionWritesItsOwnOrder()
    {
        // The input lists the keys in exactly the reverse of the written order, so output that
        // merely followed the input would fail.
        const auto p =
            UserPosition::fromJson(parsed(R"({"lms_id":2,"order":1,"code":"C","group":"G","name":"N"})"));
        QCOMPARE(p->toJson().dump(), R"({"name":"N","group":"G","code":"C","order":1,"lms_id":2})");
    }
};

QTEST_GUILESS_MAIN(TestUserModel)
#include "test_user_model.moc"
