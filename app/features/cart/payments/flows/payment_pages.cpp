/*
 * Supplies ready-made factories for the provider payment pages, so a flow can open a page without
 * knowing its widget class. Callbacks and texts given to a factory are passed on into the new
 * page. The Midtrans factory also gathers the cart's lines and the buyer's details from the shared
 * controllers, at the moment it is called and not when standard() runs. The pages are created
 * without a parent, so the caller has to place or delete them.
 */
#include "features/cart/payments/flows/payment_flows.h"

#include "core/obtain_controller.h"
#include "features/cart/controllers/payment_controller.h"
#include "features/cart/providers/instamojo/insta_mojo_payment.h"
#include "features/cart/providers/midtrans/mid_trans_payment_page.h"
#include "features/cart/providers/paypal/paypal_payment.h"
#include "features/cart/providers/sslcommerz/ssl_commerz.h"
#include "features/cart/providers/stripe/stripe_payment_screen.h"
#include "session/cart_controller.h"

PaymentPages PaymentPages::standard()
{
    PaymentPages pages;
    pages.stripe = [](OnPaid onSuccess, payments::Money amount, QString email) -> QWidget * {
        return new StripePaymentScreen(std::move(onSuccess), amount, std::move(email));
    };
    pages.paypal = [](std::function<void(QString)> onFinish, payments::Money amount) -> QWidget * {
        return new PaypalPayment(std::move(onFinish), amount);
    };
    pages.instamojo = [](OnPaid onSuccess, payments::Money amount, QString buyerName, QString email) -> QWidget * {
        return new InstaMojoPayment(std::move(onSuccess), amount, std::move(buyerName), std::move(email));
    };
    pages.midtrans = [](payments::Money amount, QString tracking,
                        std::function<QCoro::Task<>(QString, Json)> makePayment) -> QWidget * {
        QList<MidTransPaymentPage::Item> items;
        // A cart line without a course gives an empty title, and one without tracking an empty
        // text, so the number of items still equals the number of cart lines.
        for (const CartList &entry : obtainController<CartController>()->cartList())
            items.append({entry.course ? entry.course->title.value_or(QString()) : QString(),
                          payments::Money::fromReal(entry.price), entry.tracking.value_or(QString())});
        auto *payment = obtainController<PaymentController>();
        const MidTransPaymentPage::Buyer buyer{payment->firstName.value(), payment->lastName.value(),
                                               payment->email.value(),     payment->phone.value(),
                                               payment->address1.value(),  payment->city.value()};
        return new MidTransPaymentPage(amount, std::move(tracking), std::move(items), buyer, std::move(makePayment));
    };
    pages.sslcommerz = [](std::optional<QString> tracking, std::function<void(QString)> onResult) -> QWidget * {
        auto *page = new SslCommerz(std::move(tracking));
        // The page is both sender and context, so the connection ends with it. An empty onResult
        // is skipped because calling an empty std::function throws.
        QObject::connect(page, &SslCommerz::finished, page, [onResult](const QString &result) {
            if (onResult)
                onResult(result);
        });
        return page;
    };
    return pages;
}
