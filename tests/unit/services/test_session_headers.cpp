// The requests that carry the session take the stored token in services/: signed in, each sends
// "Bearer <token>" and the ApiKey; as a guest, each sends the value it always sent.

#include "core/storage/session_token.h"
#include "services/account_api.h"
#include "services/cart_api.h"
#include "services/catalogue_api.h"
#include "services/endpoint.h"
#include "services/live_class_api.h"
#include "services/quiz_api.h"
#include "services/remote_services.h"
#include "services/site_api.h"
#include "support/backend_fixture.h"

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Turns a task of whatever result type into one without a result, so that calls returning
// different types fit the single Send type. The task is taken by value, which keeps it alive in
// this coroutine's frame until it has finished.
template <class T> QCoro::Task<> discarded(QCoro::Task<T> task)
{
    (void)co_await std::move(task);
}

MultipartForm formWith(const QString &name, const QString &value)
{
    MultipartForm form;
    form.fields = {{name, value}};
    return form;
}

using Send = std::function<QCoro::Task<>()>;

// One call and what the server should see of it. The call is held as a function and not as a task,
// so building the table sends nothing and the test can store a token first.
struct SessionRequest {
    QString path; // as the server sees it
    QByteArray guest; // a guest's "Authorization"
    Send send;
};

// The word null goes out as text: a guest's request has the header too, with this value in place
// of a token.
const QByteArray null = "Bearer null";
// "Bearer " with the empty token: the server reads a header's value without the blank at its end.
const QByteArray empty = "Bearer";

// Lists the calls with the path the server records, arguments included: startQuiz(21, 1) is
// expected at "/api/quiz-start/21/1". The guest value depends on the call: getProfile() sends the
// empty form, addToCart(1) the null form. A new call that carries the session is tested only once
// it has a row here.
QList<SessionRequest> sessionRequests()
{
    // clang-format off
    return {
        {u"/api/get-lang"_s, null, [] { return discarded(site_api::getLang()); }},
        {u"/api/set-lang"_s, null, [] { return discarded(site_api::setLang(Json{{"lang", "ar"}})); }},
        {u"/api/languages"_s, null, [] { return discarded(site_api::languages()); }},
        {u"/api/add-to-cart/1"_s, null, [] { return discarded(catalogue_api::addToCart(1)); }},
        {u"/api/buy-now"_s, null, [] { return discarded(catalogue_api::buyNow(Json{{"course_id", 1}})); }},
        {u"/api/submit-review"_s, null,
         [] { return discarded(catalogue_api::postForm(u"/submit-review"_s, formWith(u"review"_s, u"Good"_s))); }},
        {u"/api/change-password"_s, null,
         [] { return discarded(account_api::changePassword(formWith(u"old_password"_s, u"x"_s))); }},
        {u"/api/states/1"_s, null, [] { return discarded(account_api::places(u"/states/1"_s)); }},
        {u"/api/update-profile"_s, null,
         [] { return discarded(account_api::updateProfile(formWith(u"name"_s, u"Sara"_s))); }},
        {u"/api/account-delete"_s, null,
         [] { return discarded(account_api::deleteAccount(formWith(u"password"_s, u"wrong"_s))); }},
        {u"/api/get-bbb-start-url/m1/Sara"_s, empty,
         [] { return discarded(live_class_api::getBbbStartUrl(u"m1"_s, u"Sara"_s)); }},
        {u"/api/comment"_s, null, [] { return discarded(quiz_api::postComment(u"1"_s, u"Why?"_s)); }},
        {u"/api/my-billing-address"_s, null, [] { return discarded(cart_api::getMyAddress()); }},
        {u"/api/make-order"_s, null,
         [] { return discarded(cart_api::makeOrder({{u"billing_address"_s, u"previous"_s}})); }},
        {u"/api/make-payment/Stripe"_s, null,
         [] { return discarded(cart_api::makePayment(u"Stripe"_s, u"{}"_s, {})); }},
        {u"/api/countries"_s, null, [] { return discarded(cart_api::getCountries()); }},
        {u"/api/states/2"_s, null, [] { return discarded(cart_api::getStates(2)); }},
        {u"/api/cities/3"_s, null, [] { return discarded(cart_api::getCities(3)); }},
        {u"/api/user"_s, empty, [] { return discarded(RemoteServices::getProfile()); }},
        {u"/api/my-courses"_s, null, [] { return discarded(RemoteServices::fetchMyCourse()); }},
        {u"/api/my-classes"_s, null, [] { return discarded(RemoteServices::fetchAllMyClass()); }},
        {u"/api/my-quizzes"_s, empty, [] { return discarded(RemoteServices::fetchAllMyQuizzes()); }},
        {u"/api/quiz-start/21/1"_s, null, [] { return discarded(RemoteServices::startQuiz(21, 1)); }},
        {u"/api/quiz-single-submit"_s, null,
         [] { return discarded(RemoteServices::singleAnswerSubmit(Json{{"quiz_test_id", 1}})); }},
        {u"/api/quiz-final-submit"_s, null,
         [] { return discarded(RemoteServices::finalQuizSubmit(Json{{"quiz_test_id", 1}})); }},
        {u"/api/quiz-result-preview/1"_s, null, [] { return discarded(RemoteServices::questionResult(1)); }},
        {u"/api/quiz-result/21/1"_s, null, [] { return discarded(RemoteServices::getQuizResult(21, 1)); }},
        {u"/api/cart-list"_s, empty, [] { return discarded(RemoteServices::getCartList()); }},
        {u"/api/remove-to-cart/1"_s, null, [] { return discarded(RemoteServices::remoteCartRemove(1)); }},
        {u"/api/apply-coupon"_s, null, [] { return discarded(RemoteServices::couponApply(u"SAVE10"_s, 150)); }},
    };
    // clang-format on
}

} // namespace

