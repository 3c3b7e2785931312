#pragma once

// The steps that leave a details page: for a tab of the shell, for the sign-in form, or for the
// Dashboard tab some time after a free enrolment.

#include "models/course/course_main.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class DashboardController;

namespace details {

// The entry of the page stack that holds widget, or null when it lies on none.
QWidget *pageOf(QWidget *widget);
// Whether page is the top entry of the application's root stack.
bool isInFront(const QWidget *page);

// Enrols in the free item through buyNow and, when that succeeded, leaves page for the Dashboard
// tab five seconds later (see leaveForDashboardLater). An item without id: nothing happens.
QCoro::Task<> enrolAndLeave(QPointer<QWidget> page, CourseMain item,
                            std::function<QCoro::Task<bool>(int id)> buyNow, DashboardController *dashboard);
// The stand-in for "no button": an empty widget of zero size.
QWidget *noButton();

// Leaves for the shell's Cart tab: back, select the tab, back once more (the second step closes
// a screen that lay between the shell and the details page).
void goToCart(DashboardController *dashboard);
// Sends a guest to the sign-in form that the Cart tab shows: back twice, then select the tab.
void goToSignIn(DashboardController *dashboard);
// Five seconds after a free enrolment in item: closes page and shows the Dashboard tab on the list
// that holds item, but only when page is still in front then; a student who went elsewhere is
// left where they are. The wait runs on the process's clock (core/time/clock.h).
void leaveForDashboardLater(QWidget *page, DashboardController *dashboard, const CourseMain &item);
inline constexpr int leaveDelayMs = 5000;
// Opens the Dashboard tab's list that holds item. The learning screens, which own that tab, put
// it in place; without them the tab opens on the list it showed last.
std::function<void(const CourseMain &item)> &enrolledListOpener();

} // namespace details
