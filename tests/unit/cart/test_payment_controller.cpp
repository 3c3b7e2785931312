// The payment controller against the fake backend: saved addresses, orders, payment reports.

#include "payment_fixture.h"

#include "features/catalogue/controllers/class_controller.h"
#include "features/learning/controllers/course_class_quiz_tab_controller.h"
#include "features/learning/controllers/my_course_controller.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The full path as the backend logs it, with the /api prefix. The same text serves to override the
// route and to look its requests up again.
const QString orderPath = u"/api/make-order"_s;
const QString addressPath = u"/api/my-billing-address"_s;

QByteArray answer(const Json &body)
{
    return QByteArray::fromStdString(body.dump());
}

} // namespace

// The report rows carry an optional route in a data column. Qt Test can store and fetch a column
// only if its type is known to the meta-type system, and the declaration has to stand outside any
// namespace.
Q_DECLARE_METATYPE(std::optional<fake::RouteOverride>)

class TestPaymentController : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fixture.start(); }
    // The order matters. Reports left in the file by an earlier test go first, because a new
    // controller sends what it finds there. Then the student signs in and the first loads end. The
    // clock and the navigation log are attached last, so both start empty and see only what the
    // test itself sets off.
    void init()
    {
        m_fixture.reset();
        PendingPaymentReports reports;
        for (const auto &report : reports.all())
            reports.remove(report.id);
        m_payment = m_fixture.signedInPaymentController();
        // Assigning a new clock drops the steps still waiting from the last test. The callback
        // given to the controller holds the address of m_clock, which an assignment does not
        // change.
        m_clock = ManualClock();
        m_clock.install(m_payment);
        m_nav = NavigationLog();
        m_nav.watch(m_payment, this);
    }

    void firstLoadPutsTheFirstAddressInUse();
    void addressAnswers_data();
    void addressAnswers();
    void nameSplit_data();
    void nameSplit();
    void orderWithANewAddress();
    void orderWithASavedAddress();
    void orderAnswers_data();
    void orderAnswers();
    void freeOrderCompletesOnTheDashboard_data();
    void freeOrderCompletesOnTheDashboard();
    void aSecondOrderWaitsForTheFirst();
    void responseText_data();
    void responseText();
    void reportAnswers_data();
    void reportAnswers();
    void unsentReportIsSentAtTheNextStart();
    void retryResendsTheReport();
    void anotherStudentsReportWaits();
    void damagedReportsFileIsKeptAside();
    void sslcommerzResults();
    void paymentMethods();
    void aGuestSendsNothing();

private:
    // Brings the controller to the point where a payment can be reported: the order is placed, its
    // delayed step has run, its notice is closed, and the navigation counts and request log are
    // empty.
    void placePaidOrder()
    {
        m_payment->makeOrderOld();
        // An order ends in one of two ways. A refused one clears isOrdering, while an accepted one
        // keeps it set until its delayed step has run, so a step waiting in the clock also ends
        // the wait.
        QTRY_VERIFY(!m_payment->isOrdering() || !m_clock.delays().isEmpty());
        // If this step stayed in the clock, the tests that count the steps scheduled by a payment
        // report would find one too many.
        m_clock.runAll();
        m_fixture.closeNotice();
        // The step just run has counted a payment screen, so the counts are reset after it. The
        // connections hold the address of m_nav and go on counting into the new value.
        m_nav = NavigationLog();
        // Asking for the payment screen also starts a request for the payment gateways. It has to
        // finish before the log is cleared, or it would turn up in the next test step.
        m_fixture.settle();
        m_fixture.backend().clearRequests();
    }

    PaymentFixture m_fixture;
    // Obtained through the Locator and not owned here. A test that clears the Locator must fetch
    // the controller again before using this pointer, and install the clock on the new one.
    PaymentController *m_payment = nullptr;
    ManualClock m_clock;
    NavigationLog m_nav;
};

void TestPaymentController::firstLoadPutsTheFirstAddressInUse()
{
    // The first saved address supplies the values that the next order is sent with. The billing id
    // of 1 and the tracking id are the ones that orderWithASavedAddress finds in its request.
    QCOMPARE(m_payment->addresses.size(), 1);
    QCOMPARE(m_payment->addressTrackingId(), u"TRKSARA0000"_s);
    QCOMPARE(m_payment->firstName(), u"Sara"_s);
    QCOMPARE(m_payment->lastName(), u"Haddad"_s);
    QCOMPARE(m_payment->city(), u"Bab Ezzouar"_s);
    QCOMPARE(m_payment->oldBillingId(), 1);
    QVERIFY(!m_payment->isLoading());
    // The cart methods the client cannot pay with are left out.
    QVERIFY(!m_payment->paymentList.isEmpty());
    QCOMPARE(m_payment->selectedMethod(), u"Wallet"_s);
}

