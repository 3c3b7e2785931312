#include "features/cart/controllers/payment_controller.h"

#include "core/async/while_alive.h"
#include "config/themes.h"
#include "core/i18n/translations.h"
#include "core/http/envelope.h"
#include "core/json/reader.h"
#include "core/notices/bottom_notice.h"
#include "core/notices/notice.h"
#include "core/obtain_controller.h"
#include "services/endpoint.h"
#include "features/catalogue/controllers/class_controller.h"
#include "features/learning/controllers/my_course_controller.h"
#include "features/learning/controllers/course_class_quiz_tab_controller.h"
#include "features/quiz/controllers/quiz_controller.h"
#include "services/cart_api.h"
#include "services/remote_services.h"
#include "session/cart_controller.h"
#include "session/dashboard_controller.h"

#include <QDir>
#include <QLoggingCategory>
#include <QPointer>
#include <QStringList>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

Q_LOGGING_CATEGORY(lcPayment, "velmora.payment", QtInfoMsg)

namespace {

constexpr auto freeOrderDelay = 2s;
constexpr auto paidOrderDelay = 4s;
constexpr auto acceptedReportDelay = 2s;
constexpr auto sslNoticeDuration = 5s;
// Long enough to reach the "Retry" button.
constexpr auto retryNoticeDuration = 8s;
// Long enough to read where the file went.
constexpr auto damagedReportsNoticeDuration = 15s;

void showPrimaryNotice(const QString &title, const QString &message,
                       std::chrono::milliseconds duration = std::chrono::seconds(3))
{
    bottom_notice::show(title, message, Themes::current().primaryColor, duration);
}

} // namespace

PaymentController::PaymentController()
    : cartController(obtainController<CartController>())
    , myCourseController(obtainController<MyCourseController>())
    , classController(obtainController<ClassController>())
    , dashboardController(obtainController<DashboardController>())
    , courseClassQuizTabController(obtainController<CourseClassQuizTabController>())
    , m_pendingReports(std::make_unique<PendingPaymentReports>())
{
    m_schedule = [](std::chrono::milliseconds delay, QObject *context, std::function<void()> fn) {
        QTimer::singleShot(delay, context, std::move(fn));
    };
}

PaymentController::~PaymentController() = default;

void PaymentController::onInit()
{
    getMyAddress();
    getPaymentList();
    if (!m_pendingReports->damagedCopy().isEmpty()) {
        // A report in it may be a payment the backend never heard of: the student must know.
        bottom_notice::show(i18n::translated(u"A payment report could not be read"_s),
                            i18n::translated(u"It was kept in %1. Please contact support if a payment is missing."_s)
                                .arg(QDir::toNativeSeparators(m_pendingReports->damagedCopy())),
                            bottom_notice::red, damagedReportsNoticeDuration);
    }
    if (!m_pendingReports->all().isEmpty())
        resendPendingReports();
}

void PaymentController::setSchedule(Schedule schedule)
{
    m_schedule = std::move(schedule);
}

void PaymentController::schedule(std::chrono::milliseconds delay, std::function<void()> fn)
{
    m_schedule(delay, this, std::move(fn));
}

// ---- saved addresses and the form ---------------------------------------------------------------

QCoro::Task<Result<QList<MyAddress>>> PaymentController::getMyAddress()
{
    if (!api::signedIn())
        co_return Result<QList<MyAddress>>::error(u"no sign-in token is stored"_s);
    QPointer<PaymentController> self(this);
    isLoading.set(true);
    Result<QList<MyAddress>> loaded = co_await cart_api::getMyAddress();
    if (!self)
        co_return loaded;
    if (loaded) {
        addresses.set(*loaded);
        if (!loaded->isEmpty())
            useAddress(0);
    } else if (loaded.isNoResult()) {
        if (!loaded.message().isEmpty())
            bottom_notice::show(i18n::translated(u"Error"_s), loaded.message(), bottom_notice::red);
    } else {
        qCWarning(lcPayment).noquote() << "Saved addresses:" << loaded.message();
    }
    isLoading.set(false);
    co_return loaded;
}

bool PaymentController::useAddress(int index)
{
    if (index < 0 || index >= addresses.size())
        return false;
    const MyAddress &address = addresses.at(index);
    // An order names its saved address by an integer id; without one the address cannot be used.
    const std::optional<int> id = address.integerId();
    if (!id)
        return false;
    addressTrackingId.set(address.trackingId.value_or(QString()));
    firstName.set(address.firstName.value_or(QString()));
    lastName.set(address.lastName.value_or(QString()));
    city.set(address.city);
    address1.set(address.address1.value_or(QString()));
    email.set(address.email.value_or(QString()));
    phone.set(address.phone.value_or(QString()));
    oldBillingId.set(*id);
    return true;
}

