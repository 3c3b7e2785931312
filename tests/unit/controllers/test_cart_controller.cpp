// The cart controller against the fake backend.

#include "controller_fixture.h"
#include "core/notices/bottom_notice.h"
#include "core/storage/session_token.h"

using namespace Qt::StringLiterals;

namespace {

const QString cartListPath = u"/api/cart-list"_s;

// A cart list answer of items without courses, so that no details are fetched. An empty
// tracking text leaves the item without one.
QByteArray cartAnswer(const QList<std::pair<QString, Json>> &trackingAndPrice)
{
    // Starting from an explicit array makes an empty cart dump as [] and not as null. Ids count up
    // from 1 in list order, so {{"TRK1", 5}, {"TRK2", 6}} becomes items 1 and 2.
    Json items = Json::array();
    int id = 1;
    for (const auto &[tracking, price] : trackingAndPrice) {
        Json item{{"id", id++}, {"price", price}};
        // The key is left out altogether, so the controller meets a missing tracking id and not an
        // empty text.
        if (!tracking.isEmpty())
            item["tracking"] = tracking.toStdString();
        items.push_back(item);
    }
    const Json answer{{"success", true}, {"message", "Getting cart list"}, {"data", items}};
    return QByteArray::fromStdString(answer.dump());
}

} // namespace

// Every test begins with the same signed-in cart, loaded from the fake's own answer: two items
// (courses 3 and 13), tracking id TRKSARA0001 and a total of 89.0. The tests then override a route
// or change the cart and compare against those values, so a change to the fake's cart data has to
// be followed here.
class TestCartController : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fixture.start(); }
    void init()
    {
        m_fixture.reset();
        // The token has to be stored before find() makes the controller, because the controller's
        // first load goes out at once and needs it.
        KeyValueStore::defaultStore().write(u"token"_s, m_fixture.issueStudentToken());
        ControllerFixture::bindControllers();
        m_cart = Locator::instance().find<CartController>();
        // The first load starts when the controller is made.
        QVERIFY(m_cart->isLoading());
        QTRY_VERIFY(!m_cart->isLoading());
        // Late requests must land before the log is cleared. Otherwise they would show up in the
        // exact path lists that the tests compare.
        m_fixture.settle();
        m_fixture.backend().clearRequests();
    }

    void loadsItemsWithTheirCourses();
    void tracking_data();
    void tracking();
    void failedLoadsEmptyTheList();
    void totals_data();
    void totals();
    void coupon_data();
    void coupon();
    void aReloadDropsTheCouponButKeepsItsTotal();
    void removal();
    void aGuestSendsNothing();

private:
    // Takes effect from the next load on. The load in init() has already used the fake's own
    // answer, which is why a test can still see values from it.
    void answerCartWith(const QByteArray &answer)
    {
        m_fixture.backend().overrideRoute(
            {.method = "GET", .path = cartListPath, .status = 200, .body = answer});
    }

    ControllerFixture m_fixture;
    // Looked up again in each init() and not deleted here.
    CartController *m_cart = nullptr;
};

void TestCartController::loadsItemsWithTheirCourses()
{
    QCOMPARE(m_cart->cartList.size(), 2);
    // Set by hand, without a request, so that the checks below can see the load clear both values.
    m_cart->couponApplied.set(true);
    m_cart->couponMessage.set(u"Applied"_s);

    // The task is held and not awaited yet, so the next four checks see the state while the
    // request is in flight: the list and the coupon are cleared at the start of a load, not when
    // its answer comes.
    QCoro::Task<Result<QList<CartList>>> load = m_cart->getCartList();
    QVERIFY(m_cart->isLoading());
    QVERIFY(m_cart->cartList.isEmpty());
    QVERIFY(!m_cart->couponApplied());
    QCOMPARE(m_cart->couponMessage(), QString());

    const Result<QList<CartList>> items = awaitTask(std::move(load));
    QVERIFY(items.isOk());
    QVERIFY(!m_cart->isLoading());
    QCOMPARE(m_cart->cartList.size(), 2);
    // Compared as JSON values: the id has to be the number 3, and the text "3" would not match.
    QVERIFY(m_cart->cartList.at(0).courseId == Json(3));
    QVERIFY(m_cart->cartList.at(1).courseId == Json(13));
    QVERIFY(m_cart->cartList.at(0).course && m_cart->cartList.at(0).course->title);
    QCOMPARE(m_cart->tracking(), u"TRKSARA0001"_s);
    // One item after the other: the list, then each course.
    QCOMPARE(m_fixture.requestedPaths(),
             (QStringList{cartListPath, u"/api/get-course-details/3"_s, u"/api/get-course-details/13"_s}));
    QCOMPARE(m_fixture.lastRequestTo(cartListPath)->header("Authorization"),
             "Bearer " + KeyValueStore::defaultStore().readText(u"token"_s)->toUtf8());
}

