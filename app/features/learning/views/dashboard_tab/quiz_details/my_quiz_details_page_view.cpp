/*
 * Builds the quiz details screen from the values of QuizController and rebuilds it when the
 * loading flag, the details or the attempts change. The tab controller is obtained in
 * prepareBuild() and then handed to the tab bar and the stacked views in buildContent(), so both
 * follow one selection.
 */
#include "features/learning/views/dashboard_tab/quiz_details/my_quiz_details_page_view.h"

#include "core/obtain_controller.h"
#include "features/catalogue/views/course_details_page.h"
#include "features/learning/views/dashboard_tab/quiz_details/question_answer_widget.h"
#include "features/learning/views/dashboard_tab/quiz_details/quiz_details_widget.h"
#include "features/learning/views/dashboard_tab/quiz_details/results_widget.h"
#include "features/quiz/controllers/quiz_controller.h"
#include "ui/kit/sliver_app_bar_title_widget.h"
#include "ui/kit/themed_text.h"
#include "features/catalogue/controllers/details_tabs_controller.h"
#include "features/catalogue/views/details_tabs.h"
#include "features/catalogue/views/details_page.h"
#include "config/themes.h"
#include "ui/kit/styled_label.h"

#include <QStackedWidget>

using namespace Qt::StringLiterals;

void MyQuizDetailsTabController::onInit()
{
    DetailsTabsController::onInit();
    // The order must match the Tab enum (0, 1, 2) and the order of the object names and views in
    // buildContent().
    buildTabs({u"Instruction"_s, u"Results"_s, u"Q/A"_s});
}

MyQuizDetailsPageView::MyQuizDetailsPageView(QWidget *parent)
    : DetailsPage(parent)
    , m_quiz(obtainController<QuizController>())
{
    setObjectName(u"myQuizDetailsPageView"_s);
    rebuildOn({&m_quiz->isDetailsLoading, &m_quiz->quizDetails, &m_quiz->myQuizResults});
}

void MyQuizDetailsPageView::prepareBuild()
{
    // The page scope ties the tab controller to this page object, so two open pages don't share a
    // selected tab. The pointer is null until this has run.
    m_tabs = obtainController<MyQuizDetailsTabController>(Locator::Scope::page(this));
}

bool MyQuizDetailsPageView::isLoading() const
{
    return m_quiz->isDetailsLoading();
}

DetailsScrollView *MyQuizDetailsPageView::buildContent(double heightUnit, double widthUnit)
{
    const CourseMain &item = m_quiz->quizDetails();
    StyledLabel *title = collapsedTitle(item.title.value_or(QString()));

    auto *tabBar = new DetailsTabBar(m_tabs, {u"instructionTab"_s, u"resultsTab"_s, u"questionsTab"_s});
    tabBar->setObjectName(u"quizDetailsTabs"_s);
    // The views are matched to the tabs by position, so a new tab needs an entry here, in the tab
    // bar's names and in onInit().
    QStackedWidget *views = tabViews(m_tabs, {quizDetailsWidget(m_quiz, heightUnit, widthUnit),
                                              resultsWidget(m_quiz), questionAnswerWidget(m_quiz, widthUnit)});
    return new DetailsScrollView(new SliverAppBarTitleWidget(title),
                                 new CourseDetailsFlexilbleSpaceBar(item, heightUnit), tabBar, views);
}