std::pair<QString, QString> PaymentController::splitName(const QString &fullName)
{
    const QStringList words = fullName.trimmed().split(u' ');
    if (words.size() < 2)
        return {words.value(0), QString()};
    return {words.first(words.size() - 1).join(u' '), words.last()};
}

void PaymentController::setProfileData()
{
    const User &profile = dashboardController->profileData;
    const auto [first, last] = splitName(profile.name.value_or(QString()));
    firstNameController.set(first);
    lastNameController.set(last);
    emailController.set(profile.email.value_or(QString()));
    phoneController.set(profile.phone.value_or(QString()));
}

// ---- orders -----------------------------------------------------------------------------------------

void PaymentController::makeOrderNew()
{
    sendOrder(true);
}

void PaymentController::makeOrderOld()
{
    sendOrder(false);
}

QCoro::Task<> PaymentController::sendOrder(bool newAddress)
{
    if (!api::signedIn() || isOrdering())
        co_return;
    isOrdering.set(true);
    isLoading.set(true);

    const QString tracking = newAddress ? newTrackingId() : addressTrackingId();
    QList<QPair<QString, QString>> fields{
        {u"tracking_id"_s, tracking},
        {u"billing_address"_s, newAddress ? u"new"_s : u"previous"_s},
        {u"old_billing"_s, newAddress ? u"0"_s : QString::number(oldBillingId())},
    };
    const QString typedEmail = emailController();
    if (newAddress) {
        fields += {{u"first_name"_s, firstNameController()},
                   {u"last_name"_s, lastNameController()},
                   {u"country"_s, QString::number(countryId())},
                   {u"city"_s, QString::number(cityId())},
                   {u"state"_s, QString::number(stateId())},
                   {u"address1"_s, addressController()},
                   {u"phone"_s, phoneController()},
                   {u"email"_s, typedEmail}};
    }

    QCoro::Task<Result<Json>> sent = cart_api::makeOrder(fields);
    isLoading.set(false);
    const Result<Json> answer = co_await async::whileAlive(this, std::move(sent));

    // Only an answer of status 200 with "success" true places an order.
    if (!answer || !envelope::successIsTrue(*answer)) {
        if (answer.isError())
            qCWarning(lcPayment).noquote() << "error :" << answer.message();
        isOrdering.set(false);
        showFailed(answer ? envelope::messageText(*answer, envelope::MessageRule::AnyValue)
                          : answer.message());
        co_return;
    }

    const QString message = envelope::messageText(*answer, envelope::MessageRule::AnyValue);
    if (newAddress) {
        email.set(typedEmail);
        // The payment that follows pays this order.
        addressTrackingId.set(tracking);
    }
    if (answer->value("type", Json()) == "Free") {
        completeFreeOrder(newAddress, message);
        co_return;
    }
    showPrimaryNotice(i18n::translated(u"Done"_s), message);
    schedule(paidOrderDelay, [this] {
        getPaymentList();
        isOrdering.set(false);
        emit paymentScreenRequested();
    });
}

void PaymentController::completeFreeOrder(bool newAddress, const QString &message)
{
    const int bought = CourseClassQuizTabController::tabHolding(cartController->cartList());
    cartController->cartList.set({});
    cartController->update();
    cartController->getCartList();
    myCourseController->myCourses.set({});
    myCourseController->fetchMyCourse();
    classController->myClassList.set({});
    classController->fetchAllMyClass();
    schedule(freeOrderDelay, [this, newAddress, message, bought] {
        isOrdering.set(false);
        showPurchaseDone(message, newAddress, bought);
    });
}

void PaymentController::showPurchaseDone(const QString &message, bool checkTokenAgain, int dashboardList)
{
    // Whatever pages a payment left open, the student lands on their lists.
    notices::close();
    emit shellRequested();
    courseClassQuizTabController->show(dashboardList);
    dashboardController->tabController.set(DashboardController::DashboardTab);
    dashboardController->changeTabIndex(DashboardController::DashboardTab);
    showPrimaryNotice(i18n::translated(u"Done"_s), message);
    if (checkTokenAgain)
        dashboardController->changeTabIndex(DashboardController::DashboardTab);
    refetchLearningLists();
}

QCoro::Task<> PaymentController::refetchLearningLists()
{
    // The tab controller's references are the registered list controllers.
    QPointer<CourseClassQuizTabController> tabs(courseClassQuizTabController);
    tabs->myCourseController->myCourses.set({});
    co_await tabs->myCourseController->fetchMyCourse();
    if (!tabs)
        co_return;
    tabs->classController->myClassList.set({});
    co_await tabs->classController->fetchAllMyClass();
    if (!tabs)
        co_return;
    tabs->quizController->myQuizzes.set({});
    co_await tabs->quizController->fetchAllMyQuiz();
}

// ---- payment methods --------------------------------------------------------------------------------