void TestCartController::tracking_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("tracking");

    // With no first item to read, the id from the load in init() stays.
    QTest::newRow("an empty cart keeps the last tracking id") << cartAnswer({}) << u"TRKSARA0001"_s;
    // The second item does carry TRK2, so an empty result shows that the controller does not
    // search further down the list.
    QTest::newRow("a first item without one gives empty")
        << cartAnswer({{QString(), 5}, {u"TRK2"_s, 6}}) << QString();
    QTest::newRow("taken from the first item") << cartAnswer({{u"TRK1"_s, 5}, {u"TRK2"_s, 6}}) << u"TRK1"_s;
}

void TestCartController::tracking()
{
    QFETCH(QByteArray, answer);
    answerCartWith(answer);
    QVERIFY(awaitTask(m_cart->getCartList()).isOk());
    QTEST(m_cart->tracking(), "tracking");
}

// A status 500 ends as "no result" and a dropped connection as an error. Both must clear the
// loading flag, and the tracking id of the last good load survives them.
void TestCartController::failedLoadsEmptyTheList()
{
    m_fixture.backend().overrideRoute({.method = "GET", .path = cartListPath, .status = 500});
    QVERIFY(awaitTask(m_cart->getCartList()).isNoResult());
    QVERIFY(m_cart->cartList.isEmpty());
    QVERIFY(!m_cart->isLoading());

    // Takes the place of the status 500 override on the same route.
    m_fixture.backend().overrideRoute(
        {.method = "GET", .path = cartListPath, .failure = fake::RouteOverride::Failure::DroppedConnection});
    QVERIFY(awaitTask(m_cart->getCartList()).isError());
    QVERIFY(!m_cart->isLoading());
    QCOMPARE(m_cart->tracking(), u"TRKSARA0001"_s);
}

void TestCartController::totals_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("total");

    QTest::newRow("whole amounts keep .0") << cartAnswer({{u"T"_s, 1500}}) << u"1500.0"_s << 1500.0;
    QTest::newRow("cents") << cartAnswer({{u"T"_s, 19.99}}) << u"19.99"_s << 19.99;
    // Summed in cents: plain double addition would give 30.299999999999997.
    QTest::newRow("no binary drift") << cartAnswer({{u"T"_s, 10.1}, {u"T"_s, 20.2}}) << u"30.3"_s << 30.3;
    // Plain double addition gives 0.30000000000000004 here. The text column is what catches such
    // drift, since Qt Test compares doubles with a tolerance.
    QTest::newRow("three tenths") << cartAnswer({{u"T"_s, 0.1}, {u"T"_s, 0.1}, {u"T"_s, 0.1}}) << u"0.3"_s
                                  << 0.3;
    // Texts are parsed and summed with the rest: 79 + 10.5 = 89.5.
    QTest::newRow("prices as texts") << cartAnswer({{u"T"_s, "79"}, {u"T"_s, "10.5"}}) << u"89.5"_s << 89.5;
    QTest::newRow("a price that is no number counts 0")
        << cartAnswer({{u"T"_s, "free"}, {u"T"_s, 7}}) << u"7.0"_s << 7.0;
    QTest::newRow("empty cart") << cartAnswer({}) << u"0.0"_s << 0.0;
}

void TestCartController::totals()
{
    QFETCH(QByteArray, answer);
    answerCartWith(answer);
    QVERIFY(awaitTask(m_cart->getCartList()).isOk());
    QTEST(m_cart->totalAmount(), "text");
    QTEST(m_cart->total(), "total");
}

// A row without a status leaves the fake's own coupon route in place. The total column is what
// total() gives afterwards: the answer's total when the coupon is accepted, otherwise the
// unchanged 89.0.
void TestCartController::coupon_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<std::optional<int>>("status");
    QTest::addColumn<QByteArray>("answer"); // empty: the fake's own answer
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("notice"); // the red notice's title; empty: none

    QTest::newRow("accepted by the backend")
        << u"SAVE10"_s << std::optional<int>() << QByteArray() << Outcome::Ok << true
        << u"Coupon applied successfully."_s << 80.1 << QString();
    // The comma is dropped in parsing: "1,250.50" becomes 1250.5.
    QTest::newRow("accepted with a thousands separator")
        << u"BIG"_s << std::optional<int>(200)
        << R"({"success":true,"total":"1,250.50","message":"Applied"})"_ba << Outcome::Ok << true
        << u"Applied"_s << 1250.5 << QString();
    QTest::newRow("refused") << u"NOPE"_s << std::optional<int>() << QByteArray() << Outcome::NoResult
                             << false << u"Invalid coupon code."_s << 89.0 << u"Invalid coupon code."_s;
    // Here the server's message reaches the notice only. A plain refusal also puts it into
    // couponMessage.
    QTest::newRow("status 500 changes nothing")
        << u"SAVE10"_s << std::optional<int>(500) << R"({"success":false,"message":"Server error"})"_ba
        << Outcome::NoResult << false << QString() << 89.0 << u"Server error"_s;
}

