/*
 * Builds the enrolled student's course screen from the shared MyCourseController and lays a busy
 * overlay over it. The constructor ties rebuilding to the loading flag and the course details, so
 * buildContent draws again when either changes, while the overlay is made once. The curriculum tab
 * raises and drops that overlay through two callbacks leading back here. On closing, the
 * destructor resets what the screen left behind in the controller.
 */
#include "features/learning/views/course_view/my_course_details_view.h"

#include "config/app_config.h"
#include "core/obtain_controller.h"
#include "features/catalogue/views/course_details_page.h"
#include "features/learning/controllers/my_course_controller.h"
#include "features/learning/controllers/my_course_details_tab_controller.h"
#include "features/learning/views/course_view/curriculum_widget.h"
#include "features/learning/views/course_view/questions_answer_widget.h"
#include "features/learning/views/downloads/files_widget.h"
#include "services/permissions_service.h"
#include "session/dashboard_controller.h"
#include "session/site_controller.h"
#include "ui/kit/sliver_app_bar_title_widget.h"
#include "ui/navigator.h"
#include "ui/kit/tap_area.h"
#include "ui/kit/themed_text.h"
#include "features/catalogue/views/details_tabs.h"
#include "features/catalogue/views/details_page.h"
#include "config/themes.h"
#include "ui/kit/styled_label.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtDebug>

using namespace Qt::StringLiterals;

namespace {

// Swallows clicks and keys while the screen's busy overlay is up.
class OverlayBarrier : public QWidget {
public:
    explicit OverlayBarrier(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"loaderOverlay"_s);
        setFocusPolicy(Qt::StrongFocus);
        auto *centre = new QVBoxLayout(this);
        centre->addWidget(defaultLoadingWidget(this), 0, Qt::AlignCenter);
    }

protected:
    // Accepting the event ends its journey here; an ignored mouse press would travel on to the
    // parent widget, the course screen.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void keyPressEvent(QKeyEvent *event) override { event->accept(); }
};

} // namespace

MyCourseDetailsView::MyCourseDetailsView(QWidget *parent)
    : DetailsPage(parent)
    , m_courses(obtainController<MyCourseController>())
    , m_dashboard(obtainController<DashboardController>())
    , m_overlay(new OverlayBarrier(this))
{
    setObjectName(u"myCourseDetailsView"_s);
    m_overlay->hide();
    // isLoading answers from the first of these and buildContent draws from the second, so both
    // have to trigger a rebuild.
    rebuildOn({&m_courses->isDetailsLoading, &m_courses->courseDetails});
    initCheckPermission();
}

MyCourseDetailsView::~MyCourseDetailsView()
{
    // The pointer is null if the controller went first, and then there is nothing to reset. The
    // question field fills itself from commentController, so a draft left there would turn up in
    // the next course.
    if (m_courses) {
        m_courses->commentController.set(QString());
        m_courses->selectedLessonId.set(0);
    }
}

void MyCourseDetailsView::showLoaderOverlay()
{
    // The overlay lies in no layout, so its size is set by hand. Raising it puts it above siblings
    // created after it, and taking the focus draws key presses away from the field or button that
    // had it.
    m_overlay->setGeometry(rect());
    m_overlay->show();
    m_overlay->raise();
    m_overlay->setFocus();
}

void MyCourseDetailsView::hideLoaderOverlay()
{
    m_overlay->hide();
}

bool MyCourseDetailsView::isLoaderOverlayShown() const
{
    // isVisible also depends on the ancestors: on a screen that is itself hidden this is false
    // even after showLoaderOverlay.
    return m_overlay->isVisible();
}

QCoro::Task<> MyCourseDetailsView::initCheckPermission()
{
    // No member is used after this wait, so the answer may arrive when the screen has already
    // closed.
    const bool granted = co_await PermissionsService().requestPermission({});
    // The PDF download asks again when it starts; here a refusal only goes to the log.
    if (!granted)
        qDebug("Error: ");
}

void MyCourseDetailsView::resizeEvent(QResizeEvent *event)
{
    DetailsPage::resizeEvent(event);
    m_overlay->setGeometry(rect());
}

void MyCourseDetailsView::prepareBuild()
{
    // Finds the one MyCourseController registered at its creation.
    obtainController<MyCourseDetailsTabController>();
}

bool MyCourseDetailsView::isLoading() const
{
    return m_courses && m_courses->isDetailsLoading();
}

DetailsScrollView *MyCourseDetailsView::buildContent(double heightUnit, double widthUnit)
{
    setLayoutDirection(app_config::stctrl()->mirrored() ? Qt::RightToLeft : Qt::LeftToRight);
    const CourseMain &course = m_courses->courseDetails();
    MyCourseDetailsTabController *tabs = m_courses->detailsTabController;

    // A course without a title shows none, never the word "null".
    QWidget *titleRow = collapsedTitleWithBack(course.title.value_or(QString()));

    // The bar and the pages below share one tabController, which keeps them in step. The pages
    // must stand in the order of these names: curriculum, files, questions.
    auto *tabBar = new DetailsTabBar(&tabs->tabs, tabs->tabController.get(),
                                     {u"myCurriculumTab"_s, u"myFilesTab"_s, u"myQuestionsTab"_s});
    tabBar->setObjectName(u"myCourseDetailsTabs"_s);
    QStackedWidget *views =
        tabViews(tabs->tabController.get(),
                 {curriculumWidget(m_courses, m_dashboard, heightUnit,
                                   {this, [this] { showLoaderOverlay(); }, [this] { hideLoaderOverlay(); }}),
                  filesWidget(m_courses), questionsAnswerWidget(m_courses, widthUnit)});

    return new DetailsScrollView(new SliverAppBarTitleWidget(titleRow),
                                 new CourseDetailsFlexilbleSpaceBar(course, heightUnit), tabBar, views);
}
