/*
 * Shows one class as a collapsing header over three tabs, drawn from the state held by
 * ClassController. The page registers the loading flag and the details as reasons to rebuild.
 * prepareBuild must run before buildContent, since the tab and dashboard controllers are null
 * until then and are handed on to the tabs. Joining a meeting runs apart from building: signals of
 * the join controller push the meeting pages.
 */
#include "features/learning/views/classes/my_class_details_page.h"

#include "core/obtain_controller.h"
#include "core/storage/key_value_store.h"
#include "features/catalogue/controllers/class_controller.h"
#include "features/catalogue/views/class_details_page.h"
#include "features/catalogue/views/class_instructor_tab.h"
#include "features/catalogue/views/course_details_page.h"
#include "features/catalogue/views/review_widget.h"
#include "features/learning/controllers/live_class_controller.h"
#include "features/learning/views/classes/schedule_widget.h"
#include "features/learning/views/meetings/jitsi_meet_class.h"
#include "features/learning/views/meetings/meeting_pages.h"
#include "session/dashboard_controller.h"
#include "ui/kit/sliver_app_bar_title_widget.h"
#include "ui/navigator.h"
#include "ui/kit/themed_text.h"
#include "features/catalogue/views/details_tabs.h"
#include "features/catalogue/views/details_page.h"
#include "config/themes.h"
#include "ui/kit/styled_label.h"

#include <QStackedWidget>

using namespace Qt::StringLiterals;

MyClassDetailsPage::MyClassDetailsPage(QWidget *parent)
    : DetailsPage(parent)
    , box(KeyValueStore::defaultStore())
    , m_classes(obtainController<ClassController>())
    , m_joins(obtainController<LiveClassController>(Locator::Scope::page(this)))
{
    setObjectName(u"myClassDetailsPage"_s);
    // The result is not stored here; m_dashboard stays null until prepareBuild.
    obtainController<DashboardController>();
    rebuildOn({&m_classes->isClassLoading, &m_classes->classDetails});

    // The meeting pages open over this page.
    const auto push = [](QWidget *page) {
        if (Navigator *navigator = Navigator::instance())
            navigator->push(page);
    };
    // With this page as the context, the connections end when it is destroyed, even if the
    // controller lives longer.
    connect(m_joins, &LiveClassController::zoomWebClientRequested, this,
            [push](const QString &url) { push(new ZoomLaunchMeeting(url)); });
    connect(m_joins, &LiveClassController::bigBlueButtonRequested, this,
            [push](const std::optional<QString> &url) { push(new BigBlueButtonTest(url)); });
    connect(m_joins, &LiveClassController::jitsiMeetingRequested, this,
            [push](const QString &meetingId, const QString &topic, const QString &userName,
                   const QString &userEmail) {
                push(new JitsiMeetClass(meetingId, topic, userName, userEmail));
            });
}

MyClassDetailsPage *MyClassDetailsPage::open(int classId)
{
    ClassController *classes = obtainController<ClassController>();
    // getClassDetails takes no id, so the class has to be set before the call.
    classes->classId.set(classId);
    classes->getClassDetails();
    auto *page = new MyClassDetailsPage;
    if (Navigator *navigator = Navigator::instance())
        navigator->push(page);
    // Without a navigator the page is still returned, but it is not shown and has no parent.
    return page;
}

// Fetches the controllers again for the build. m_joins is left out on purpose of the connections:
// the constructor tied the signals to that one instance, and another would open no pages.
void MyClassDetailsPage::prepareBuild()
{
    m_classes = obtainController<ClassController>();
    m_dashboard = obtainController<DashboardController>();
    m_tabs = obtainController<ClassDetailsTabController>(Locator::Scope::page(this));
}

bool MyClassDetailsPage::isLoading() const
{
    return m_classes->isClassLoading();
}

DetailsScrollView *MyClassDetailsPage::buildContent(double heightUnit, double widthUnit)
{
    // The parameters hide the members of the same name, hence this->.
    this->heightUnit = heightUnit;
    this->widthUnit = widthUnit;
    const CourseMain &item = m_classes->classDetails();
    StyledLabel *title = collapsedTitle(item.title.value_or(QString()));

    // The bar and the views share m_tabs and are matched by position, so both lists must keep the
    // same order: schedule, instructor, reviews.
    auto *tabBar = new DetailsTabBar(m_tabs, {u"scheduleTab"_s, u"instructorTab"_s, u"reviewsTab"_s});
    tabBar->setObjectName(u"myClassDetailsTabs"_s);
    // m_clock is passed on at each build and setClock does not rebuild, so a clock set afterwards
    // takes effect with the next build.
    QStackedWidget *views =
        tabViews(m_tabs, {my_class::scheduleWidget(m_classes, m_dashboard, box, m_joins, m_clock),
                          instructorWidget(m_classes, widthUnit),
                          reviewWidget(m_classes, m_dashboard, box, heightUnit, widthUnit)});

    return new DetailsScrollView(new SliverAppBarTitleWidget(title),
                                 new CourseDetailsFlexilbleSpaceBar(item, heightUnit), tabBar, views);
}
