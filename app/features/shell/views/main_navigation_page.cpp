/*
 * Provides the application's shell: a bottom bar, a stack of pages for each tab, and a spinner
 * that stands in for both while the dashboard controller is loading. A tap on the bar sets the
 * controller's tab observable, and the observer moves the page and the bar together, so code
 * elsewhere can switch tabs the same way. rebuild() reacts to loading, sign-in and language
 * changes and replaces a tab's root screen only when its kind differs. The side drawer is opened
 * through the controller's scaffold key and the navigator; m_drawer is set only while the open
 * drawer is the shell's own, which decides whether its closing moves the tab.
 */
#include "features/shell/views/main_navigation_page.h"

#include "config/app_config.h"
#include "config/themes.h"
#include "session/dashboard_controller.h"
#include "session/site_controller.h"
#include "core/locator.h"
#include "ui/kit/reading_direction.h"
#include "ui/navigator.h"
#include "ui/kit/connection_checker_widget.h"
#include "config/styles.h"
#include "ui/kit/icon_pixmaps.h"
#include "ui/kit/tap_feedback.h"
#include "features/account/views/sign_in_page.h"
#include "features/shell/views/custom_drawer.h"
#include "features/catalogue/views/home_page.h"
#include "features/learning/views/dashboard_tab/course_and_class.h"
#include "features/shell/views/placeholders.h"
#include "features/cart/views/cart_page.h"

#include <QApplication>
#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtDebug>

using namespace Qt::StringLiterals;

namespace {

constexpr int labelPixelSize = 12;

// Indexed by tab, in the same order as items() and _screens().
const std::array<QString, Navigator::tabCount> tabObjectNames = {u"homeTab"_s, u"cartTab"_s,
                                                                 u"dashboardTab"_s, u"accountTab"_s};

// The toolkit's standard "ease" curve.
QEasingCurve easeCurve()
{
    // The segment starts at (0, 0) by definition and its last point has to be (1, 1). The control
    // heights 0.1 and 1.0 lie within 0 to 1, so the eased value does not overshoot.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    return curve;
}

// Mixes each channel linearly, alpha included: t = 0 gives from, t = 1 gives to, and red 0.2 to
// 0.6 at t = 0.5 gives 0.4. Expects t within 0 to 1.
QColor blend(const QColor &from, const QColor &to, qreal t)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

} // namespace

// ---- BottomBarButton --------------------------------------------------------------------------

BottomBarButton::BottomBarButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_animation(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    TapFeedback::attach(this)->setShape(8);
    m_animation->setDuration(animationMs);
    m_animation->setEasingCurve(easeCurve());
    // m_progress runs from 0 (inactive) to 1 (active) and is all that paintEvent() looks at;
    // m_active just records the state being headed for.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        update();
    });
}

// Changes what is drawn but not the selection or a running animation, so new translations can be
// applied at any time. The button text is set too, although paintEvent() draws the item's title
// itself.
void BottomBarButton::setItem(const BottomBarItem &item)
{
    m_item = item;
    setText(label());
    update();
}

void BottomBarButton::setActive(bool active, bool immediately)
{
    // An unchanged state still passes while the animation runs, so that a call with immediately
    // can cut it short.
    if (m_active == active && m_animation->state() != QAbstractAnimation::Running)
        return;
    m_active = active;
    // Stopped before m_progress is written, or a later step of the old animation would overwrite
    // the new value.
    m_animation->stop();
    const qreal target = active ? 1.0 : 0.0;
    if (immediately) {
        m_progress = target;
        update();
        return;
    }
    // Starts from the present progress, not from the opposite end: a button deselected at 0.4
    // fades from 0.4 to 0 without a jump.
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(target);
    m_animation->start();
}

void BottomBarButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = blend(m_item.inactiveColor, m_item.activeColor, m_progress);
    // The colour blends gradually, but the two icons cannot, so they change over at the halfway
    // point.
    const QString &asset = m_progress >= 0.5 ? m_item.activeIcon : m_item.inactiveIcon;
    const int size = m_item.iconSize;

    QFont font = Themes::current().titleSmall.font();
    font.setPixelSize(labelPixelSize);
    const QFontMetrics metrics(font);
    const bool labelled = m_item.title.has_value();
    // Icon, a gap of 4 and the label are centred as one block; without a title the icon is centred
    // alone. With an icon of 26 and a text height of 15 the block is 45 high, and in a button 60
    // high it starts at 7.
    const int contentHeight = size + (labelled ? 4 + metrics.height() : 0);
    const int top = (height() - contentHeight) / 2;

    const QRect iconRect((width() - size) / 2, top, size, size);
    painter.drawPixmap(iconRect, icon_pixmaps::svg(asset, QSize(size, size), color).pixmap(size, size));
    if (!labelled)
        return;
    painter.setFont(font);
    painter.setPen(color);
    // QRect::bottom() is the last row inside the rectangle, so adding 5 leaves the gap of 4
    // counted above: an icon from 7 with size 26 ends at 32 and the text starts at 37.
    const QRect textRect(0, iconRect.bottom() + 5, width(), metrics.height());
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop,
                     metrics.elidedText(*m_item.title, Qt::ElideRight, width() - 4));
}

