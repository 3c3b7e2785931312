#pragma once

#include "core/controller.h"
#include "core/http/result.h"
#include "core/json/json.h"
#include "core/rx.h"
#include "features/cart/controllers/pending_payment_reports.h"
#include "models/cart/my_address.h"
#include "models/cart/payment_list_model.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class CartController;
class ClassController;
class CourseClassQuizTabController;
class DashboardController;
class MyCourseController;

// Carries a purchase from the cart to the student's lists: the saved billing addresses and the
// one in use, the new-address form, the order ("/make-order"), the offered payment methods and
// the report of a completed payment ("/make-payment/"). One instance for the run.
//
// Navigation is asked for by signals that the screens wire to the navigator; the controller
// never names a page.
class PaymentController : public Controller {
    Q_OBJECT
public:
    // Runs fn after delay unless context is gone; tests hand in their own clock.
    using Schedule = std::function<void(std::chrono::milliseconds delay, QObject *context, std::function<void()> fn)>;

    PaymentController();
    ~PaymentController() override;

    CartController *cartController;
    MyCourseController *myCourseController;
    ClassController *classController;
    DashboardController *dashboardController;
    // The Dashboard tab's controller; the lists are refetched through its references.
    CourseClassQuizTabController *courseClassQuizTabController;

    // The cart total as the text of a real ("250.0"), set by the cart before the checkout opens.
    Rx<QString> amount;
    // The cart's tracking id, sent with an order for a new address.
    Rx<QString> newTrackingId;
    // True while the saved addresses load.
    Rx<bool> isLoading{false};
    RxList<MyAddress> addresses;
    // The saved address in use (the first one loaded, or the one picked on the checkout).
    Rx<int> oldBillingId{0};
    Rx<QString> firstName;
    Rx<QString> lastName;
    Rx<QString> city;
    Rx<QString> address1;
    Rx<QString> phone;
    Rx<QString> email;
    // Tracking id of the order being paid: the saved address's, or after an accepted order with
    // a new address that order's. The payment reports carry it.
    Rx<QString> addressTrackingId;
    // Picker choices of the new-address form; 0 for none.
    Rx<int> countryId{0};
    Rx<int> cityId{0};
    Rx<int> stateId{0};
    Rx<bool> paymentListLoading{false};
    // The methods this client can pay with, in the server's order.
    RxList<PaymentListModel> paymentList;
    Rx<QString> selectedMethod;
    // The new-address form's fields; they keep their text for the run.
    Rx<QString> firstNameController;
    Rx<QString> lastNameController;
    Rx<QString> addressController;
    Rx<QString> phoneController;
    Rx<QString> emailController;
    // True from an order's send until it has failed or its next screen is due; a second order
    // is ignored meanwhile.
    Rx<bool> isOrdering{false};

    // Loads the saved addresses and the payment methods, and resends the payment reports that
    // never reached the backend.
    void onInit() override;

    // Ok: the addresses (the first one is put in use); NoResult: refused (a red notice shows the
    // message); Error: no answer or one that does not decode. Without a token nothing is sent.
    QCoro::Task<Result<QList<MyAddress>>> getMyAddress();
    // Puts addresses()[index] in use; an address whose id is no integer is not taken.
    bool useAddress(int index);
    // Prefills the form's names, e-mail and phone from the signed-in profile.
    void setProfileData();
    // Send an order with the form, or with the saved address in use. Each returns once the
    // request is on its way; the answer is handled when it comes.
    void makeOrderNew();
    void makeOrderOld();
    QCoro::Task<> getPaymentList();
    // Reports a completed payment of method; response is a JSON object whose members keep the
    // order they were put in. Returns once the report is on its way.
    void makePayment(const QString &method, const Json &response);
    // The SSLCommerz page's last word: "success", "failed" or "cancel".
    QCoro::Task<> getCadList(QString result);

    // The report's "response" text: braces around "key: value" pairs in insertion order, texts
    // unquoted, reals with ".0" when whole, nested maps and lists in the same form.
    static QString responseText(const Json &value);
    // First and last name from a full name: the last word is the last name.
    static std::pair<QString, QString> splitName(const QString &fullName);

    void setSchedule(Schedule schedule);
    // Where the unsent payment reports are kept (a file readable by the user only).
    PendingPaymentReports &pendingReports() { return *m_pendingReports; }
    // Sends every kept report again; used at start and by the failure notice's "Retry".
    QCoro::Task<> resendPendingReports();

signals:
    // One back step (closes a showing notice first).
    void backRequested();
    // Close every page above the shell.
    void shellRequested();
    // An order is placed and not free: the checkout, while in front, opens the payment screen.
    void paymentScreenRequested();

private:
    QCoro::Task<> sendOrder(bool newAddress);
    QCoro::Task<> sendReport(QString id, QString method, QString response, bool backOnHeaders);
    void completeFreeOrder(bool newAddress, const QString &message);
    void paymentAccepted(const QString &message);
    // After the delay of an accepted purchase: the shell on the Dashboard tab, open on the list of
    // what was bought (dashboardList), with "Done".
    void showPurchaseDone(const QString &message, bool checkTokenAgain, int dashboardList);
    QCoro::Task<> refetchLearningLists();
    void schedule(std::chrono::milliseconds delay, std::function<void()> fn);
    void showFailed(const QString &message, std::function<void()> retry = {});

    Schedule m_schedule;
    std::unique_ptr<PendingPaymentReports> m_pendingReports;
    bool m_resending = false;
};