void TestPaymentController::addressAnswers_data()
{
    // The expected values have to be read against the first load in init, which left one address
    // in the list, the billing id 1 and the tracking id TRKSARA0000. A row that expects these
    // values says that the answer changed nothing.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("addressCount");
    QTest::addColumn<int>("billingId");
    QTest::addColumn<QString>("trackingId");
    QTest::addColumn<QString>("notice");

    // An address with most of its fields null and its city given as a number. The first row shows
    // that it is still taken into use, so the rows built from it fail or pass on the one field
    // they change.
    const Json second{{"id", 7},        {"tracking_id", "T7"}, {"user_id", 2},       {"first_name", "Ann"},
                      {"last_name", nullptr}, {"company_name", nullptr}, {"country", nullptr},
                      {"address1", "1 Main"}, {"address2", nullptr}, {"city", 12},  {"zip_code", nullptr},
                      {"phone", nullptr}, {"email", nullptr}, {"details", nullptr}, {"payment_method", nullptr}};
    Json textId = second;
    textId["id"] = "7";
    QTest::newRow("an address in use") << 200 << answer({{"success", true}, {"data", {second}}}) << 1 << 7
                                       << u"T7"_s << QString();
    // The list itself becomes empty, but the address in use stays, so an order can still be sent
    // with the billing id 1.
    QTest::newRow("an empty list keeps the address in use")
        << 200 << answer({{"success", true}, {"data", Json::array()}}) << 0 << 1 << u"TRKSARA0000"_s << QString();
    // The address is counted in the list, but its id "7" is text and does not replace the billing
    // id. The tracking id is left alone with it, so the two go on belonging to the same address.
    QTest::newRow("an id that is no integer is not taken")
        << 200 << answer({{"success", true}, {"data", {textId}}}) << 1 << 1 << u"TRKSARA0000"_s << QString();
    QTest::newRow("refused: the message shows") << 500 << answer({{"success", false}, {"message", "Down"}}) << 1
                                               << 1 << u"TRKSARA0000"_s << u"Down"_s;
    Json numberCountry = second;
    numberCountry["country"] = 3;
    QTest::newRow("a country that is no object fails quietly")
        << 200 << answer({{"success", true}, {"data", {numberCountry}}}) << 1 << 1 << u"TRKSARA0000"_s
        << QString();
}

void TestPaymentController::addressAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    // init has already done the first load with the backend's own answer. Only this second load
    // gets the row's answer.
    m_fixture.backend().overrideRoute({.method = "GET", .path = addressPath, .status = status, .body = body});
    (void)awaitTask(m_payment->getMyAddress());
    QTEST(int(m_payment->addresses.size()), "addressCount");
    QTEST(m_payment->oldBillingId(), "billingId");
    QTEST(m_payment->addressTrackingId(), "trackingId");
    QVERIFY(!m_payment->isLoading());
    QFETCH(QString, notice);
    // The notice column does two jobs: an empty text means that no notice may show, any other text
    // is the message expected under the title "Error".
    QCOMPARE(m_fixture.noticeShowing(), !notice.isEmpty());
    if (!notice.isEmpty()) {
        QCOMPARE(m_fixture.noticeTitle(), u"Error"_s);
        QCOMPARE(m_fixture.noticeMessage(), notice);
    }
}

void TestPaymentController::nameSplit_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    // The name is split at its last blank. Here that is at position 9, so "Ann Marie" comes before
    // it and "Smith" after it.
    QTest::newRow("three words") << u"Ann Marie Smith"_s << u"Ann Marie"_s << u"Smith"_s;
    QTest::newRow("one word") << u"Ann"_s << u"Ann"_s << QString();
    QTest::newRow("no name") << QString() << QString() << QString();
    // Only the last of the two blanks, at position 4, is the split. The one at position 3 stays at
    // the end of the first name.
    QTest::newRow("two blanks before the last word") << u"Ann  Smith"_s << u"Ann "_s << u"Smith"_s;
    QTest::newRow("outer blanks trimmed") << u"  Ann Smith "_s << u"Ann"_s << u"Smith"_s;
}

