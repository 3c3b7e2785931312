/*
 * Fills the details page of a live class from ClassController::classDetails. The constructor names
 * the two values whose change rebuilds the page, and prepareBuild fetches the dashboard and tab
 * controllers that buildContent hands on, so it has to run first. The tab labels, the bar's object
 * names and the tab views are three parallel lists in the order schedule, instructor, reviews: a
 * tab that is added or moved must change in all three.
 */
#include "features/catalogue/views/class_details_page.h"

#include "config/main_globals.h"
#include "ui/kit/themed_text.h"
#include "features/catalogue/controllers/details_tabs_controller.h"
#include "features/catalogue/views/details_tabs.h"
#include "features/catalogue/views/details_page.h"
#include "features/catalogue/controllers/class_controller.h"
#include "session/dashboard_controller.h"
#include "core/obtain_controller.h"
#include "core/storage/key_value_store.h"
#include "ui/kit/sliver_app_bar_title_widget.h"
#include "features/catalogue/views/class_instructor_tab.h"
#include "features/catalogue/views/class_schedule_tab.h"
#include "features/catalogue/views/course_details_page.h"
#include "features/catalogue/views/review_widget.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QStackedWidget>

using namespace Qt::StringLiterals;

void ClassDetailsTabController::onInit()
{
    DetailsTabsController::onInit();
    buildTabs({u"Schedule"_s, u"Instructor"_s, u"Reviews"_s});
}

ClassDetailsPage::ClassDetailsPage(QWidget *parent)
    : DetailsPage(parent)
    , m_classes(obtainController<ClassController>())
    , m_box(KeyValueStore::defaultStore())
{
    setObjectName(u"classDetailsPage"_s);
    rebuildOn({&m_classes->isClassLoading, &m_classes->classDetails});
}

void ClassDetailsPage::prepareBuild()
{
    m_dashboard = obtainController<DashboardController>();
    // Obtained in this page's scope, unlike the class and dashboard controllers, which are
    // obtained without one.
    m_tabs = obtainController<ClassDetailsTabController>(Locator::Scope::page(this));
}

bool ClassDetailsPage::isLoading() const
{
    return m_classes->isClassLoading();
}

DetailsScrollView *ClassDetailsPage::buildContent(double heightUnit, double widthUnit)
{
    // A reference into the controller's current value, used only while the content is being built;
    // a missing title shows as "N/A".
    const CourseMain &item = m_classes->classDetails();
    StyledLabel *title = collapsedTitle(item.title.value_or(u"N/A"_s));

    auto *tabBar = new DetailsTabBar(m_tabs, {u"scheduleTab"_s, u"instructorTab"_s, u"reviewsTab"_s});
    tabBar->setObjectName(u"classDetailsTabs"_s);
    QStackedWidget *views = tabViews(m_tabs, {scheduleWidget(m_classes, m_dashboard, heightUnit, widthUnit),
                                              instructorWidget(m_classes, widthUnit),
                                              reviewWidget(m_classes, heightUnit, widthUnit, m_box)});

    return new DetailsScrollView(new SliverAppBarTitleWidget(title),
                                 new CourseDetailsFlexilbleSpaceBar(item, heightUnit), tabBar, views);
}