void TestCartController::coupon()
{
    QFETCH(QString, code);
    QFETCH(std::optional<int>, status);
    QFETCH(QByteArray, answer);
    QFETCH(QString, notice);

    // Pins the starting total that the expected request body and the refused rows rely on.
    QCOMPARE(m_cart->totalAmount(), u"89.0"_s);
    if (status)
        m_fixture.backend().overrideRoute(
            {.method = "POST", .path = u"/api/apply-coupon"_s, .status = status, .body = answer});

    const Result<Json> result = awaitTask(m_cart->applyCoupon(code, m_cart->total()));
    QTEST(result.outcome(), "outcome");
    QTEST(m_cart->couponApplied(), "applied");
    QTEST(m_cart->couponMessage(), "message");
    QTEST(m_cart->total(), "total");
    // The total travels as text with its ".0", and the comparison is exact, key order included.
    QCOMPARE(m_fixture.lastJsonBodyTo(u"/api/apply-coupon"_s),
             R"({"code":")" + code.toUtf8() + R"(","total":"89.0"})");

    QCOMPARE(m_fixture.noticeShowing(), !notice.isEmpty());
    if (!notice.isEmpty()) {
        // The server's wording is the title, and the message line stays empty.
        QCOMPARE(m_fixture.noticeTitle(), notice);
        QCOMPARE(m_fixture.noticeMessage(), QString());
        QVERIFY(m_fixture.noticeAtBottom());
        QCOMPARE(m_fixture.noticeBackground(), bottom_notice::redAccent);
    }
}

// A reload clears the applied flag and the message, but the discounted 80.1 stays until
// removeCoupon() sums the listed items again and gives 89.0.
void TestCartController::aReloadDropsTheCouponButKeepsItsTotal()
{
    QVERIFY(awaitTask(m_cart->applyCoupon(u"SAVE10"_s, 89.0)).isOk());
    QVERIFY(awaitTask(m_cart->getCartList()).isOk());
    QVERIFY(!m_cart->couponApplied());
    QCOMPARE(m_cart->couponMessage(), QString());
    QCOMPARE(m_cart->total(), 80.1);
    m_cart->removeCoupon();
    QCOMPARE(m_cart->total(), 89.0);
}

void TestCartController::removal()
{
    // Applied first so that the test can tell which removal drops the coupon: the refused one
    // keeps it, the successful one does not.
    QVERIFY(awaitTask(m_cart->applyCoupon(u"SAVE10"_s, 89.0)).isOk());

    // An unknown item: nothing changes.
    Result<QString> refused = awaitTask(m_cart->removeToCart(999));
    QVERIFY(refused.isNoResult());
    QCOMPARE(m_cart->cartList.size(), 2);
    QVERIFY(m_cart->couponApplied());

    // Left unfinished on purpose, so that the second call meets a removal in flight.
    QCoro::Task<Result<QString>> first = m_cart->removeToCart(1);
    QVERIFY(m_cart->isLoading());
    // A second tap while the first is in flight sends nothing.
    QVERIFY(awaitTask(m_cart->removeToCart(1)).isNoResult());
    const Result<QString> removed = awaitTask(std::move(first));
    QVERIFY(removed.isOk());
    // The result is the answer's raw JSON text, so the quotation marks belong to it.
    QCOMPARE(*removed, u"\"Removed from cart\""_s);
    QCOMPARE(m_fixture.requestedPaths().count(u"/api/remove-to-cart/1"_s), 1);
    QVERIFY(!m_cart->isLoading());
    QVERIFY(!m_cart->couponApplied());
    // Recomputed from the items still listed, then the list waits for the screen's reload.
    QCOMPARE(m_cart->total(), 89.0);
    QVERIFY(m_cart->cartList.isEmpty());

    // The backend has really dropped the item: two before, one after the reload.
    QVERIFY(awaitTask(m_cart->getCartList()).isOk());
    QCOMPARE(m_cart->cartList.size(), 1);
}

void TestCartController::aGuestSendsNothing()
{
    // The token goes after init() has loaded the cart, so the two items are still listed and must
    // stay so.
    SessionToken::remove();
    QVERIFY(awaitTask(m_cart->applyCoupon(u"SAVE10"_s, 89.0)).isError());
    QVERIFY(!m_cart->couponApplied());
    QVERIFY(awaitTask(m_cart->removeToCart(1)).isError());
    QVERIFY(!m_cart->isLoading());
    QCOMPARE(m_cart->cartList.size(), 2);
    // Gives a stray request time to arrive. Without the wait an empty log would prove little.
    QVERIFY(waitIdle());
    QCOMPARE(m_fixture.requestedPaths(), QStringList());
}

QTEST_MAIN(TestCartController)
#include "test_cart_controller.moc"