void TestPaymentController::nameSplit()
{
    QFETCH(QString, name);
    auto *dashboard = m_payment->dashboardController;
    // The row without a name holds a null QString, which is turned into a missing name here. An
    // empty but present name would be a different case.
    dashboard->profileData.name = name.isNull() ? std::nullopt : std::optional<QString>(name);
    dashboard->profileData.email = u"ann@example.test"_s;
    dashboard->profileData.phone = std::nullopt;
    // The profile has no street address to offer. The value set here shows that setProfileData
    // leaves this field as the student typed it.
    m_payment->addressController.set(u"kept"_s);
    m_payment->setProfileData();
    QTEST(m_payment->firstNameController(), "first");
    QTEST(m_payment->lastNameController(), "last");
    QCOMPARE(m_payment->emailController(), u"ann@example.test"_s);
    QCOMPARE(m_payment->phoneController(), QString());
    QCOMPARE(m_payment->addressController(), u"kept"_s);
}

void TestPaymentController::orderWithANewAddress()
{
    m_payment->newTrackingId.set(u"TRKNEW9"_s);
    m_payment->firstNameController.set(u"Sara"_s);
    m_payment->lastNameController.set(u"Haddad"_s);
    m_payment->addressController.set(u"1 Rue de Rivoli"_s);
    m_payment->phoneController.set(u"0102"_s);
    m_payment->emailController.set(u"sara@example.test"_s);
    // The three ids differ, so the field list below would show two of them being mixed up.
    m_payment->countryId.set(2);
    m_payment->stateId.set(4);
    m_payment->cityId.set(7);
    m_payment->makeOrderNew();
    QTRY_COMPARE(m_clock.delays(), QList<std::chrono::milliseconds>{4s});

    // An order with a new address sends old_billing=0 and then the address fields; one with a
    // saved address sends the first three fields only. The list is compared whole and in order, so
    // an extra field fails the test too.
    QCOMPARE(m_fixture.fieldsOf(orderPath),
             (QStringList{u"tracking_id=TRKNEW9"_s, u"billing_address=new"_s, u"old_billing=0"_s,
                          u"first_name=Sara"_s, u"last_name=Haddad"_s, u"country=2"_s, u"city=7"_s,
                          u"state=4"_s, u"address1=1 Rue de Rivoli"_s, u"phone=0102"_s,
                          u"email=sara@example.test"_s}));
    const auto request = *m_fixture.lastRequestTo(orderPath);
    // The boundary is made anew for a request, so only the part before it can be compared.
    QVERIFY(request.header("Content-Type").startsWith("multipart/form-data; boundary="));
    QVERIFY(request.header("Authorization").startsWith("Bearer "));
    QCOMPARE(request.header("ApiKey"), m_fixture.backend().apiKey());
    // The payment that follows pays this order, under its tracking id.
    QCOMPARE(m_payment->addressTrackingId(), u"TRKNEW9"_s);
    QCOMPARE(m_payment->email(), u"sara@example.test"_s);
}

void TestPaymentController::orderWithASavedAddress()
{
    // The test looks at the request only. A step scheduled by the order's answer is not run and
    // goes when init replaces the clock.
    m_payment->makeOrderOld();
    QTRY_VERIFY(m_fixture.lastRequestTo(orderPath).has_value());
    QCOMPARE(m_fixture.fieldsOf(orderPath), (QStringList{u"tracking_id=TRKSARA0000"_s,
                                                         u"billing_address=previous"_s, u"old_billing=1"_s}));
}

void TestPaymentController::orderAnswers_data()
{
    // Title, message and delays describe the moment the order is answered, before any delayed step
    // runs. The last column counts the payment screens asked for once the steps have run.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<std::chrono::milliseconds>>("delays");
    QTest::addColumn<int>("paymentScreens");

    using Delays = QList<std::chrono::milliseconds>;
    QTest::newRow("500") << 500 << answer({{"success", false}, {"message", "Server error"}}) << u"Failed"_s
                         << u"Server error"_s << Delays{} << 0;
    // A missing message shows empty, never the word null.
    QTest::newRow("500 without a message") << 500 << answer({{"success", false}}) << u"Failed"_s << QString()
                                           << Delays{} << 0;
    // A free order shows nothing yet when it is accepted. Its notice comes with the delayed step,
    // as freeOrderCompletesOnTheDashboard checks.
    QTest::newRow("200 free") << 200 << answer({{"success", true}, {"type", "Free"}, {"message", "Enrolled"}})
                              << QString() << QString() << Delays{2s} << 0;
    QTest::newRow("200 paid") << 200 << answer({{"success", true}, {"type", "Paid"}, {"message", "Placed"}})
                              << u"Done"_s << u"Placed"_s << Delays{4s} << 1;
    // The success flag decides, not the status: a 200 that carries success false is treated like a
    // failed order and schedules nothing.
    QTest::newRow("200 with success false")
        << 200 << answer({{"success", false}, {"type", "Paid"}, {"message", "Refused"}}) << u"Failed"_s
        << u"Refused"_s << Delays{} << 0;
}

