/*
 * Keeps the cart's observable fields in step with the backend's answers. A load replaces the list
 * and drops any coupon; total then stands until totalAmount() recounts it or an accepted coupon
 * overwrites it. Coupon and removal requests need a signed-in student, and each turns away a
 * second call while its first is still waiting.
 */
#include "session/cart_controller.h"

#include "services/endpoint.h"
#include "session/account_controller.h"
#include "core/notices/bottom_notice.h"
#include "core/obtain_controller.h"
#include "core/http/envelope.h"
#include "core/json/reader.h"
#include "services/remote_services.h"

#include <QScopeGuard>
#include <QtDebug>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Amounts are added in whole cents, rounded, so that 10.1 + 20.2 gives 30.3 and 19.99 is 1999.
qint64 toCents(double amount)
{
    // The product can fall just short of the whole cent: 19.99 * 100 gives 1998.9999..., which a
    // plain cast would cut to 1998.
    return std::llround(amount * 100);
}

double fromCents(qint64 cents)
{
    return double(cents) / 100;
}

} // namespace

CartController::CartController()
    : accountController(obtainController<AccountController>())
    , box(KeyValueStore::defaultStore())
{}

void CartController::onInit()
{
    // Not awaited: a QCoro task starts at once, so the old state is cleared here and the items
    // follow later.
    getCartList();
}

QString CartController::amountText(double value)
{
    return json::textOf(Json(value));
}

QCoro::Task<Result<QList<CartList>>> CartController::getCartList()
{
    isLoading.set(true);
    // Emptied before the request, so that neither old items nor a coupon granted for them stay
    // visible while the new list is on its way.
    cartList.set({});
    couponApplied.set(false);
    couponMessage.set(QString());

    Result<QList<CartList>> items = co_await RemoteServices::getCartList();
    cartList.set(items ? *items : QList<CartList>());
    if (!cartList.isEmpty())
        tracking.set(cartList.at(0).tracking.value_or(QString()));
    isLoading.set(false);
    co_return items;
}

QString CartController::totalAmount()
{
    qint64 cents = 0;
    // Needed for an empty cart: the loop then sets nothing and an earlier total would stay.
    total.set(0.0);
    for (const CartList &item : cartList) {
        cents += toCents(item.price);
        total.set(fromCents(cents));
    }
    return amountText(total());
}

QCoro::Task<Result<Json>> CartController::applyCoupon(std::optional<QString> code, double amount)
{
    if (!api::signedIn())
        co_return Result<Json>::error(u"a coupon needs a signed-in student"_s);
    if (m_applyingCoupon)
        co_return Result<Json>::noResult(0);
    // No co_await lies between the test and this line, so two quick calls cannot both pass. The
    // guard lives as long as the coroutine and clears the flag on every way out.
    m_applyingCoupon = true;
    const auto done = qScopeGuard([this] { m_applyingCoupon = false; });

    Result<Json> answer = co_await RemoteServices::couponApply(code.value_or(QString()), amount);
    if (answer.isNoResult() && !answer.message().isEmpty()) {
        bottom_notice::show(answer.message(), QString(), bottom_notice::redAccent);
        co_return answer;
    }
    if (!answer)
        co_return answer;

    const QString message = envelope::messageText(*answer, envelope::MessageRule::AnyValue);
    // Status 200 is not yet acceptance: "success" decides.
    if (!envelope::successIsTrue(*answer)) {
        couponApplied.set(false);
        couponMessage.set(message);
        bottom_notice::show(message, QString(), bottom_notice::redAccent);
        update();
        co_return Result<Json>::noResult(answer.status(), message);
    }

    couponApplied.set(true);
    // The total may carry thousands separators: "1,299.50" loses its comma, parses as 1299.5 and
    // is stored by way of 129950 cents.
    const auto discounted = answer->find("total");
    const std::optional<double> value =
        discounted == answer->end() ? std::nullopt : json::parseReal(json::textOf(*discounted).remove(u','));
    if (value)
        total.set(fromCents(toCents(*value)));
    else
        qWarning("Coupon: the accepted total is not a number, the total stays as it was");
    couponMessage.set(message);
    update();
    co_return answer;
}

void CartController::removeCoupon()
{
    couponApplied.set(false);
    couponMessage.set(QString());
    // Recounts from the prices, which replaces a discounted total.
    totalAmount();
}

QCoro::Task<Result<QString>> CartController::removeToCart(int id)
{
    if (!api::signedIn())
        co_return Result<QString>::error(u"removing from the cart needs a signed-in student"_s);
    if (m_removing)
        co_return Result<QString>::noResult(0);
    m_removing = true;
    isLoading.set(true);
    const auto done = qScopeGuard([this] {
        m_removing = false;
        isLoading.set(false);
    });

    Result<QString> removed = co_await RemoteServices::remoteCartRemove(id);
    // Only a success touches the cart; after a failure the items and the coupon stay.
    if (removed) {
        removeCoupon();
        cartList.set({});
    }
    co_return removed;
}
