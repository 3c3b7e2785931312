#pragma once

// The payment controller against the fake backend, with a clock of the test's own: delayed steps
// wait in a list until the test runs them.

#include "unit/controllers/controller_fixture.h"
#include "core/storage/session_token.h"
#include "features/cart/controllers/payment_controller.h"
#include "core/obtain_controller.h"

#include <QPointer>

#include <chrono>
#include <functional>

class ManualClock {
public:
    struct Pending {
        std::chrono::milliseconds delay;
        QPointer<QObject> context;
        std::function<void()> fn;
    };

    void install(PaymentController *controller)
    {
        controller->setSchedule([this](std::chrono::milliseconds delay, QObject *context, std::function<void()> fn) {
            m_pending.append({delay, context, std::move(fn)});
        });
    }

    QList<std::chrono::milliseconds> delays() const
    {
        QList<std::chrono::milliseconds> out;
        for (const Pending &p : m_pending)
            out << p.delay;
        return out;
    }

    // Runs every step that is due, in the order they were scheduled.
    void runAll()
    {
        const QList<Pending> due = std::exchange(m_pending, {});
        for (const Pending &p : due) {
            if (p.context)
                p.fn();
        }
    }

private:
    QList<Pending> m_pending;
};

// Counts the navigation the controller asks of the screens.
struct NavigationLog {
    int backs = 0;
    int shells = 0;
    int paymentScreens = 0;

    void watch(PaymentController *controller, QObject *context)
    {
        QObject::connect(controller, &PaymentController::backRequested, context, [this] { ++backs; });
        QObject::connect(controller, &PaymentController::shellRequested, context, [this] { ++shells; });
        QObject::connect(controller, &PaymentController::paymentScreenRequested, context,
                         [this] { ++paymentScreens; });
    }
};

class PaymentFixture : public ControllerFixture {
public:
    // Signs the student in, makes the controllers as the cart tab does and lets their first
    // loads end; the request log starts empty.
    PaymentController *signedInPaymentController(const QString &email = QString::fromLatin1(fake::studentEmail))
    {
        SessionToken::write(tokenFor(email));
        bindControllers();
        auto *payment = obtainController<PaymentController>();
        settle();
        backend().clearRequests();
        return payment;
    }

    QString tokenFor(const QString &email) { return issueToken(email); }

    int countOf(const QString &path) const { return requestCount(path); }
};