void TestPaymentController::orderAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, title);
    QFETCH(QList<std::chrono::milliseconds>, delays);
    m_fixture.backend().overrideRoute({.method = "POST", .path = orderPath, .status = status, .body = body});
    m_payment->makeOrderOld();
    QTRY_VERIFY(!m_payment->isOrdering() || !m_clock.delays().isEmpty());
    // The delays are compared before runAll, which empties the clock.
    QCOMPARE(m_clock.delays(), delays);
    QCOMPARE(m_fixture.noticeShowing(), !title.isEmpty());
    if (!title.isEmpty()) {
        QCOMPARE(m_fixture.noticeTitle(), title);
        QTEST(m_fixture.noticeMessage(), "message");
        QCOMPARE(m_fixture.noticeAtBottom(), true);
    }
    // The log is emptied between the order and its delayed step, so that the request for the
    // payment gateways stands alone in it afterwards.
    m_fixture.settle();
    m_fixture.backend().clearRequests();
    m_clock.runAll();
    QTEST(m_nav.paymentScreens, "paymentScreens");
    QVERIFY(!m_payment->isOrdering());
    if (m_nav.paymentScreens)
        QTRY_COMPARE(m_fixture.requestedPaths(), QStringList{u"/api/payment-gateways"_s});
    QCOMPARE(m_nav.backs, 0);
}

void TestPaymentController::freeOrderCompletesOnTheDashboard_data()
{
    QTest::addColumn<QList<int>>("cart"); // ids of the items; empty: the seeded course and class
    QTest::addColumn<int>("list");
    using Tabs = CourseClassQuizTabController;
    QTest::newRow("a course and a class: the courses") << QList<int>() << int(Tabs::CoursesTab);
    QTest::newRow("a class: the classes") << QList<int>{13} << int(Tabs::ClassesTab);
    QTest::newRow("a quiz: the quizzes") << QList<int>{22} << int(Tabs::QuizzesTab);
    // The quiz comes first in this cart and the class still wins. The list shown follows a fixed
    // rank of courses, classes, quizzes and not the order of the items.
    QTest::newRow("a class and a quiz: the classes") << QList<int>{22, 13} << int(Tabs::ClassesTab);
}

void TestPaymentController::freeOrderCompletesOnTheDashboard()
{
    QFETCH(QList<int>, cart);
    QFETCH(int, list);
    if (!cart.isEmpty()) {
        Json items = Json::array();
        for (int id : cart)
            items.push_back({{"id", id}, {"user_id", 2}, {"course_id", id}, {"tracking", "TRKSARA0001"}, {"price", 0}});
        m_fixture.backend().overrideRoute({.method = "GET",
                                           .path = u"/api/cart-list"_s,
                                           .status = 200,
                                           .body = answer({{"success", true}, {"data", items}})});
        m_payment->cartController->getCartList();
        m_fixture.settle();
        // Without this check a cart that failed to load would leave the seeded items in place, and
        // the expected list would be judged against the wrong cart.
        QCOMPARE(m_payment->cartController->cartList().size(), cart.size());
        m_fixture.backend().clearRequests();
    }
    // The Dashboard showed another list last.
    CourseClassQuizTabController *tabs = m_payment->courseClassQuizTabController;
    // Starts from a list other than the expected one, so that the switch can be seen. For an
    // expected list of 2 this shows (2 + 1) % 3 = 0.
    tabs->show((list + 1) % 3);
    m_fixture.backend().overrideRoute(
        {.method = "POST",
         .path = orderPath,
         .status = 200,
         .body = answer({{"success", true}, {"type", "Free"}, {"message", "Successfully enrolled"}})});
    // The Cart tab is set as the current one for the same reason: the change to the Dashboard tab
    // further down must come from the order.
    m_payment->dashboardController->tabController.set(DashboardController::CartTab);
    m_payment->makeOrderNew();
    QTRY_COMPARE(m_clock.delays().size(), 1);
    m_fixture.settle();
    // At once: the cart, then the courses and classes, emptied and fetched.
    QStringList paths = m_fixture.requestedPaths();
    QCOMPARE(paths.first(), orderPath);
    QVERIFY(paths.contains(u"/api/cart-list"_s));
    QCOMPARE(paths.count(u"/api/my-courses"_s), 1);
    QCOMPARE(paths.count(u"/api/my-classes"_s), 1);
    // Until the delayed step runs, the student stays where they are and the order still counts as
    // running, which keeps a second one from starting.
    QCOMPARE(m_nav.shells, 0);
    QVERIFY(m_payment->isOrdering());

    // Courses and classes are fetched a second time by the delayed step. Clearing the log keeps
    // the first fetch out of the order checks below.
    m_fixture.backend().clearRequests();
    m_clock.runAll();
    QCOMPARE(m_nav.shells, 1);
    QCOMPARE(m_nav.backs, 0);
    QCOMPARE(m_payment->dashboardController->tabController(), int(DashboardController::DashboardTab));
    QCOMPARE(tabs->tabController->value(), list);
    QCOMPARE(m_fixture.noticeTitle(), u"Done"_s);
    QCOMPARE(m_fixture.noticeMessage(), u"Successfully enrolled"_s);
    QVERIFY(!m_payment->isOrdering());
    m_fixture.settle();
    paths = m_fixture.requestedPaths();
    // Fetched again one after the other: the courses, the classes, the quizzes.
    QVERIFY(paths.indexOf(u"/api/my-courses"_s) >= 0);
    QVERIFY(paths.indexOf(u"/api/my-courses"_s) < paths.indexOf(u"/api/my-classes"_s));
    QVERIFY(paths.indexOf(u"/api/my-classes"_s) < paths.indexOf(u"/api/my-quizzes"_s));
}