// ---- BottomNavBar -----------------------------------------------------------------------------

BottomNavBar::BottomNavBar(int count, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"bottomBar"_s);
    setFixedHeight(barHeight);
    // Under Arabic the tabs run from the right, Home first.
    followReadingDirection(this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < count; ++i) {
        auto *button = new BottomBarButton(this);
        // Tabs beyond the named ones are called "tab4", "tab5" and so on.
        button->setObjectName(i < int(tabObjectNames.size()) ? tabObjectNames.at(i) : u"tab%1"_s.arg(i));
        connect(button, &BottomBarButton::clicked, this, [this, i] { emit itemSelected(i); });
        layout->addWidget(button);
        m_buttons.append(button);
    }
    // The background colour is read when painting, so a repaint is all a theme change needs.
    observe(this, {&Themes::mode()}, [this] { update(); });
}

// Pairs items with buttons by position. Surplus items are ignored, and buttons without an item
// keep the one they had.
void BottomNavBar::setItems(const QList<BottomBarItem> &items)
{
    for (qsizetype i = 0; i < items.size() && i < m_buttons.size(); ++i)
        m_buttons.at(i)->setItem(items.at(i));
}

void BottomNavBar::setCurrentIndex(int index)
{
    // The first selection is shown at once, as there is no earlier tab to fade from; later ones
    // are animated. Going from tab 0 to 2 animates those two, while setActive() returns early for
    // the others if they are at rest.
    const bool first = m_current < 0;
    m_current = index;
    for (qsizetype i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setActive(i == index, first);
}

void BottomNavBar::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Themes::current().pageBackground);
}

// ---- MainNavigationPage -----------------------------------------------------------------------

MainNavigationPage::MainNavigationPage(QWidget *parent)
    : QWidget(parent)
    // Registering a new one hands back the instance the binding registered.
    , m_dashboardController(Locator::instance().put(std::make_unique<DashboardController>()))
    , m_states(new QStackedWidget)
    , m_tabs(new QStackedWidget)
    , m_bar(new BottomNavBar(Navigator::tabCount))
{
    setObjectName(u"mainNavigationPage"_s);
    setAutoFillBackground(true);
    DashboardController *d = m_dashboardController;
    connect(d, &DashboardController::focusClearRequested, this, [] {
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
    });

    auto *spinnerPage = new QWidget;
    spinnerPage->setObjectName(u"shellSpinner"_s);
    auto *spinnerLayout = new QVBoxLayout(spinnerPage);
    spinnerLayout->addWidget(new ProgressSpinner(24), 0, Qt::AlignCenter);
    // Must be added first: index 0 means the spinner in rebuild() and isShowingSpinner(), and
    // index 1 the scaffold.
    m_states->addWidget(spinnerPage);

    auto *scaffold = new QWidget;
    scaffold->setObjectName(u"shellScaffold"_s);
    auto *scaffoldLayout = new QVBoxLayout(scaffold);
    scaffoldLayout->setContentsMargins(0, 0, 0, 0);
    scaffoldLayout->setSpacing(0);
    Navigator *navigator = Navigator::instance();
    for (int tab = 0; tab < Navigator::tabCount; ++tab) {
        // With a navigator its own tab stacks are shown here, so pages it pushes onto a tab appear
        // inside the shell. Without one the shell makes its own stacks and still works, except for
        // the drawer.
        m_stacks[tab] = navigator ? navigator->tabStack(tab) : new PageStack(Locator::instance());
        m_tabs->addWidget(m_stacks[tab]);
    }
    scaffoldLayout->addWidget(m_tabs, 1);
    scaffoldLayout->addWidget(m_bar);
    m_states->addWidget(scaffold);

    m_checker = new ConnectionCheckerWidget(m_states, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_checker);

    connect(m_bar, &BottomNavBar::itemSelected, this, &MainNavigationPage::selectItem);
    connect(&d->scaffoldKey, &ScaffoldKey::endDrawerOpenRequested, this, &MainNavigationPage::openDrawer);
    connect(&d->scaffoldKey, &ScaffoldKey::endDrawerCloseRequested, this, &MainNavigationPage::closeDrawer);
    if (navigator)
        connect(navigator, &Navigator::drawerClosed, this, &MainNavigationPage::onDrawerClosed);

    observe(this, {&d->isLoading, &d->loggedIn, &app_config::stctrl()->lang}, [this] { rebuild(); });
    // Tab changes are followed from the observable, whoever sets it: the bar, the closing drawer
    // or other code.
    observe(this, {&d->tabController}, [this] { showCurrentTab(); });
    // Brings the shell in line with the state that the controller already has at construction.
    rebuild();
}

