/*
 * Builds the application's widget tree, from a restartable root down to the page navigator, and
 * lays a connection bar over it. MyApp's constructor applies the theme and registers the
 * controllers before it pushes the first page. In the overlay, follow() turns a monitor state into
 * a wording, showBar() fills the bar in, and slide() moves and fades it. The root and the binding
 * each fill part of the shared shellActions() table. A restart swaps in a new MyApp through the
 * single live RestartApp.
 */
#include "features/shell/views/my_app.h"

#include "config/fonts.h"
#include "config/themes.h"
#include "session/account_controller.h"
#include "session/cart_controller.h"
#include "session/dashboard_controller.h"
#include "features/catalogue/controllers/home_controller.h"
#include "features/catalogue/views/lesson_screens.h"
#include "features/learning/views/player/yq_player.h"
#include "core/locator.h"
#include "core/obtain_controller.h"
#include "ui/kit/shell_actions.h"
#include "ui/navigator.h"
#include "ui/notice_host.h"
#include "services/theme_service.h"
#include "features/shell/views/splash_screen.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace {

constexpr int overlayTopMargin = 12;
constexpr int slideMs = 300;
const QColor offlineColor = QColor::fromRgb(0xF44336);
const QColor onlineColor = QColor::fromRgb(0x4CAF50);
constexpr char16_t checkMarkGlyph = 0xF00C;

template <class T> void lazyNew(Locator &locator)
{
    locator.lazyPut<T>([] { return std::make_unique<T>(); });
}

// A function-local static holds the live root, so static functions reach it without being handed a
// pointer; it is null until a RestartApp registers.
RestartApp *&liveRestartApp()
{
    static RestartApp *app = nullptr;
    return app;
}

} // namespace

// ---- DashboardBinding ------------------------------------------------------------------------

void DashboardBinding::dependencies(Locator &locator)
{
    lazyNew<DashboardController>(locator);
    lazyNew<HomeController>(locator);
    lazyNew<CartController>(locator);
    lazyNew<AccountController>(locator);
}

void DashboardBinding::dependencies()
{
    dependencies(Locator::instance());
    installShellActions();
}

// The actions look their controllers up when they are called, so installing them creates none.
void DashboardBinding::installShellActions()
{
    // The assignment below replaces the whole table, so the restart hook is carried over. On a
    // restart the new MyApp runs this while the hook is already set, and losing it would make a
    // second restart impossible.
    const std::function<void()> restart = shellActions().restartApp;
    shellActions() = ShellActions{
        .signedIn = [] { return &obtainController<DashboardController>()->loggedIn; },
        .openMenu = [] { obtainController<DashboardController>()->scaffoldKey.openEndDrawer(); },
        .openFilter = [] { obtainController<HomeController>()->scaffoldKey.openEndDrawer(); },
        .showAccountTab =
            [] {
                DashboardController *dashboard = obtainController<DashboardController>();
                dashboard->tabController.set(DashboardController::AccountTab);
                dashboard->changeTabIndex(DashboardController::AccountTab);
            },
        .restartApp = restart,
    };
}

// ---- ConnectivityOverlay ---------------------------------------------------------------------

