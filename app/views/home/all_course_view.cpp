/*
 * Builds the page of course cards and keeps it in step with the HomeController's observable
 * values: the title row follows the title and the filtered flag, the card area follows the loading
 * flag and the course list. Search text is matched here against the loaded list, while refresh()
 * resets the controller's values and fetches again. The filter drawer is requested through the
 * controller's scaffold key and opened through the Navigator; the view only remembers which drawer
 * is its own.
 */
#include "views/home/all_course_view.h"

#include "config/app_config.h"
#include "config/fonts.h"
#include "controllers/home_controller.h"
#include "controllers/obtain_controller.h"
#include "controllers/site_controller.h"
#include "core/navigator.h"
#include "utils/connection_checker_widget.h"
#include "utils/widgets/app_bar_widget.h"
#include "utils/widgets/custom_text.h"
#include "utils/widgets/single_item_card_widget.h"
#include "views/home/catalogue_widgets.h"
#include "views/home/course_opening.h"
#include "views/home/filter_drawer.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int itemHeight = 220;
constexpr qreal drawerWidthFactor = 0.9;

// Used as indexes into m_courseArea, so the order must match the addWidget() calls: the spinner's
// page is 0 and the grid 1.
enum Area { Loading, Courses };

QString allCoursesTitle()
{
    return app_config::stctrl()->translated(u"All Courses"_s);
}

QLabel *resetLabel()
{
    auto *label = new QLabel(app_config::stctrl()->translated(u"Reset"_s));
    label->setTextFormat(Qt::PlainText);
    QFont font(app_fonts::avenirNext);
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(0xff303b58));
    label->setPalette(palette);
    return label;
}

} // namespace

// The title label starts empty and the course area without a parent; build() fills the one and
// setLayout() hands the other to its widget. The observers are connected before build() runs, once
// all the widgets they touch exist.
AllCourseView::AllCourseView(QWidget *parent)
    : QWidget(parent)
    , m_home(obtainController<HomeController>())
    , m_appBar(new AppBarWidget(true, false, true, true,
                                [this](const QString &text) { onSearchTextChanged(text); }))
    , m_title(CustomText::Texth1(QString()))
    , m_courseArea(new QStackedLayout)
    , m_grid(new CardGrid(itemHeight))
{
    setObjectName(u"allCourseView"_s);
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    auto *scroll = new RefreshScrollArea([this] { refresh(); });
    scroll->setObjectName(u"allCourseScroll"_s);
    layout->addWidget(scroll, 1);

    auto *content = new QWidget;
    auto *list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);

    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(20, 0, 20, 0);
    m_title->setObjectName(u"allCourseTitle"_s);
    titleRow->addWidget(m_title, 1);
    m_reset = tapArea(resetLabel(), [this] { refresh(); });
    m_reset->setObjectName(u"resetFilter"_s);
    titleRow->addWidget(m_reset);
    list->addLayout(titleRow);
    list->addSpacing(15); // 14.72 in whole pixels

    auto *area = new QWidget;
    area->setLayout(m_courseArea);
    area->setContentsMargins(20, 10, 20, 51);
    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new ProgressSpinner(20), 0, Qt::AlignHCenter | Qt::AlignTop);
    m_courseArea->addWidget(loading);
    m_grid->setObjectName(u"allCourseGrid"_s);
    m_courseArea->addWidget(m_grid);
    list->addWidget(area);
    list->addStretch();
    scroll->setWidget(content);

    ScaffoldKey &key = m_home->scaffoldKey;
    key.bind(this);
    connect(&key, &ScaffoldKey::endDrawerOpenRequested, this, [this] {
        // Other views can be connected to the same key, so a hidden one must not answer with a
        // second drawer.
        if (isVisible())
            openFilterDrawer();
    });
    connect(&key, &ScaffoldKey::endDrawerCloseRequested, this, &AllCourseView::closeFilterDrawer);
    if (Navigator *navigator = Navigator::instance())
        connect(navigator, &Navigator::drawerClosed, this, [this] { m_drawer = nullptr; });

    observe(this, {&m_home->isFiltered, &m_home->allCourseTitle}, [this] { renderTitle(); });
    observe(this, {&m_home->isLoading, &m_home->allCourseList}, [this] { renderCourses(); });
    build();
}

AllCourseView::~AllCourseView()
{
    // Without this, the drawer could stay open after the view it belongs to is gone.
    closeFilterDrawer();
}

FilterDrawer *AllCourseView::filterDrawer() const
{
    return m_drawer;
}

void AllCourseView::registerWithAppBar()
{
    AppBarWidget::setAllCourseViewFactory([] { return new AllCourseView; });
}

// Also run at each search change, which puts the standard title back in place of one set earlier.
void AllCourseView::build()
{
    m_home->allCourseTitle.set(allCoursesTitle());
    renderTitle();
    renderCourses();
}

void AllCourseView::showEvent(QShowEvent *event)
{
    // Of two open views, the one in front is the one the top bar and the drawer talk to.
    m_home->scaffoldKey.bind(this);
    QWidget::showEvent(event);
}

void AllCourseView::renderTitle()
{
    m_title->setText(m_home->allCourseTitle());
    m_reset->setVisible(m_home->isFiltered());
}

void AllCourseView::renderCourses()
{
    // The old cards stay in the grid behind the spinner. When the flag drops, the observer calls
    // this again and the grid is filled anew.
    if (m_home->isLoading()) {
        m_courseArea->setCurrentIndex(Loading);
        return;
    }
    const QList<Course> &shown = m_searchResults.isEmpty() ? m_home->allCourseList() : m_searchResults;
    QList<QWidget *> cards;
    for (const Course &course : shown) {
        // The tap handler keeps the id by value, because the list behind the course reference may
        // be replaced before the tap comes.
        const int id = course.id;
        cards.append(courseCard(course, true, [id] { course_opening::openCourse(id); }));
    }
    m_grid->setItems(cards);
    m_courseArea->setCurrentIndex(Courses);
}

void AllCourseView::onSearchTextChanged(const QString &text)
{
    // Matching starts from the controller's list, not from the previous matches, so deleting a
    // letter can widen the result again.
    m_searchResults = matchingCourses(m_home->allCourseList(), text);
    build();
}

void AllCourseView::refresh()
{
    m_home->allCourseList.set({});
    m_home->allCourseTitle.set(allCoursesTitle());
    // Through the observer this also hides the "Reset" link, which is visible only while the list
    // is filtered.
    m_home->isFiltered.set(false);
    m_home->fetchAllCourse();
}

void AllCourseView::openFilterDrawer()
{
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return;
    auto *drawer = new FilterDrawer;
    navigator->openDrawer(drawer, drawerWidthFactor);
    // Remembered only if the navigator really has a drawer open afterwards, so filterDrawer() does
    // not report one that was refused.
    m_drawer = navigator->isDrawerOpen() ? drawer : nullptr;
}

void AllCourseView::closeFilterDrawer()
{
    Navigator *navigator = Navigator::instance();
    // The m_drawer test keeps a view that opened no drawer from closing somebody else's, since
    // every connected view receives the close request.
    if (m_drawer && navigator && navigator->isDrawerOpen())
        navigator->closeDrawer();
    m_drawer = nullptr;
}
