#include "features/catalogue/controllers/open_item.h"

#include "core/json/reader.h"
#include "session/cart_controller.h"
#include "session/dashboard_controller.h"

#include <QtDebug>

#include <algorithm>

namespace catalogue {

namespace {

bool cartHolds(const QList<CartList> &items, qint64 id)
{
    const QString idText = QString::number(id);
    // Compared as text: a course id sent as a JSON string of digits matches the number.
    return std::any_of(items.cbegin(), items.cend(), [&](const CartList &item) {
        return item.courseId && json::textOf(*item.courseId) == idText;
    });
}

bool enrolledIn(const QList<Enroll> &enrolls, const std::optional<int> &student)
{
    // A guest has no id and matches nothing.
    if (!student)
        return false;
    return std::any_of(enrolls.cbegin(), enrolls.cend(),
                       [&](const Enroll &enroll) { return enroll.userId == qint64(*student); });
}

} // namespace

std::optional<qint64> idOf(const CourseMain &details)
{
    return details.id ? json::parseInteger(json::textOf(*details.id)) : std::nullopt;
}

QCoro::Task<std::optional<CourseMain>> loadOpenItem(OpenItem item, qint64 id, DetailsRequest request,
                                                    CartController *cart,
                                                    const DashboardController *dashboard)
{
    item.loading.set(true);
    Result<CourseMain> details = co_await request(id);
    if (details.isError())
        qWarning("Details of %lld: %s", id, qPrintable(details.message()));

    item.inCart.set(false);
    const Result<QList<CartList>> cartItems = co_await cart->getCartList();
    // The cart must not decide whether the details load failed.
    if (cartItems.isError())
        qWarning("Details of %lld: the cart did not load: %s", id, qPrintable(cartItems.message()));
    if (cartItems && cartHolds(*cartItems, id))
        item.inCart.set(true);

    if (details && details->enrolls)
        item.enrolled.set(enrolledIn(*details->enrolls, dashboard->profileData.id));

    // A failed load shows the empty record, never the item opened before.
    const bool failed = details.isError();
    item.details.set(details ? std::move(details).value() : CourseMain());
    item.loading.set(false);
    if (failed)
        co_return std::nullopt;
    co_return item.details();
}

} // namespace catalogue