QCoro::Task<> PaymentController::getPaymentList()
{
    paymentListLoading.set(true);
    const Result<QList<PaymentListModel>> list =
        co_await async::whileAlive(this, RemoteServices::getPaymentList());
    if (list) {
        paymentList.set(*list);
        if (!list->isEmpty())
            selectedMethod.set(list->first().method.value_or(QString()));
    } else if (list.isError()) {
        qCWarning(lcPayment).noquote() << "Payment methods:" << list.message();
    }
    paymentListLoading.set(false);
}

// ---- payment reports --------------------------------------------------------------------------------

QString PaymentController::responseText(const Json &value)
{
    QStringList parts;
    switch (value.type()) {
    case Json::value_t::object:
        for (const auto &[key, member] : value.items())
            parts << QString::fromStdString(key) + u": "_s + responseText(member);
        return u'{' + parts.join(u", "_s) + u'}';
    case Json::value_t::array:
        for (const Json &item : value)
            parts << responseText(item);
        return u'[' + parts.join(u", "_s) + u']';
    case Json::value_t::string:
        return QString::fromStdString(value.get<std::string>());
    case Json::value_t::null:
    case Json::value_t::discarded:
        return u"null"_s;
    default:
        return json::textOf(value);
    }
}

void PaymentController::makePayment(const QString &method, const Json &response)
{
    const QString text = responseText(response.is_null() ? Json::object() : response);
    // Kept before it is sent: the student has paid, so the report must not be lost.
    const std::optional<int> student = dashboardController->profileData.id;
    const QString id = m_pendingReports->add(method, text, student ? QString::number(*student) : QString());
    sendReport(id, method, text, true);
}

QCoro::Task<> PaymentController::sendReport(QString id, QString method, QString response, bool backOnHeaders)
{
    if (!api::signedIn())
        co_return;
    QPointer<PaymentController> self(this);
    isLoading.set(true);
    std::function<void()> headersArrived;
    if (backOnHeaders) {
        headersArrived = [self] {
            if (self)
                emit self->backRequested();
        };
    }
    QCoro::Task<Result<Json>> sent = cart_api::makePayment(method, response, std::move(headersArrived));
    isLoading.set(false);
    const Result<Json> answer = co_await async::whileAlive(this, std::move(sent));

    // The backend has the report once it answers 200, whatever it made of it.
    const bool delivered = answer.status() == 200;
    if (delivered)
        m_pendingReports->remove(id);
    if (answer && envelope::successIsTrue(*answer)) {
        paymentAccepted(envelope::messageText(*answer, envelope::MessageRule::AnyValue));
        co_return;
    }
    if (answer.isError())
        qCWarning(lcPayment).noquote() << "error :" << answer.message();
    std::function<void()> retry;
    if (!delivered) {
        retry = [self] {
            if (self)
                self->resendPendingReports();
        };
    }
    showFailed(answer ? envelope::messageText(*answer, envelope::MessageRule::AnyValue) : answer.message(),
               std::move(retry));
}

void PaymentController::paymentAccepted(const QString &message)
{
    const int bought = CourseClassQuizTabController::tabHolding(cartController->cartList());
    cartController->cartList.set({});
    cartController->update();
    cartController->getCartList();
    schedule(acceptedReportDelay, [this, message, bought] { showPurchaseDone(message, true, bought); });
}

QCoro::Task<> PaymentController::resendPendingReports()
{
    if (m_resending)
        co_return;
    if (!api::signedIn() || m_pendingReports->all().isEmpty())
        co_return;
    m_resending = true;
    // A report goes out only under the student who paid, never under whoever is signed in now.
    std::optional<int> student = dashboardController->profileData.id;
    if (!student) {
        const Result<User> profile = co_await async::whileAlive(this, RemoteServices::getProfile());
        if (profile)
            student = profile->id;
    }
    for (const PendingPaymentReports::Report &report : m_pendingReports->all()) {
        if (!student || (!report.userId.isEmpty() && report.userId != QString::number(*student)))
            continue;
        co_await async::whileAlive(this, sendReport(report.id, report.method, report.response, false));
    }
    m_resending = false;
}

QCoro::Task<> PaymentController::getCadList(QString result)
{
    if (result == u"success") {
        showPrimaryNotice(u"Thank you"_s, u"Payment success"_s, sslNoticeDuration);
        makePayment(u"Sslcommerz"_s, Json::object());
    } else if (result == u"failed" || result == u"cancel") {
        showPrimaryNotice(u"Oops"_s, u"Payment failed"_s, sslNoticeDuration);
    }
    co_return;
}

void PaymentController::showFailed(const QString &message, std::function<void()> retry)
{
    Notice notice;
    notice.title = i18n::translated(u"Failed"_s);
    notice.message = message;
    notice.position = Notice::Position::Bottom;
    notice.background = bottom_notice::red;
    if (retry) {
        notice.actionLabel = i18n::translated(u"Retry"_s);
        notice.action = std::move(retry);
        notice.duration = retryNoticeDuration;
    }
    notices::show(notice);
}
