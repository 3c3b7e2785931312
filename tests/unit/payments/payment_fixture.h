#pragma once

// Payment pages against the in-process fake backend and its stand-ins of the payment services,
// over real HTTP, in a window with the application's navigator and notices. Web views come from
// the real web-view plug-in.

#include "features/cart/payments/payment_web_view.h"
#include "features/cart/views/payment_screen.h"
#include "plugins/registration.h"
#include "unit/shell/shell_fixture.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The payment controller's fields as the screen reads them, and what was reported.
struct FakePaymentController {
    Rx<QString> amount{u"1500.0"_s};
    Rx<QString> addressTrackingId{u"TRK-7"_s};
    Rx<QString> email{u"student@marvessa.test"_s};
    Rx<QString> firstName{u"Ann Marie"_s};
    Rx<QString> lastName{u"Smith"_s};
    RxList<PaymentListModel> paymentList;
    Rx<bool> paymentListLoading{false};
    Rx<QString> selectedMethod;
    QList<QPair<QString, QByteArray>> reports;
    QStringList cadResults;

    PaymentScreenModel model()
    {
        PaymentScreenModel m;
        m.amount = &amount;
        m.addressTrackingId = &addressTrackingId;
        m.email = &email;
        m.firstName = &firstName;
        m.lastName = &lastName;
        m.paymentList = &paymentList;
        m.paymentListLoading = &paymentListLoading;
        m.selectedMethod = &selectedMethod;
        m.makePayment = [this](QString method, Json response) -> QCoro::Task<> {
            reports.append({method, QByteArray::fromStdString(response.dump())});
            co_return;
        };
        m.getCadList = [this](QString result) -> QCoro::Task<> {
            cadResults.append(result);
            co_return;
        };
        return m;
    }

    void offer(const QStringList &methods)
    {
        QList<PaymentListModel> list;
        for (const QString &method : methods)
            list.append(PaymentListModel{method, u"http://127.0.0.1:1/none.png"_s});
        paymentList.set(list);
        if (!list.isEmpty())
            selectedMethod.set(methods.first());
    }
};

class PaymentFixture {
public:
    void start()
    {
        m_shell.start();
        static bool registered = false;
        if (!std::exchange(registered, true)) {
            engine::PluginRegistrar registrar("web_view");
            WebViewPluginRegisterWithRegistrar(&registrar);
        }
    }

    void reset()
    {
        m_shell.reset();
        // The shell's place: the back step never closes the last page.
        auto *base = new QWidget;
        base->setObjectName(QStringLiteral("basePage"));
        m_shell.navigator()->push(base);
    }

    // Waits until the window's top page is page (or no longer is, with false).
    bool waitForTop(QWidget *page, bool onTop = true, int ms = 10000)
    {
        return QTest::qWaitFor(
            [&] { return (m_shell.navigator()->rootStack()->top() == page) == onTop; }, ms);
    }

    // The first payment web view inside root.
    PaymentWebView *webViewIn(QWidget *root)
    {
        PaymentWebView *view = nullptr;
        (void)QTest::qWaitFor([&] { return (view = root->findChild<PaymentWebView *>()) != nullptr; }, 10000);
        return view;
    }

    // Runs script in view once a page whose path contains pathPart has loaded.
    bool runWhenLoaded(PaymentWebView *webView, const QString &pathPart, const QString &script)
    {
        QPointer<PaymentWebView> view(webView);
        if (!QTest::qWaitFor([&] { return !view || view->url().path().contains(pathPart); }, 20000) || !view)
            return false;
        bool ready = false;
        for (int i = 0; i < 100 && !ready; ++i) {
            QVariant state;
            if (!view)
                return false;
            view->runJavaScript(QStringLiteral("document.readyState"), [&](const QVariant &v) { state = v; });
            (void)QTest::qWaitFor([&] { return state.isValid() || !view; }, 2000);
            ready = state.toString() == u"complete";
            if (!ready)
                QTest::qWait(100);
        }
        if (view)
            view->runJavaScript(script);
        return ready && view;
    }

    // Keeps a picture of the window when PAYMENT_SCREENSHOTS names a folder.
    void screenshot(const QString &name)
    {
        support::screenshot(m_shell.window(), "PAYMENT_SCREENSHOTS", name, 400);
    }

    ShellFixture &shell() { return m_shell; }
    Navigator *navigator() const { return m_shell.navigator(); }
    fake::FakeBackend &backend() { return m_shell.backend(); }
    // Every notice the window showed since reset().
    RecordedNotices &notices() { return m_shell.recordedNotices(); }

    std::optional<fake::RecordedRequest> lastRequestTo(const QString &path) const
    {
        return m_shell.lastRequestTo(path);
    }
    QList<fake::RecordedRequest> requestsTo(const QString &path) const { return m_shell.requestsTo(path); }

private:
    ShellFixture m_shell;
};