void TestPaymentController::aSecondOrderWaitsForTheFirst()
{
    // The delay keeps the first order under way while the two others are tried. The status 500
    // then ends it without a delayed step, so isOrdering clears by itself.
    m_fixture.backend().overrideRoute({.method = "POST", .path = orderPath, .status = 500, .delay = 300ms});
    m_payment->makeOrderOld();
    m_payment->makeOrderOld();
    m_payment->makeOrderNew();
    QTRY_VERIFY(!m_payment->isOrdering());
    m_fixture.settle();
    QCOMPARE(m_fixture.countOf(orderPath), 1);
    // Once it has failed, the student can send again.
    m_payment->makeOrderOld();
    QTRY_COMPARE(m_fixture.countOf(orderPath), 2);
}

void TestPaymentController::responseText_data()
{
    // responseText writes a payment's answer in the form that make-payment receives in its
    // response field: no quotes round keys or texts, and a blank after each colon and comma.
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "{}"_ba << u"{}"_s;
    QTest::newRow("amount and tracking") << R"({"amount":250.0,"tracking":"T1"})"_ba
                                         << u"{amount: 250.0, tracking: T1}"_s;
    QTest::newRow("insertion order kept") << R"({"z":1,"a":2})"_ba << u"{z: 1, a: 2}"_s;
    // A whole number and a real number of the same value stay different: 1 is written as 1, and
    // 1.0 keeps its decimal. An amount of 89.0 is therefore reported as 89.0.
    QTest::newRow("1 and 1.0") << R"({"i":1,"r":1.0,"f":19.99})"_ba << u"{i: 1, r: 1.0, f: 19.99}"_s;
    QTest::newRow("null, true, false") << R"({"n":null,"t":true,"f":false})"_ba << u"{n: null, t: true, f: false}"_s;
    QTest::newRow("nested map") << R"({"a":{"b":"c","d":{}}})"_ba << u"{a: {b: c, d: {}}}"_s;
    QTest::newRow("list") << R"({"l":[1,"x",[2.5],{"k":null}]})"_ba << u"{l: [1, x, [2.5], {k: null}]}"_s;
    QTest::newRow("texts stay unquoted") << R"({"s":"a, b: \"c\""})"_ba << u"{s: a, b: \"c\"}"_s;
}

void TestPaymentController::responseText()
{
    QFETCH(QByteArray, map);
    QTEST(PaymentController::responseText(*json::parse(map)), "text");
}

