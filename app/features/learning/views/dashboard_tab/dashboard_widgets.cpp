/*
 * Gives cards keyboard access, switches a list page between its five views and puts opened screens
 * on the root stack. A page builds its views once in a stacked layout; a subclass then picks one
 * through the show methods, which record the state, fill the view and raise it, so that shows()
 * and the screen agree. Cards come from a function the subclass hands to a grid, and a pull on the
 * scroll area comes back to the subclass's refresh().
 */
#include "features/learning/views/dashboard_tab/dashboard_widgets.h"

#include "config/themes.h"
#include "core/i18n/translations.h"
#include "core/obtain_controller.h"
#include "ui/kit/refresh_scroll_area.h"
#include "ui/kit/card_grid.h"
#include "features/learning/views/classes/my_class_details_page.h"
#include "ui/kit/connection_checker_widget.h"
#include "ui/kit/custom_text.h"
#include "ui/navigator.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// ---- CardFrame --------------------------------------------------------------------------------

namespace {

// The card's margin is one pixel more than this: the ring covers the outer 2 pixels and the third
// stays free between ring and card.
constexpr int ringWidth = 2;

} // namespace

// The layout makes the card a child of the frame, which then deletes it. The card must have its
// object name by now, since the frame's name is derived from it once: "myClassCard" gives
// "myClassCardFrame".
CardFrame::CardFrame(QWidget *card, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_card(card)
    , m_onTap(std::move(onTap))
{
    setObjectName(card->objectName() + u"Frame"_s);
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(ringWidth + 1, ringWidth + 1, ringWidth + 1, ringWidth + 1);
    layout->addWidget(card);
}

void CardFrame::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // A held key taps once. Its repeats are still accepted below, so they do not travel on to
        // the parent widgets.
        if (!event->isAutoRepeat() && m_onTap)
            m_onTap();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CardFrame::paintEvent(QPaintEvent *)
{
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Themes::current().primaryColor, ringWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 7, 7);
}

void CardFrame::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void CardFrame::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

// ---- DashboardListPage ------------------------------------------------------------------------

namespace {

// These are indexes into m_area, so their order must be the order in which the constructor adds
// the widgets: spinner 0, empty text 1, search grid 2, no-result text 3, whole list 4.
enum Area { SpinnerArea, EmptyArea, SearchArea, NoResultArea, ListArea };

} // namespace

// The refresh lambda calls a pure virtual method, so it may run only once the subclass is built;
// here it is merely stored. Both grids start with the same row height, and a different search
// height is dealt with at the first showing of results.
DashboardListPage::DashboardListPage(const QString &name, int rowHeight, QWidget *parent)
    : QWidget(parent)
    , m_scroll(new RefreshScrollArea([this] { refresh(); }))
    , m_content(new QVBoxLayout)
    , m_title(CustomText::Texth1(QString()))
    , m_area(new QStackedLayout)
    , m_emptyText(CustomText::Texth1(QString()))
    , m_noResultText(new StyledLabel(QString(),
                                     [](const Theme &theme) {
                                         return TextStyle{theme.titleMedium.font(), theme.colorOf(theme.titleMedium)};
                                     }))
    , m_grid(new CardGrid(rowHeight))
    , m_searchGrid(new CardGrid(rowHeight))
    , m_rowHeight(rowHeight)
    , m_searchGridRowHeight(rowHeight)
    , m_name(name)
{
    setObjectName(name + u"Page"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll->setObjectName(name + u"Scroll"_s);
    layout->addWidget(m_scroll);

    auto *content = new QWidget;
    content->setObjectName(name + u"Content"_s);
    content->setLayout(m_content);
    m_content->setContentsMargins(20, 15, 20, 20);
    m_content->setSpacing(0);
    m_title->setObjectName(name + u"Title"_s);
    m_content->addWidget(m_title);

    auto *area = new QWidget;
    area->setLayout(m_area);
    area->setContentsMargins(0, 10, 0, 10);
    auto *spinner = new QWidget;
    auto *spinnerLayout = new QVBoxLayout(spinner);
    spinnerLayout->addWidget(new ProgressSpinner(20), 0, Qt::AlignHCenter | Qt::AlignTop);
    m_area->addWidget(spinner);
    m_emptyText->setObjectName(name + u"EmptyText"_s);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setContentsMargins(0, 20, 0, 20);
    m_area->addWidget(m_emptyText);
    m_searchGrid->setObjectName(name + u"SearchGrid"_s);
    m_area->addWidget(m_searchGrid);
    m_noResultText->setObjectName(name + u"NoResultText"_s);
    m_noResultText->setAlignment(Qt::AlignCenter);
    m_noResultText->setContentsMargins(0, 20, 0, 20);
    m_area->addWidget(m_noResultText);
    m_grid->setObjectName(name + u"Grid"_s);
    m_area->addWidget(m_grid);
    m_content->addWidget(area);
    // Takes up the spare height, so that a short list stays under the title.
    m_content->addStretch();
    m_scroll->setWidget(content);

    // The title keeps to the reading start, also when its text falls back to English.
    const auto alignTitle = [this] {
        // The side is chosen here by the language, so Qt must not mirror it as well: without
        // AlignAbsolute, a right alignment in a right-to-left layout would come out on the left.
        m_title->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter |
                              (i18n::mirrored() ? Qt::AlignRight : Qt::AlignLeft));
    };
    observe(this, {&i18n::uiLocale()}, alignTitle);
    alignTitle();
}