// The drawer is shown by the navigator and not by this page, so it has to be closed explicitly,
// and without changing the tab.
MainNavigationPage::~MainNavigationPage()
{
    dropDrawer();
}

// Builds the four bar entries in tab order with titles from the current language map, which is why
// rebuild() sets them again when the language changes. The icon name becomes a pair of files:
// "course" gives images/icon_course_active.svg and images/icon_course_inactive.svg.
QList<BottomBarItem> MainNavigationPage::items() const
{
    const SiteController *site = app_config::stctrl();
    const auto item = [site](const QString &key, const QString &icon) {
        return BottomBarItem{
            .activeIcon = u"images/icon_%1_active.svg"_s.arg(icon),
            .inactiveIcon = u"images/icon_%1_inactive.svg"_s.arg(icon),
            .title = site->lang.get(key),
            .activeColor = AppStyles::bottomNavigationActiveColor,
            .inactiveColor = AppStyles::bottomNavigationInActiveColor,
            .iconSize = 26,
        };
    };
    return {item(u"Home"_s, u"home"_s), item(u"Cart"_s, u"cart"_s), item(u"Dashboard"_s, u"course"_s),
            item(u"Account"_s, u"account"_s)};
}

// Names the kind of root screen for each tab index. A guest gets sign-in on all but the first tab;
// a signed-in student gets the Home kind on the Account tab as well. rebuild() compares these
// kinds with those already placed.
std::array<MainNavigationPage::TabScreen, 4>
MainNavigationPage::_screens(DashboardController *dashboardController) const
{
    const bool loggedIn = dashboardController->loggedIn();
    qInfo("User logged in: %s", loggedIn ? "true" : "false");
    if (loggedIn)
        return {TabScreen::Home, TabScreen::Cart, TabScreen::CourseAndClass, TabScreen::Home};
    return {TabScreen::Home, TabScreen::SignIn, TabScreen::SignIn, TabScreen::SignIn};
}

DrawerListItem *MainNavigationPage::drawerListItem(const QString &icon, const QString &title)
{
    return DrawerListItem::withAsset(icon, title);
}

// Makes a new screen at each call, so two tabs of the same kind have separate widgets and separate
// state. The result has no parent until it is handed to the tab's stack.
QWidget *MainNavigationPage::makeScreen(TabScreen screen)
{
    switch (screen) {
    case TabScreen::Home:
        return new HomePage;
    case TabScreen::Cart:
        return new CartPage;
    case TabScreen::CourseAndClass:
        return new CourseAndClass;
    case TabScreen::SignIn:
        return new SignInPage;
    }
    // A new TabScreen value needs its own case above, as reaching this point is undefined
    // behaviour.
    Q_UNREACHABLE();
}

// Null while no drawer is open and also while another page's drawer is.
CustomDrawer *MainNavigationPage::drawer() const
{
    return m_drawer;
}

bool MainNavigationPage::isShowingSpinner() const
{
    return m_states->currentIndex() == 0;
}

QWidget *MainNavigationPage::tabScreen(int tab) const
{
    const PageStack *stack = m_stacks.at(tab);
    // Position 0 is the tab's root screen, whatever pages are stacked above it.
    return stack ? stack->at(0) : nullptr;
}

// Runs for loading, sign-in and language changes alike. While loading it unbinds the drawer key,
// drops the drawer and shows the spinner, but leaves the tab screens in place; afterwards it
// refreshes the bar and exchanges the screens that no longer fit.
void MainNavigationPage::rebuild()
{
    DashboardController *d = m_dashboardController;
    if (d->isLoading()) {
        // No page with the drawer's key exists while the spinner stands in for the shell.
        m_scaffoldShown = false;
        d->scaffoldKey.bind(nullptr);
        dropDrawer();
        m_states->setCurrentIndex(0);
        return;
    }
    m_scaffoldShown = true;
    d->scaffoldKey.bind(this);
    m_bar->setItems(items());
    // A tab keeps its screen, and that screen's state, while the screen stays of the same kind.
    const std::array<TabScreen, 4> screens = _screens(d);
    for (int tab = 0; tab < Navigator::tabCount; ++tab) {
        // On signing in, the first tab keeps its Home screen while the three sign-in screens are
        // replaced. A language change alone replaces none.
        if (m_placed[tab] == screens[tab] || !m_stacks[tab])
            continue;
        m_stacks[tab]->setRoot(makeScreen(screens[tab]));
        m_placed[tab] = screens[tab];
    }
    m_states->setCurrentIndex(1);
    showCurrentTab();
}

