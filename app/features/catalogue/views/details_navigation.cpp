/*
 * Finds a widget's place in the page stack and walks the navigator's stack to move a student to a
 * shell tab. The tab moves pair back or pop steps with two updates of the dashboard, first its tab
 * controller and then its tab index. A free enrolment awaits the purchase and, on success, starts
 * a timed departure that checks the page and the dashboard again when it fires.
 */
#include "features/catalogue/views/details_navigation.h"

#include "core/time/clock.h"
#include "features/catalogue/controllers/open_item.h"
#include "session/dashboard_controller.h"
#include "ui/navigator.h"

namespace details {

QWidget *pageOf(QWidget *widget)
{
    // The test looks at the parent, so the result is the nearest stack's direct child, which can
    // be widget itself.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<PageStack *>(w->parentWidget()))
            return w;
    }
    return nullptr;
}

bool isInFront(const QWidget *page)
{
    const Navigator *navigator = Navigator::instance();
    return page && navigator && navigator->rootStack()->top() == page;
}

void goToCart(DashboardController *dashboard)
{
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return;
    navigator->back();
    dashboard->tabController.set(DashboardController::CartTab);
    dashboard->changeTabIndex(DashboardController::CartTab);
    navigator->back();
}

void goToSignIn(DashboardController *dashboard)
{
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return;
    navigator->back();
    navigator->back();
    dashboard->tabController.set(DashboardController::CartTab);
    dashboard->changeTabIndex(DashboardController::CartTab);
}

std::function<void(const CourseMain &item)> &enrolledListOpener()
{
    // Created on the first call and empty until someone assigns it, hence the check before the
    // opener is called.
    static std::function<void(const CourseMain &)> opener;
    return opener;
}

void leaveForDashboardLater(QWidget *page, DashboardController *dashboard, const CourseMain &item)
{
    if (!page)
        return;
    // The page is the wait's context: a page that is gone cancels the step.
    timing::singleShot(std::chrono::milliseconds(leaveDelayMs), page,
                       [page, dash = QPointer<DashboardController>(dashboard), item] {
        if (!isInFront(page) || !dash)
            return;
        // Not the back step: a notice showing by then must not keep the page open.
        Navigator::instance()->pop();
        dash->tabController.set(DashboardController::DashboardTab);
        dash->changeTabIndex(DashboardController::DashboardTab);
        if (enrolledListOpener())
            enrolledListOpener()(item);
    });
}

QCoro::Task<> enrolAndLeave(QPointer<QWidget> page, CourseMain item,
                            std::function<QCoro::Task<bool>(int id)> buyNow, DashboardController *dashboard)
{
    const std::optional<qint64> id = catalogue::idOf(item);
    if (!id)
        co_return;
    // Held in a local: GCC 12 mishandles the temporary of a call through std::function that is
    // awaited in place.
    QCoro::Task<bool> enrolment = buyNow(int(*id));
    // The page may have closed during the wait. Its QPointer is then null and
    // leaveForDashboardLater returns at once.
    if (co_await std::move(enrolment))
        leaveForDashboardLater(page, dashboard, item);
}

QWidget *noButton()
{
    auto *nothing = new QWidget;
    nothing->setFixedSize(0, 0);
    return nothing;
}

} // namespace details
