/*
 * Shows the course list held by HomeController as a grid of cards, under a title with a "Reset"
 * link that appears while the list is filtered. Observers redraw title and cards when the
 * controller changes, and refresh() clears its state before fetching again. Requests to open or
 * close the filter drawer arrive through the controller's scaffoldKey, which the view binds to
 * itself on creation and whenever it is shown. The view tracks the drawer it opened, so that it
 * closes no other.
 */
#include "features/catalogue/views/all_course_view.h"

#include "config/app_config.h"
#include "core/i18n/translations.h"
#include "config/fonts.h"
#include "features/catalogue/controllers/home_controller.h"
#include "core/obtain_controller.h"
#include "session/site_controller.h"
#include "ui/navigator.h"
#include "ui/kit/app_bar_widget.h"
#include "ui/kit/single_item_card_widget.h"
#include "ui/kit/styled_label.h"
#include "ui/kit/tap_area.h"
#include "features/catalogue/views/course_card.h"
#include "features/catalogue/views/course_opening.h"
#include "features/catalogue/views/filter_drawer.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

constexpr int itemHeight = 220;
constexpr qreal drawerWidthFactor = 0.9;

QString allCoursesTitle()
{
    return app_config::stctrl()->translated(u"All Courses"_s);
}

// The label is made without text; retranslateReset() fills it in and finds it by the object name
// set here.
QLabel *resetLabel()
{
    auto *label = new QLabel;
    label->setObjectName(u"resetText"_s);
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

AllCourseView::AllCourseView(QWidget *parent)
    : SearchableGridView(u"allCourse"_s, true, itemHeight, parent)
    , m_home(obtainController<HomeController>())
{
    // Has to exist before build(), whose renderTitle() shows or hides it.
    m_reset = tapArea(resetLabel(), [this] { refresh(); });
    m_reset->setObjectName(u"resetFilter"_s);
    titleRow()->addWidget(m_reset);

    ScaffoldKey &key = m_home->scaffoldKey;
    key.bind(this);
    connect(&key, &ScaffoldKey::endDrawerOpenRequested, this, [this] {
        // Several views may be connected to the same key; a hidden one must not open a second
        // drawer. Closing needs no such test, since closeFilterDrawer() looks at the view's own
        // drawer.
        if (isVisible())
            openFilterDrawer();
    });
    connect(&key, &ScaffoldKey::endDrawerCloseRequested, this, &AllCourseView::closeFilterDrawer);
    // Covers a drawer closed by other means, so filterDrawer() does not go on reporting it.
    if (Navigator *navigator = Navigator::instance())
        connect(navigator, &Navigator::drawerClosed, this, [this] { m_drawer = nullptr; });

    observe(this, {&m_home->isFiltered, &m_home->allCourseTitle}, [this] { renderTitle(); });
    observe(this, {&i18n::map(), &i18n::uiLocale()}, [this] { retranslate(); });
    observe(this, {&m_home->isLoading, &m_home->allCourseList}, [this] { renderItems(); });
    build();
    retranslateReset();
    renderItems();
}

void AllCourseView::retranslateReset()
{
    if (auto *label = m_reset->findChild<QLabel *>(u"resetText"_s))
        label->setText(i18n::translated(u"Reset"_s));
}

void AllCourseView::retranslate()
{
    retranslateReset();
    // The title is held by the controller as text: say it again in the new language.
    if (m_home->isFiltered())
        m_home->allCourseTitle.set(QString::number(m_home->allCourseList().size()) + u' ' +
                                   i18n::translated(u"Course found"_s));
    else
        m_home->allCourseTitle.set(allCoursesTitle());
}

AllCourseView::~AllCourseView()
{
    // A drawer opened by this view must not outlive it on screen.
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

const QList<Course> &AllCourseView::wholeList() const
{
    return m_home->allCourseList();
}

bool AllCourseView::isListLoading() const
{
    return m_home->isLoading();
}

QWidget *AllCourseView::card(const Course &entry)
{
    // Copied for the tap handler, which can run after the list entry is gone.
    const int id = entry.id;
    return courseCard(entry, true, [id] { course_opening::openCourse(id); });
}

void AllCourseView::build()
{
    m_home->allCourseTitle.set(allCoursesTitle());
    // Called directly so that the link's visibility is right from the start, even if the title's
    // value did not change.
    renderTitle();
}

void AllCourseView::showEvent(QShowEvent *event)
{
    // Of two open views, the one in front is the one the top bar and the drawer talk to.
    m_home->scaffoldKey.bind(this);
    QWidget::showEvent(event);
}

void AllCourseView::renderTitle()
{
    title()->setText(m_home->allCourseTitle());
    m_reset->setVisible(m_home->isFiltered());
}

void AllCourseView::refresh()
{
    // Clearing the filter mark also hides the "Reset" link; all this comes before the fetch, so
    // its results are not wiped.
    m_home->allCourseList.set({});
    m_home->allCourseTitle.set(allCoursesTitle());
    m_home->isFiltered.set(false);
    m_home->fetchAllCourse();
}

void AllCourseView::openFilterDrawer()
{
    Navigator *navigator = Navigator::instance();
    // Checked before the drawer is created, as nobody would own it without a navigator.
    if (!navigator)
        return;
    auto *drawer = new FilterDrawer;
    navigator->openDrawer(drawer, drawerWidthFactor);
    // Stored after the call, so a drawerClosed signal for an earlier drawer cannot clear the new
    // pointer. If the navigator did not open it, the view holds none.
    m_drawer = navigator->isDrawerOpen() ? drawer : nullptr;
}

void AllCourseView::closeFilterDrawer()
{
    Navigator *navigator = Navigator::instance();
    // Closes only while this view has a drawer of its own; one opened elsewhere is left alone.
    if (m_drawer && navigator && navigator->isDrawerOpen())
        navigator->closeDrawer();
    m_drawer = nullptr;
}