void MainNavigationPage::showCurrentTab()
{
    // Limits what is shown to the existing tabs, so -1 shows the first and 7 the last. The
    // controller's own value is not corrected.
    const int index = qBound(0, m_dashboardController->tabController(), Navigator::tabCount - 1);
    m_tabs->setCurrentIndex(index);
    m_bar->setCurrentIndex(index);
}

// Replaces the toolkit's Tab order inside the shell: first the controls of the page, then the
// bar's buttons, then round again. Widgets outside the shell, hidden or disabled ones, those that
// do not take Tab and those with a focus proxy are passed over.
bool MainNavigationPage::focusNextPrevChild(bool next)
{
    QList<QWidget *> stops;
    QList<QWidget *> barStops;
    QWidget *start = window();
    // The focus chain is a ring through the whole window, so the walk ends when it is back at the
    // window itself.
    for (QWidget *widget = start->nextInFocusChain(); widget && widget != start; widget = widget->nextInFocusChain()) {
        if (!isAncestorOf(widget) || !widget->isVisible() || !widget->isEnabled() ||
            !(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy())
            continue;
        (m_bar->isAncestorOf(widget) ? barStops : stops) << widget;
    }
    stops += barStops;
    if (stops.isEmpty())
        return QWidget::focusNextPrevChild(next);
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    const qsizetype count = stops.size();
    // Stepping back adds count - 1 instead of subtracting 1, which keeps the remainder from going
    // negative: with five stops, back from 0 gives 4 and forward from 4 gives 0. If the focus is
    // on none of the stops, Tab starts at the first and Shift+Tab at the last.
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    stops.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void MainNavigationPage::selectItem(int index)
{
    // This assignment is what moves the page and the bar, through the observer of tabController;
    // the bar itself just reports the tap.
    m_dashboardController->tabController.set(index);
    m_dashboardController->changeTabIndex(index);
}

void MainNavigationPage::openDrawer()
{
    Navigator *navigator = Navigator::instance();
    // While the spinner stands in for the shell, or without a navigator, the request is dropped.
    if (!m_scaffoldShown || !navigator)
        return;
    // The guest's menu button on a page above the shell (a category, all courses) does nothing:
    // the shell's drawer belongs to the shell, and closing it would switch the hidden shell's tab.
    if (navigator->rootStack()->top() != this)
        return;
    auto *drawer = new CustomDrawer;
    navigator->openDrawer(drawer);
    // The navigator closed any drawer before opening this one; the closing handler ran first.
    m_drawer = navigator->isDrawerOpen() ? drawer : nullptr;
}

void MainNavigationPage::closeDrawer()
{
    // Leaves another page's drawer alone. m_drawer is not cleared here, because onDrawerClosed()
    // must still find it set in order to move the tab.
    if (Navigator *navigator = Navigator::instance(); navigator && m_drawer)
        navigator->closeDrawer();
}

void MainNavigationPage::onDrawerClosed()
{
    // Only this shell's drawer moves the tab; the filter drawer of other pages does not.
    if (!m_drawer)
        return;
    // Cleared before the tab is set, so that drawer() no longer returns the closed drawer to
    // whatever observes the tab. A signed-in student lands on the Home tab, a guest on the
    // Dashboard tab, which holds a sign-in screen for guests.
    m_drawer = nullptr;
    const bool loggedIn = m_dashboardController->loggedIn();
    m_dashboardController->tabController.set(loggedIn ? DashboardController::HomeTab
                                                      : DashboardController::DashboardTab);
}

void MainNavigationPage::dropDrawer()
{
    // Closed without the tab change that a user's closing makes.
    if (!m_drawer)
        return;
    // Must come before closeDrawer(): onDrawerClosed() then finds no drawer of the shell and
    // leaves the tab as it is.
    m_drawer = nullptr;
    if (Navigator *navigator = Navigator::instance())
        navigator->closeDrawer();
}

void MainNavigationPage::mousePressEvent(QMouseEvent *event)
{
    // A tap that no control takes ends the typing.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    // Accepted so that the press goes no further up to the parent widgets.
    event->accept();
}
