/*
 * Shows the student's classes as cards by turning the state of two shared controllers into one of
 * the page's views. The class controller supplies the list and its loading flag, the tab
 * controller the search; a change in either runs render(), which chooses the view afresh. Taps and
 * refreshes go the other way, as values set and loads started on the class controller, and their
 * results return through the same observers.
 */
#include "features/learning/views/dashboard_tab/my_class_view.h"

#include "core/i18n/translations.h"
#include "core/obtain_controller.h"
#include "features/catalogue/controllers/class_controller.h"
#include "features/learning/controllers/course_class_quiz_tab_controller.h"
#include "ui/kit/single_item_card_widget.h"
#include "ui/kit/styled_label.h"

using namespace Qt::StringLiterals;

namespace {

// Serves both grids, since this page does not override searchRowHeight().
constexpr int rowHeight = 200;

} // namespace

MyClassView::MyClassView(QWidget *parent)
    : DashboardListPage(u"myClass"_s, rowHeight, parent)
    , m_classes(obtainController<ClassController>())
    , m_tab(obtainController<CourseClassQuizTabController>())
{
    // The title is shared with the catalogue's all-classes page: this page always names its own.
    m_classes->classTitle.set(i18n::translated(u"My Class"_s));
    observe(this, {&m_classes->classTitle}, [this] { title()->setText(m_classes->classTitle()); });
    title()->setText(m_classes->classTitle());
    // Setting the title reaches the label through the observer above; render() is needed as well,
    // because the empty and no-result texts are translated there.
    observe(this, {&i18n::map()}, [this] {
        m_classes->classTitle.set(i18n::translated(u"My Class"_s));
        render();
    });
    observe(this, {&m_classes->isLoading, &m_classes->myClassList, &m_tab->isClassSearching, &m_tab->searchedClasses},
            [this] { render(); });
    render();
}

void MyClassView::showEvent(QShowEvent *event)
{
    DashboardListPage::showEvent(event);
    m_classes->classTitle.set(i18n::translated(u"My Class"_s));
}

// The order of the tests matters: loading hides whatever the list holds, and an empty list shows
// the empty text even during a search. With 5 classes, a search with 2 hits shows 2 cards, one
// with no hits the no-result text, and no search all 5.
void MyClassView::render()
{
    const QString nothing = i18n::translated(u"No Class found"_s);
    if (m_classes->isLoading()) {
        showSpinner();
    } else if (m_classes->myClassList.isEmpty()) {
        showEmpty(nothing);
    } else if (m_tab->isClassSearching() && !m_tab->searchedClasses.isEmpty()) {
        // The lambda keeps its own copy, so a card made later matches the count given here even if
        // the controller's list has changed.
        const QList<MyClassModel> shown = m_tab->searchedClasses();
        showSearchResults(int(shown.size()), [this, shown](int index) { return card(shown.at(index)); });
    } else if (m_tab->isClassSearching()) {
        showNoResult(nothing);
    } else {
        const QList<MyClassModel> shown = m_classes->myClassList();
        showWholeList(int(shown.size()), [this, shown](int index) { return card(shown.at(index)); });
    }
}

QWidget *MyClassView::card(const MyClassModel &entry)
{
    // Copied because the tap comes long after the entry reference has gone. The same function goes
    // to the card for the mouse and to the frame for the keyboard.
    const int id = entry.id;
    const auto open = [this, id] { openClass(id); };
    auto *card = new SingleItemCardWidget(false, entry.image, entry.title, entry.assignedInstructor, open,
                                          entry.price, entry.discountPrice);
    card->setObjectName(u"myClassCard"_s);
    return new CardFrame(card, open);
}

void MyClassView::refresh()
{
    // Without this check a pull during a load would empty the list and start a second load.
    if (m_classes->isLoading())
        return;
    m_classes->myClassList.set({});
    m_classes->classTitle.set(i18n::translated(u"My Class"_s));
    m_classes->isFiltered.set(false);
    m_classes->fetchAllMyClass();
}

void MyClassView::openClass(int id)
{
    // Has to come before getClassDetails(), which is given no id of its own.
    m_classes->classId.set(id);
    // The details screen shows its spinner until the load is over.
    m_classes->getClassDetails();
    dashboard_screens::push(dashboard_screens::myClassDetailsPage());
}