// Reads the label itself, so it gives the text as shown; the spinner and both grids give an empty
// string.
QString DashboardListPage::stateText() const
{
    switch (m_shows) {
    case Shows::Empty:
        return m_emptyText->text();
    case Shows::NoResult:
        return m_noResultText->text();
    default:
        return {};
    }
}

void DashboardListPage::showSpinner()
{
    m_shows = Shows::Spinner;
    m_area->setCurrentIndex(SpinnerArea);
}

void DashboardListPage::showEmpty(const QString &text)
{
    m_shows = Shows::Empty;
    m_emptyText->setText(text);
    m_area->setCurrentIndex(EmptyArea);
}

void DashboardListPage::showNoResult(const QString &text)
{
    m_shows = Shows::NoResult;
    m_noResultText->setText(text);
    m_area->setCurrentIndex(NoResultArea);
}

void DashboardListPage::showSearchResults(int count, std::function<QWidget *(int)> make)
{
    m_shows = Shows::SearchResults;
    // A subclass may work the height out from the window, so it can differ from one showing to the
    // next. With the default it stays equal and the grid is kept.
    if (const int rowHeight = searchRowHeight(); rowHeight != m_searchGridRowHeight) {
        // The grid's rows are fixed when it is made: a new height takes a new grid.
        auto *grid = new CardGrid(rowHeight);
        grid->setObjectName(m_searchGrid->objectName());
        // Inserting before removing keeps the indexes right: the new grid takes 2 and pushes the
        // old one to 3, and the removal then brings the no-result text and the whole list back to
        // 3 and 4.
        m_area->insertWidget(SearchArea, grid);
        m_area->removeWidget(m_searchGrid);
        // removeWidget() does not delete. The deletion waits for the event loop, so an event still
        // running in one of the old cards can finish.
        m_searchGrid->deleteLater();
        m_searchGrid = grid;
        m_searchGridRowHeight = rowHeight;
    }
    m_searchGrid->setItems(count, std::move(make));
    m_area->setCurrentIndex(SearchArea);
}

void DashboardListPage::showWholeList(int count, std::function<QWidget *(int)> make)
{
    m_shows = Shows::WholeList;
    // This grid keeps the row height from the constructor, so unlike the search grid it is not
    // replaced.
    m_grid->setItems(count, std::move(make));
    m_area->setCurrentIndex(ListArea);
}

// ---- the screens a card opens -----------------------------------------------------------------

namespace dashboard_screens {

QWidget *myClassDetailsPage()
{
    return new MyClassDetailsPage;
}

// The caller gives the page up in either case and must not use it afterwards: with no navigator it
// is deleted here.
void push(QWidget *page)
{
    if (Navigator *navigator = Navigator::instance())
        navigator->push(page);
    else
        delete page;
}

} // namespace dashboard_screens
