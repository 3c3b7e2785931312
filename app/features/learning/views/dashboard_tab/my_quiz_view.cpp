/*
 * Shows the student's quizzes as a list driven by values held in two controllers, so the view
 * keeps no copy of its own. When an observed value changes, render() picks one display from the
 * loading flag, the full list and the search state. A tapped card goes through openQuiz(), which
 * sets the quiz id before the details load starts and the details screen is pushed.
 */
#include "features/learning/views/dashboard_tab/my_quiz_view.h"

#include "core/i18n/translations.h"
#include "core/obtain_controller.h"
#include "features/learning/controllers/course_class_quiz_tab_controller.h"
#include "features/learning/views/dashboard_tab/quiz_details/my_quiz_details_page_view.h"
#include "features/quiz/controllers/quiz_controller.h"
#include "ui/kit/single_item_card_widget.h"
#include "ui/kit/styled_label.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int rowHeight = 200;

} // namespace

MyQuizView::MyQuizView(QWidget *parent)
    : DashboardListPage(u"myQuiz"_s, rowHeight, parent)
    , m_quizzes(obtainController<QuizController>())
    , m_tab(obtainController<CourseClassQuizTabController>())
{
    m_quizzes->pageTitle.set(i18n::translated(u"My Quiz"_s));
    observe(this, {&m_quizzes->pageTitle}, [this] { title()->setText(m_quizzes->pageTitle()); });
    title()->setText(m_quizzes->pageTitle());
    // A language change has to rename the title as well as render again, because both the title
    // and the list texts are translated once, when they are set.
    observe(this, {&i18n::map()}, [this] {
        m_quizzes->pageTitle.set(i18n::translated(u"My Quiz"_s));
        render();
    });
    observe(this, {&m_quizzes->isLoading, &m_quizzes->myQuizzes, &m_tab->isQuizSearching, &m_tab->searchedQuizzes},
            [this] { render(); });
    render();
}

void MyQuizView::showEvent(QShowEvent *event)
{
    DashboardListPage::showEvent(event);
    m_quizzes->pageTitle.set(i18n::translated(u"My Quiz"_s));
}

void MyQuizView::render()
{
    const QString nothing = i18n::translated(u"No Quiz found"_s);
    // The order of the tests matters: loading hides everything else, and an empty full list shows
    // the empty text even if a search has results.
    if (m_quizzes->isLoading()) {
        showSpinner();
    } else if (m_quizzes->myQuizzes.isEmpty()) {
        showEmpty(nothing);
    } else if (m_tab->isQuizSearching() && !m_tab->searchedQuizzes.isEmpty()) {
        // The list is copied into the callback, so an index stays valid if the controller's list
        // is replaced later.
        const QList<MyQuizModel> shown = m_tab->searchedQuizzes();
        showSearchResults(int(shown.size()), [this, shown](int index) { return card(shown.at(index)); });
    } else if (m_tab->isQuizSearching()) {
        showNoResult(nothing);
    } else {
        const QList<MyQuizModel> shown = m_quizzes->myQuizzes();
        showWholeList(int(shown.size()), [this, shown](int index) { return card(shown.at(index)); });
    }
}

QWidget *MyQuizView::card(const MyQuizModel &entry)
{
    // The id is captured by value because entry is only a reference and the tap comes later.
    const int id = entry.id;
    const auto open = [this, id] { openQuiz(id); };
    auto *card = new SingleItemCardWidget(false, entry.image, entry.title, entry.assignedInstructor, open,
                                          entry.price, entry.discountPrice);
    card->setObjectName(u"myQuizCard"_s);
    return new CardFrame(card, open);
}

void MyQuizView::refresh()
{
    // Without this check a second refresh would empty the list under a running load.
    if (m_quizzes->isLoading())
        return;
    m_quizzes->myQuizzes.set({});
    m_quizzes->pageTitle.set(i18n::translated(u"My Quiz"_s));
    m_quizzes->fetchAllMyQuiz();
}

void MyQuizView::openQuiz(int id)
{
    m_quizzes->courseId.set(id);
    // The details screen shows its spinner until the details and the attempts are in.
    m_quizzes->getMyQuizDetails();
    dashboard_screens::push(new MyQuizDetailsPageView);
}