void TestPaymentController::reportAnswers_data()
{
    // A row without a route gets the backend's normal answer. Kept says whether the report is
    // still in the file at the end, accepted whether the backend took it. In no row are both true.
    QTest::addColumn<std::optional<fake::RouteOverride>>("route");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("accepted");

    const QString path = u"/api/make-payment/Wallet"_s;
    using Route = std::optional<fake::RouteOverride>;
    QTest::newRow("no connection")
        << Route(fake::RouteOverride{.path = path, .failure = fake::RouteOverride::Failure::DroppedConnection})
        << u"Failed"_s << true << false;
    // The status 200 arrives but the body is cut off, so nobody can tell whether the payment was
    // recorded. That counts as unsent, and the report is kept.
    QTest::newRow("headers only, then the connection drops")
        << Route(fake::RouteOverride{.path = path,
                                     .status = 200,
                                     .body = answer({{"success", true}, {"message", "A long enough message"}}),
                                     .failure = fake::RouteOverride::Failure::TruncatedBody})
        << u"Failed"_s << true << false;
    QTest::newRow("500") << Route(fake::RouteOverride{.path = path, .status = 500}) << u"Failed"_s << true << false;
    // A readable refusal is a final answer. The report is dropped, since sending the same text
    // again would be refused again.
    QTest::newRow("200, success false")
        << Route(fake::RouteOverride{.path = path, .status = 200, .body = answer({{"success", false}, {"message", "No"}})})
        << u"Failed"_s << false << false;
    QTest::newRow("200, success true") << Route() << QString() << false << true;
}

void TestPaymentController::reportAnswers()
{
    QFETCH(std::optional<fake::RouteOverride>, route);
    QFETCH(bool, kept);
    QFETCH(bool, accepted);
    placePaidOrder();
    if (route)
        m_fixture.backend().overrideRoute(*route);
    // The Dashboard showed the quizzes last; the cart holds a course and a class.
    m_payment->courseClassQuizTabController->show(CourseClassQuizTabController::QuizzesTab);

    m_payment->makePayment(u"Wallet"_s, Json{{"amount", 89.0}, {"tracking", "TRKSARA0000"}});
    // Kept from the moment it is sent.
    QCOMPARE(m_payment->pendingReports().all().size(), 1);
    // The controller steps back once for every outcome, a lost connection included. The count is
    // checked again after runAll, to show that the closing step does not add another.
    QTRY_COMPARE(m_nav.backs, 1);
    QTRY_COMPARE(m_payment->pendingReports().all().size(), kept ? 1 : 0);
    m_fixture.settle();
    QCOMPARE(m_fixture.fieldsOf(u"/api/make-payment/Wallet"_s),
             QStringList{u"response={amount: 89.0, tracking: TRKSARA0000}"_s});

    QFETCH(QString, notice);
    if (!notice.isEmpty()) {
        QTRY_COMPARE(m_fixture.noticeTitle(), notice);
        const std::optional<Notice> shown = m_fixture.recordedNotices().current();
        // The notice offers an action exactly when the report was kept. A refused report has
        // nothing left to send again, so its notice comes without one.
        QCOMPARE(shown && shown->action && !shown->actionLabel.isEmpty(), kept);
    }
    QCOMPARE(m_clock.delays().size(), accepted ? 1 : 0);
    QCOMPARE(m_fixture.requestedPaths().contains(u"/api/cart-list"_s), accepted);
    m_clock.runAll();
    QCOMPARE(m_nav.shells, accepted ? 1 : 0);
    QCOMPARE(m_nav.backs, 1);
    if (accepted) {
        QCOMPARE(m_fixture.noticeTitle(), u"Done"_s);
        QCOMPARE(m_payment->dashboardController->tabController(), int(DashboardController::DashboardTab));
        // The quizzes were set as the last list before the payment. The cart holds a course, which
        // ranks first, so the step has to switch to the courses.
        QCOMPARE(m_payment->courseClassQuizTabController->tabController->value(),
                 int(CourseClassQuizTabController::CoursesTab));
    }
}