// Lets a Send travel through QVariant as a column of test data. The macro specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Send)

class TestSessionHeaders : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fixture.start(); }
    void init() { m_fixture.reset(); }
    void cleanup() { m_fixture.settle(); }

    void authorization_data();
    void authorization();
    void signedIn_data();
    void signedIn();

private:
    BackendFixture m_fixture;
};

// Makes two rows of each request, such as "/api/user signed in" and "/api/user guest". Both carry
// the guest value, but the test reads it only in the guest row.
void TestSessionHeaders::authorization_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QByteArray>("guest");
    QTest::addColumn<Send>("send");
    for (const SessionRequest &request : sessionRequests()) {
        QTest::addRow("%s signed in", qPrintable(request.path)) << request.path << true << request.guest << request.send;
        QTest::addRow("%s guest", qPrintable(request.path)) << request.path << false << request.guest << request.send;
    }
}

void TestSessionHeaders::authorization()
{
    QFETCH(QString, path);
    QFETCH(bool, signedIn);
    QFETCH(QByteArray, guest);
    QFETCH(Send, send);

    QString token;
    // A guest row stores nothing, so it depends on init() having left no token from the row
    // before.
    if (signedIn) {
        token = m_fixture.issueStudentToken();
        QVERIFY(!token.isEmpty());
        SessionToken::write(token);
    }
    // Drops what was recorded while the token was issued, so that the lookup below finds only what
    // send() caused.
    m_fixture.backend().clearRequests();

    // The result is ignored, since a refused call serves as well as an accepted one: deleting the
    // account with the password "wrong" still shows which headers were sent.
    awaitTask(send());

    const std::optional<fake::RecordedRequest> request = m_fixture.lastRequestTo(path);
    // On failure the message lists the paths that did arrive, which shows whether the call went
    // elsewhere or was never made.
    QVERIFY2(request, qPrintable(m_fixture.requestedPaths().join(u", ")));
    // With the token "abc" a signed-in row expects "Bearer abc"; a guest row expects its own value
    // from the table.
    QCOMPARE(request->header("Authorization"), signedIn ? "Bearer " + token.toUtf8() : guest);
    QCOMPARE(request->header("ApiKey"), m_fixture.backend().apiKey());
}

void TestSessionHeaders::signedIn_data()
{
    // The optional keeps "nothing stored" apart from "an empty string stored"; both have to count
    // as signed out.
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("nothing stored") << std::optional<QString>() << false;
    QTest::newRow("an empty token") << std::optional(QString()) << false;
    // The line break would end the header line and make the rest a header of its own, so this
    // token must count as signed out although it isn't empty.
    QTest::newRow("a token that cannot go into a header") << std::optional(u"abcdefgh\r\nX-Injected: 1"_s) << false;
    QTest::newRow("a token") << std::optional(u"abcdefgh"_s) << true;
}

void TestSessionHeaders::signedIn()
{
    QFETCH(std::optional<QString>, stored);
    if (stored)
        SessionToken::write(*stored);
    // Compares with the "signedIn" column of the current row, which is why that column isn't
    // fetched above.
    QTEST(api::signedIn(), "signedIn");
}

QTEST_MAIN(TestSessionHeaders)
#include "test_session_headers.moc"
