/*
 * Lays out a searchable list screen and fills its grid from a list that the subclass supplies. A
 * change of the search text stores the matches, runs the subclass's build and then renderItems,
 * which chooses between spinner and cards. The constructor runs neither build nor renderItems, so
 * the subclass has to start the first showing itself.
 */
#include "features/catalogue/views/searchable_grid_view.h"

#include "ui/kit/connection_checker_widget.h"
#include "ui/kit/app_bar_widget.h"
#include "ui/kit/custom_text.h"
#include "ui/kit/refresh_scroll_area.h"
#include "ui/kit/card_grid.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The values are page indices of m_area, so they must keep the order in which the constructor adds
// the pages.
enum Area { Loading, Items };

} // namespace

SearchableGridView::SearchableGridView(const QString &name, bool showFilterBtn, int itemHeight,
                                       QWidget *parent)
    : QWidget(parent)
    , m_appBar(new AppBarWidget(AppBarOptions{.showSearch = true,
                                              .showBack = true,
                                              .showFilterBtn = showFilterBtn,
                                              .onChanged = [this](const QString &text) { onSearchTextChanged(text); }}))
    , m_title(CustomText::Texth1(QString()))
    , m_titleRow(new QHBoxLayout)
    , m_body(new QHBoxLayout)
    , m_area(new QStackedLayout)
    , m_grid(new CardGrid(itemHeight))
{
    setObjectName(name + u"View"_s);
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    // refresh and isListLoading are pure virtual, so they are wrapped in lambdas for later;
    // calling them directly in this constructor would come before the subclass exists.
    auto *scroll = new RefreshScrollArea([this] { refresh(); });
    scroll->setObjectName(name + u"Scroll"_s);
    scroll->setBusy([this] { return isListLoading(); });
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->addWidget(scroll);
    layout->addLayout(m_body, 1);

    auto *content = new QWidget;
    auto *list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    m_titleRow->setContentsMargins(20, 0, 20, 0);
    m_title->setObjectName(name + u"Title"_s);
    m_titleRow->addWidget(m_title, 1);
    list->addLayout(m_titleRow);
    list->addSpacing(15); // 14.72 in whole pixels

    auto *area = new QWidget;
    area->setLayout(m_area);
    area->setContentsMargins(20, 10, 20, 51);
    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new ProgressSpinner(20), 0, Qt::AlignHCenter | Qt::AlignTop);
    m_area->addWidget(loading);
    m_grid->setObjectName(name + u"Grid"_s);
    m_area->addWidget(m_grid);
    list->addWidget(area);
    list->addStretch();
    scroll->setWidget(content);
}

void SearchableGridView::onSearchTextChanged(const QString &text)
{
    m_searchResults = matchingCourses(wholeList(), text);
    build();
    renderItems();
}

void SearchableGridView::renderItems()
{
    if (isListLoading()) {
        m_area->setCurrentIndex(Loading);
        return;
    }
    // A copy: the grid makes its cards later, from the list it was given.
    const QList<Course> shown = m_searchResults.isEmpty() ? wholeList() : m_searchResults;
    // Of 12 courses with 3 matches the grid gets 3 cards, and with no match all 12.
    m_grid->setItems(int(shown.size()), [this, shown](int index) { return card(shown.at(index)); });
    m_area->setCurrentIndex(Items);
}

QList<Course> matchingCourses(const QList<Course> &list, const QString &text)
{
    QList<Course> found;
    // Must return here, as each string contains the empty one and the whole list would count as
    // matches.
    if (text.isEmpty())
        return found;
    const QString wanted = text.toUpper();
    for (const Course &course : list) {
        // One test for both fields keeps a course that matches twice from being added twice. The
        // text "ann" finds the title "Planning" as well as the instructor "Anna".
        if (course.title.toUpper().contains(wanted) || course.assignedInstructor.toUpper().contains(wanted))
            found.append(course);
    }
    return found;
}