void TestPaymentController::unsentReportIsSentAtTheNextStart()
{
    placePaidOrder();
    m_fixture.backend().overrideRoute({.path = u"/api/make-payment/Wallet"_s, .status = 503});
    m_payment->makePayment(u"Wallet"_s, Json{{"amount", 89.0}});
    QTRY_COMPARE(m_fixture.noticeTitle(), u"Failed"_s);
    QCOMPARE(m_payment->pendingReports().all().size(), 1);
    const QString file = m_payment->pendingReports().filePath();
    // Masking with the two read flags and comparing with none shows that neither the group nor
    // others can read the reports.
    QCOMPARE(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    // The next run: a new controller over the same file, the backend back to normal.
    m_fixture.backend().clearOverrides();
    m_fixture.settle();
    m_fixture.backend().clearRequests();
    // Clearing the Locator gives up the controllers of this run, so the old m_payment must not be
    // used from here on. The backend's normal answers are restored before this, because the new
    // controller sends the kept report as it starts.
    Locator::instance().clear();
    ControllerFixture::bindControllers();
    m_payment = obtainController<PaymentController>();
    // No event loop runs between making the controller and installing the clock, so the answer to
    // the resent report cannot arrive first. Its delayed step ends up in this clock and is counted
    // below.
    m_clock = ManualClock();
    m_clock.install(m_payment);
    QTRY_VERIFY(m_payment->pendingReports().all().isEmpty());
    QCOMPARE(m_fixture.fieldsOf(u"/api/make-payment/Wallet"_s), QStringList{u"response={amount: 89.0}"_s});
    QTRY_COMPARE(m_clock.delays().size(), 1);
}

void TestPaymentController::anotherStudentsReportWaits()
{
    // Kept for another student: not sent under this one.
    PendingPaymentReports reports;
    // The report is written for user 99, who is not the one signed in. The new controller finds it
    // in the file, must leave it unsent and must not drop it either.
    reports.add(u"Wallet"_s, u"{amount: 1.0}"_s, u"99"_s);
    Locator::instance().clear();
    m_fixture.settle();
    m_fixture.backend().clearRequests();
    ControllerFixture::bindControllers();
    m_payment = obtainController<PaymentController>();
    m_fixture.settle();
    QCOMPARE(m_fixture.countOf(u"/api/make-payment/Wallet"_s), 0);
    QCOMPARE(m_payment->pendingReports().all().size(), 1);
}

void TestPaymentController::damagedReportsFileIsKeptAside()
{
    placePaidOrder();
    // A file cut short after its first report: the second report cannot be read.
    const QString path = m_payment->pendingReports().filePath();
    // The first entry is complete. The second breaks off inside its value and the closing brace is
    // missing, so the file as a whole is not valid JSON and the first report has to be recovered
    // from the part before the break.
    const QByteArray damaged =
        R"({"000001700000000000-000001": "{\"method\":\"Wallet\",\"response\":\"{amount: 89.0}\",\"user_id\":\"\"}",)"
        R"( "000001700000000001-000002": "{\"method\":\"Str)";
    {
        // The block ends the life of the QFile, which flushes and closes it. The controller made
        // below must find the complete text.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }

    // The next run.
    m_fixture.settle();
    m_fixture.backend().clearRequests();
    Locator::instance().clear();
    ControllerFixture::bindControllers();
    m_payment = obtainController<PaymentController>();

    // Set aside untouched, and the student is told where.
    const QString aside = m_payment->pendingReports().damagedCopy();
    QVERIFY(aside.startsWith(path + u".damaged-"_s));
    QFile kept(aside);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The copy is compared byte for byte, so nothing in the broken part is lost, and it is as
    // private as the file it came from.
    QCOMPARE(kept.readAll(), damaged);
    QCOMPARE(QFileInfo(aside).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // The whole list of shown notices is searched and not just the current one, since the resent
    // report can bring up further notices.
    const QList<Notice> &shown = m_fixture.recordedNotices().shown;
    const auto told = std::find_if(shown.begin(), shown.end(), [](const Notice &n) {
        return n.title == u"A payment report could not be read";
    });
    QVERIFY(told != shown.end());
    QVERIFY2(told->message.contains(aside), qPrintable(told->message));
    // What could be read is still sent.
    QTRY_COMPARE(m_fixture.countOf(u"/api/make-payment/Wallet"_s), 1);
    QTRY_VERIFY(m_payment->pendingReports().all().isEmpty());
    QCOMPARE(m_fixture.fieldsOf(u"/api/make-payment/Wallet"_s), QStringList{u"response={amount: 89.0}"_s});
}

void TestPaymentController::retryResendsTheReport()
{
    placePaidOrder();
    m_fixture.backend().overrideRoute(
        {.path = u"/api/make-payment/Wallet"_s, .failure = fake::RouteOverride::Failure::DroppedConnection});
    m_payment->makePayment(u"Wallet"_s, Json{{"amount", 89.0}});
    QTRY_COMPARE(m_fixture.noticeTitle(), u"Failed"_s);
    // The notice is copied before the backend is restored and the action runs. Its Retry is the
    // only thing in this test that sends the report a second time.
    const std::optional<Notice> failed = m_fixture.recordedNotices().current();
    QVERIFY(failed && failed->action);
    QCOMPARE(failed->actionLabel, u"Retry"_s);

    m_fixture.backend().clearOverrides();
    m_fixture.settle();
    m_fixture.backend().clearRequests();
    // Runs what the Retry button would. The log was cleared just before, so the count of one below
    // is the resent report alone.
    QVERIFY(m_fixture.recordedNotices().runAction());
    QTRY_VERIFY(m_payment->pendingReports().all().isEmpty());
    QCOMPARE(m_fixture.countOf(u"/api/make-payment/Wallet"_s), 1);
    // A resent report does not step back: the pages it would close are long gone.
    QCOMPARE(m_nav.backs, 1);
    QTRY_COMPARE(m_clock.delays().size(), 1);
    m_clock.runAll();
    QCOMPARE(m_nav.shells, 1);
}

void TestPaymentController::sslcommerzResults()
{
    // Only two result texts have an effect: "cancel" shows a notice and reports nothing, while
    // "success" sends a report. Any other text passes without a trace.
    QCoro::waitFor(m_payment->getCadList(u"something else"_s));
    QVERIFY(!m_fixture.noticeShowing());
    QCoro::waitFor(m_payment->getCadList(u"cancel"_s));
    QCOMPARE(m_fixture.noticeTitle(), u"Oops"_s);
    QCOMPARE(m_fixture.noticeMessage(), u"Payment failed"_s);
    m_fixture.settle();
    QCOMPARE(m_fixture.countOf(u"/api/make-payment/Sslcommerz"_s), 0);

    QCoro::waitFor(m_payment->getCadList(u"success"_s));
    QTRY_COMPARE(m_fixture.countOf(u"/api/make-payment/Sslcommerz"_s), 1);
    // This payment comes with no answer of its own, so an empty map is reported, which
    // responseText writes as {}.
    QCOMPARE(m_fixture.fieldsOf(u"/api/make-payment/Sslcommerz"_s), QStringList{u"response={}"_s});
}

void TestPaymentController::paymentMethods()
{
    const QString path = u"/api/payment-gateways"_s;
    m_fixture.backend().overrideRoute(
        {.path = path, .status = 200, .body = answer({{"data", {{{"method", "Stripe"}, {"logo", "x"}}}}})});
    QCoro::waitFor(m_payment->getPaymentList());
    QCOMPARE(m_payment->selectedMethod(), u"Stripe"_s);
    // An empty list replaces the methods but leaves the selection alone, so Stripe stays selected
    // although it is no longer listed.
    m_fixture.backend().overrideRoute({.path = path, .status = 200, .body = answer({{"data", Json::array()}})});
    QCoro::waitFor(m_payment->getPaymentList());
    QVERIFY(m_payment->paymentList.isEmpty());
    QCOMPARE(m_payment->selectedMethod(), u"Stripe"_s);
    m_fixture.backend().overrideRoute({.path = path, .status = 500});
    // One method is put in by hand so that the failed request has something to lose. The list must
    // still hold it afterwards, and the loading flag must be cleared in spite of the failure.
    m_payment->paymentList.set({PaymentListModel{u"Wallet"_s, {}}});
    QCoro::waitFor(m_payment->getPaymentList());
    QCOMPARE(m_payment->paymentList.size(), 1);
    QVERIFY(!m_payment->paymentListLoading());
}

void TestPaymentController::aGuestSendsNothing()
{
    // init has signed the student in and cleared the log. Taking the token away now leaves a
    // loaded controller without a session, and any path in the log at the end was requested after
    // this line.
    SessionToken::remove();

    QVERIFY(awaitTask(m_payment->getMyAddress()).isError());
    QVERIFY(!m_payment->isLoading());
    m_payment->makeOrderOld();
    m_payment->makeOrderNew();
    // Checked without waiting: both orders must give up before they are marked as running, or a
    // guest who signs in later could not order.
    QVERIFY(!m_payment->isOrdering());
    // A payment reported meanwhile is kept for the next start, neither sent nor lost.
    m_payment->makePayment(u"Wallet"_s, Json{{"amount", 89.0}});
    QCoro::waitFor(m_payment->resendPendingReports());
    QCOMPARE(m_payment->pendingReports().all().size(), 1);

    // Waits for anything that was started, so that the empty log means nothing was sent and not
    // that it was read too early. No step back is asked for either, unlike a report made while
    // signed in.
    QVERIFY(waitIdle());
    QCOMPARE(m_fixture.requestedPaths(), QStringList());
    QCOMPARE(m_nav.backs, 0);
}

QTEST_MAIN(TestPaymentController)
#include "test_payment_controller.moc"