ConnectivityOverlay::ConnectivityOverlay(QWidget *parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_spinner(new ProgressSpinner(16, Qt::white, this))
    , m_text(new QLabel(this))
    , m_hideTimer(new QTimer(this))
    , m_moveAnimation(new QPropertyAnimation(this, "pos", this))
    , m_animation(new QParallelAnimationGroup(this))
{
    setObjectName(QStringLiteral("connectivityOverlay"));
    // It informs only: taps go to the page beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_icon->setObjectName(QStringLiteral("connectivityIcon"));
    m_icon->setFont(app_fonts::iconFont(app_fonts::IconStyle::Solid, 16));
    m_icon->setText(QString(QChar(checkMarkGlyph)));
    m_text->setObjectName(QStringLiteral("connectivityText"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_icon->setPalette(palette);
    m_text->setPalette(palette);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(10);
    layout->addWidget(m_spinner);
    layout->addWidget(m_icon);
    layout->addWidget(m_text);

    // Window opacity works for top-level windows only, so an effect fades this child widget
    // together with its labels and spinner.
    auto *opacity = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(opacity);
    m_fadeAnimation = new QPropertyAnimation(opacity, "opacity", this);
    for (QPropertyAnimation *animation : {m_moveAnimation, m_fadeAnimation}) {
        animation->setDuration(slideMs);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        m_animation->addAnimation(animation);
    }
    m_animation->setObjectName(QStringLiteral("barSlide"));
    // The end of a slide in arrives here too; only a bar on its way out is hidden.
    connect(m_animation, &QAbstractAnimation::finished, this, [this] {
        if (m_leaving)
            hide();
    });

    m_hideTimer->setObjectName(QStringLiteral("backOnlineTimer"));
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(backOnlineShown);
    connect(m_hideTimer, &QTimer::timeout, this, [this] { slide(false); });

    // The parent must not be null: its events are watched here and its width centres the bar.
    parent->installEventFilter(this);
    // An explicit hide keeps the bar down when the parent is shown later.
    hide();
    ConnectivityMonitor &monitor = ConnectivityMonitor::instance();
    connect(&monitor, &ConnectivityMonitor::stateChanged, this, &ConnectivityOverlay::follow);
    // The signal tells of changes only, so a start without connection has to be picked up here.
    follow(monitor.state());
}

QString ConnectivityOverlay::text() const
{
    return isVisible() && !m_leaving ? m_text->text() : QString();
}

// Being connected counts only after an offline bar, so a normal start shows nothing, and a
// repeated Connected does not restart the two seconds. Any other state leaves the bar as it is.
void ConnectivityOverlay::follow(ConnectivityMonitor::State state)
{
    if (state == ConnectivityMonitor::State::Disconnected)
        showBar(true);
    else if (state == ConnectivityMonitor::State::Connected && m_offlineShown)
        showBar(false);
}

void ConnectivityOverlay::showBar(bool offline)
{
    m_offlineShown = offline;
    // If the connection drops again within the two seconds, the pending timeout would slide the
    // new offline bar away.
    m_hideTimer->stop();
    m_background = offline ? offlineColor : onlineColor;
    m_spinner->setVisible(offline);
    m_icon->setVisible(!offline);
    m_text->setText(offline ? QStringLiteral("Retrying") : QStringLiteral("Back Online"));
    // The two wordings differ in width, and the positions computed below depend on the bar's size.
    adjustSize();
    update();
    if (!isVisible() || m_leaving)
        slide(true);
    else
        move(shownPosition());
    if (!offline)
        m_hideTimer->start();
}

void ConnectivityOverlay::slide(bool in)
{
    // Set before the animation starts, because its finished handler and text() read it.
    m_leaving = !in;
    m_animation->stop();
    const QPoint shown = shownPosition();
    // Just out of sight: a bar 40 pixels high travels between y -40 and y 12.
    const QPoint above(shown.x(), -height());
    // Leaving starts from wherever the bar is now, so it does not jump.
    m_moveAnimation->setStartValue(in ? above : pos());
    m_moveAnimation->setEndValue(in ? shown : above);
    m_fadeAnimation->setStartValue(in ? 0.0 : 1.0);
    m_fadeAnimation->setEndValue(in ? 1.0 : 0.0);
    if (in) {
        move(above);
        show();
        // Siblings made while the bar was hidden lie above it, as the event filter raises only a
        // bar that is up.
        raise();
    }
    m_animation->start();
}

QPoint ConnectivityOverlay::shownPosition() const
{
    // In a parent 400 wide, a bar of 120 gets x 140.
    return QPoint((parentWidget()->width() - width()) / 2, overlayTopMargin);
}

bool ConnectivityOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // The bar may come up before the application has its window's size (offline at start): it
    // follows every resize, also while the application is still hidden or the bar slides in.
    if (watched == parent() && event->type() == QEvent::Resize && !isHidden() && !m_leaving) {
        const QPoint shown = shownPosition();
        if (m_animation->state() != QAbstractAnimation::Stopped) {
            // Only x changes at the start, so the running slide keeps its vertical path and ends
            // at the new centre.
            m_moveAnimation->setStartValue(QPoint(shown.x(), m_moveAnimation->startValue().toPoint().y()));
            m_moveAnimation->setEndValue(shown);
        } else {
            move(shown);
        }
    }
    // Pages and notices made later must not cover the bar.
    if (watched == parent() && event->type() == QEvent::ChildAdded && !isHidden())
        raise();
    // The filter only watches; the parent still handles its events.
    return false;
}

void ConnectivityOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_background);
    painter.drawRoundedRect(rect(), 8, 8);
}

// ---- MyApp -----------------------------------------------------------------------------------

MyApp::MyApp(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("myApp"));
    setWindowTitle(title);
    Themes::apply(ThemeService().theme());
    DashboardBinding::dependencies();
    // The catalogue's curriculum preview opens the learning screens' player.
    lesson_screens::setVideoPlayerFactory([](const lesson_screens::VideoLesson &lesson) -> QWidget * {
        return new YQPlayer(lesson.videoUrl, lesson.title, lesson.watermarkText, lesson.locale);
    });

    m_notices = new NoticeHost(this, this);
    m_navigator = new Navigator(this, m_notices, Locator::instance(), this);
    m_navigator->push(new SplashScreen);
    // Made last, so it stacks above the widgets created before it.
    m_overlay = new ConnectivityOverlay(this);
}

// ---- RestartApp ------------------------------------------------------------------------------

RestartApp::RestartApp(QWidget *child, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("restartApp"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setChild(child);
    liveRestartApp() = this;
    shellActions().restartApp = &RestartApp::restartApp;
}

RestartApp::~RestartApp()
{
    // A newer RestartApp may have registered meanwhile, and its entry must survive this one's end.
    if (liveRestartApp() == this)
        liveRestartApp() = nullptr;
}

RestartApp *RestartApp::instance()
{
    return liveRestartApp();
}

void RestartApp::restartApp()
{
    // The new MyApp is fully constructed before setChild() removes the old one, so both exist for
    // a moment.
    if (RestartApp *app = instance())
        app->setChild(new MyApp);
}

void RestartApp::setChild(QWidget *child)
{
    if (m_child) {
        layout()->removeWidget(m_child);
        // Deletion waits for the event loop, so the old tree is taken off the screen at once.
        m_child->hide();
        // The restart may come from a button of the tree that goes.
        m_child->deleteLater();
    }
    m_child = child;
    layout()->addWidget(child);
}
