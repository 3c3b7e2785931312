/*
 * Sends the add-to-cart and free-enrolment requests for the controllers, letting one of each run
 * at a time per flag. The caller owns the flag and passes it by reference; it is set before the
 * request and cleared by a scope guard on every exit. Both waits are tied to the owner's lifetime.
 */
#include "features/catalogue/controllers/item_requests.h"

#include "core/async/while_alive.h"
#include "core/http/result.h"
#include "core/obtain_controller.h"
#include "features/catalogue/controllers/open_item.h"
#include "services/catalogue_api.h"
#include "session/cart_controller.h"

#include <QPointer>
#include <QScopeGuard>
#include <QtDebug>

namespace catalogue {

QCoro::Task<QString> addOpenItemToCart(QObject *owner, Rx<int> &id, const Rx<CourseMain> &details,
                                       std::function<void()> reloadDetails, const KeyValueStore &box,
                                       bool &inFlight)
{
    if (inFlight)
        co_return QString();
    inFlight = true;
    // inFlight belongs to the owner, so the guard may write to it only while the owner still
    // exists.
    const auto done = qScopeGuard([alive = QPointer<QObject>(owner), &inFlight] {
        if (alive)
            inFlight = false;
    });

    CartController *cart = obtainController<CartController>();
    const Result<QString> message =
        co_await async::whileAlive(owner, catalogue_api::addToCart(id()));
    if (!message) {
        if (message.isError())
            qWarning("Add to cart: %s", qPrintable(message.message()));
        co_return addToCartRefused;
    }
    cart->getCartList();
    // The id must be set before reloadDetails, which loads whatever id then holds. Details without
    // a usable id leave it unchanged.
    if (const std::optional<qint64> loaded = idOf(details()))
        id.set(int(*loaded));
    reloadDetails();
    co_return *message;
}

QCoro::Task<std::optional<Json>> enrolFree(QObject *owner, qint64 id, const KeyValueStore &box,
                                           bool &inFlight)
{
    if (inFlight)
        co_return std::nullopt;
    inFlight = true;
    const auto done = qScopeGuard([alive = QPointer<QObject>(owner), &inFlight] {
        if (alive)
            inFlight = false;
    });

    // Built before the co_await: GCC 12 rejects a braced JSON literal inside an awaited call.
    Json body = Json::object();
    body["id"] = id;
    Result<Json> answer =
        co_await async::whileAlive(owner, catalogue_api::buyNow(body));
    // Only an error is logged. Any answer without a value, error or not, reaches the caller as
    // nothing.
    if (answer.isError())
        qWarning("Free enrolment: %s", qPrintable(answer.message()));
    co_return std::move(answer).toOptional();
}

} // namespace catalogue
