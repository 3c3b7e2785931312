/*
 * Shows the lesson's video page as the view of a state object that holds the player, the qualities
 * and the watermark's position. Settings, keys and double clicks act on the state, its player or
 * the window; the state's change signal leads to render(), which copies the state into the
 * widgets, while a changed controller gets a new video surface. Overlays on the picture are placed
 * by hand, so a resize must run the placement code again. The widgets are built before the state,
 * which is given callbacks that measure them, and the state is deleted before they are.
 */
#include "features/learning/views/player/yq_player.h"

#include "features/learning/views/player/player_logic.h"
#include "features/learning/views/player/settings_sheet.h"

#include "config/fonts.h"
#include "core/i18n/translations.h"
#include "engine/service.h"
#include "engine/services/media_engine.h"
#include "engine/services/video_surface.h"
#include "engine/services/window_manager.h"
#include "ui/kit/connection_checker_widget.h"
#include "ui/navigator.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int appBarHeight = 56;
constexpr int topBarHeight = 44;
const QColor appBarBlue(0x21, 0x96, 0xf3);
const QColor watermarkPink(0xe9, 0x1e, 0x63);

// The blue bar with rounded lower corners.
class PlayerAppBar final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // Starting 20 above the widget pushes the upper corners out of sight, so only the lower
        // ones are round.
        path.addRoundedRect(QRectF(rect()).adjusted(0, -20, 0, 0), 20, 20);
        painter.fillPath(path, appBarBlue);
    }
};

// A one-line title that ends with an ellipsis when the bar is too narrow for it.
class ElidedTitle final : public QLabel {
public:
    using QLabel::QLabel;

    // A label's own minimum width follows its text and would keep the bar from narrowing; zero
    // lets the layout shrink it, and paintEvent() shortens what is drawn.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        painter.drawText(rect(), int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
};

// Black at half opacity across the top of the picture.
class TranslucentBar final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 128)); }
};

QToolButton *glyphButton(QChar glyph, const QString &name, const QString &accessibleName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    // The button's text is a glyph of the icon font, so a readable name has to be given
    // separately.
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
    button->setText(QString(glyph));
    button->setFont(app_fonts::iconFont(app_fonts::IconStyle::Solid, 20));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setFixedSize(40, 40);
    button->setStyleSheet(u"QToolButton { color: white; border: none; border-radius: 20px; }"
                          u"QToolButton:hover { background: rgba(255, 255, 255, 48); }"
                          u"QToolButton:focus { border: 2px solid white; }"_s);
    return button;
}

} // namespace

YQPlayer::YQPlayer(const QString &videoUrl_, const QString &title_, const QString &watermarkText_,
                   const QString &locale_, YQPlayerState::Options options, QWidget *parent)
    : QWidget(parent)
    , videoUrl(videoUrl_)
    , title(title_)
    , watermarkText(watermarkText_)
    , locale(locale_)
    , m_appBar(new PlayerAppBar(this))
    , m_title(new ElidedTitle(m_appBar))
    , m_loading(new QWidget(this))
    , m_videoArea(new QWidget(this))
    , m_watermark(new QLabel(m_videoArea))
    , m_topBar(new TranslucentBar(m_videoArea))
    , m_settings(nullptr)
    , m_unplayable(new QLabel(m_videoArea))
{
    setObjectName(u"yqPlayer"_s);
    // What the page was opened with, for the automation hook (as the stand-in page carried it).
    setProperty("videoUrl", videoUrl);
    setProperty("watermarkText", watermarkText);
    setProperty("playerLocale", locale);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    const bool rtl = i18n::mirrored();
    if (rtl)
        setLayoutDirection(Qt::RightToLeft);

    // App bar: back arrow at its start, the lesson name centred.
    m_appBar->setFixedHeight(appBarHeight);
    // The layout mirrors the button's place but not its glyph, so the arrow is chosen by
    // direction.
    auto *back = glyphButton(rtl ? QChar(0xf061) : QChar(0xf060), u"playerBackButton"_s, u"Back"_s, m_appBar);
    connect(back, &QToolButton::clicked, this, [] {
        if (Navigator *navigator = Navigator::instance())
            navigator->pop();
    });
    m_title->setTextFormat(Qt::PlainText);
    m_title->setObjectName(u"playerTitle"_s);
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    QPalette white = m_title->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(white);
    auto *barRow = new QHBoxLayout(m_appBar);
    barRow->setContentsMargins(8, 0, 8, 0);
    barRow->addWidget(back);
    barRow->addWidget(m_title, 1);
    barRow->addSpacing(40); // keeps the title centred against the back arrow

    // While looking up: black, 9/16 of the width tall, a spinner in the middle.
    m_loading->setObjectName(u"playerLoading"_s);
    m_loading->setAutoFillBackground(true);
    QPalette black = m_loading->palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    m_loading->setPalette(black);
    auto *spinnerRow = new QVBoxLayout(m_loading);
    spinnerRow->addWidget(new ProgressSpinner(36, Qt::white), 0, Qt::AlignCenter);

    // The picture's stack: surface, watermark, settings bar.
    m_videoArea->setObjectName(u"playerVideoArea"_s);
    m_videoArea->setAutoFillBackground(true);
    m_videoArea->setPalette(black);
    m_watermark->setObjectName(u"playerWatermark"_s);
    m_watermark->setTextFormat(Qt::PlainText);
    // The mark lies over the surface; without this it would take the clicks meant for what is
    // beneath it.
    m_watermark->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont markFont = m_watermark->font();
    markFont.setPixelSize(20);
    markFont.setBold(true);
    m_watermark->setFont(markFont);
    QPalette pink = m_watermark->palette();
    pink.setColor(QPalette::WindowText, watermarkPink);
    m_watermark->setPalette(pink);
    m_unplayable->setObjectName(u"playerUnavailable"_s);
    m_unplayable->setTextFormat(Qt::PlainText);
    m_unplayable->setAlignment(Qt::AlignCenter);
    m_unplayable->setWordWrap(true);
    m_unplayable->setPalette(black);
    m_unplayable->hide();
    m_settings = glyphButton(QChar(0xf013), u"playerSettingsButton"_s, u"Settings"_s, m_topBar);
    auto *topRow = new QHBoxLayout(m_topBar);
    topRow->setContentsMargins(8, 2, 8, 2);
    topRow->addStretch();
    topRow->addWidget(m_settings);
    connect(m_settings, &QToolButton::clicked, this, &YQPlayer::openSettings);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_appBar);
    column->addWidget(m_loading);
    column->addWidget(m_videoArea, 1);
    column->addStretch(0);

    // By default the state measures the live widgets, but a caller may supply its own measures.
    // These lambdas hold a bare this, so the state must not outlive the page; the destructor
    // deletes it first.
    if (!options.picture)
        options.picture = [this] { return pictureRect(); };
    if (!options.watermarkSize)
        options.watermarkSize = [this] { return QSizeF(m_watermark->sizeHint()); };
    m_state = new YQPlayerState(videoUrl, title, watermarkText, std::move(options), this);
    connect(m_state, &YQPlayerState::changed, this, &YQPlayer::render);
    connect(m_state, &YQPlayerState::videoControllerChanged, this, &YQPlayer::makeSurface);
    // The signals connected above cannot report what happened inside the state's constructor, so
    // the first surface and the first display are made directly.
    makeSurface();
    render();

    // The video area can change size without the page doing so, for example when the spinner
    // disappears, so its own resize events are watched too.
    m_videoArea->installEventFilter(this);
    // The page is usually not shown yet while it is being constructed, so focus is taken when the
    // event loop runs again. The keyboard shortcuts depend on it.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            setFocus(Qt::OtherFocusReason);
    });
}

// Without a state or without a player the position reads as 0, and the getters below follow the
// same rule.
qint64 YQPlayer::playbackPosition() const
{
    return m_state && m_state->videoPlayer ? m_state->videoPlayer->position() : 0;
}

qint64 YQPlayer::playbackDuration() const
{
    return m_state && m_state->videoPlayer ? m_state->videoPlayer->duration() : 0;
}

double YQPlayer::playbackRate() const
{
    return m_state && m_state->videoPlayer ? m_state->videoPlayer->playbackRate() : 0.0;
}

int YQPlayer::qualityHeight() const
{
    return m_state && m_state->selectedQuality ? m_state->selectedQuality->height : 0;
}

// Full screen is a state of the window, which can outlive the page, so it is undone here. The
// child widgets still exist at this point, since the QWidget base deletes them only after this
// body.
YQPlayer::~YQPlayer()
{
    if (m_fullScreen)
        setFullScreen(false);
    // Dispose while the surface still exists: it lets go of the player first.
    delete m_state;
    m_state = nullptr;
}

// Copies the state into the widgets and keeps nothing of its own, so it can be repeated after any
// change. The mark's label is resized before placeWatermark(), which needs the new size.
void YQPlayer::render()
{
    if (!m_state)
        return;
    m_title->setText(m_state->videoTitle);
    m_title->setToolTip(m_state->videoTitle);
    m_loading->setVisible(m_state->isLoading);
    m_videoArea->setVisible(!m_state->isLoading);
    m_watermark->setText(m_state->watermarkText);
    m_watermark->adjustSize();
    placeWatermark();
    m_unplayable->setText(i18n::translated(u"This video cannot be played"_s));
    m_unplayable->setVisible(m_state->unplayable);
    placeOverlays();
}

void YQPlayer::makeSurface()
{
    // The old surface goes when the event loop runs again, not within this call, which may come
    // from a signal that is still being handled.
    if (m_surface)
        m_surface->deleteLater();
    // The callback may run after the page is gone, so it checks a QPointer rather than capturing
    // this.
    QPointer<YQPlayer> self(this);
    QWidget *surface = nullptr;
    if (const auto surfaces = engine::service<engine::VideoSurface>())
        surface = surfaces->createEmbeddedSurface(m_state ? m_state->videoPlayer.get() : nullptr, m_videoArea,
                                                  [self] {
                                                      if (self)
                                                          self->setFullScreen(!self->m_fullScreen);
                                                  });
    if (!surface) {
        // No media backend: the black area stays, with the page's own bar and mark.
        surface = new QWidget(m_videoArea);
    }
    surface->setObjectName(u"playerSurface"_s);
    m_surface = surface;
    surface->setGeometry(m_videoArea->rect());
    // A child created after its parent was shown stays hidden until it is shown explicitly.
    surface->show();
    placeOverlays();
}

// These widgets are in no layout, so geometry and stacking are set here. From bottom to top they
// are surface, message, watermark and settings bar. A new surface is created on top of its
// siblings, so the order has to be restored each time.
void YQPlayer::placeOverlays()
{
    const QRect area = m_videoArea->rect();
    if (m_surface) {
        m_surface->setGeometry(area);
        m_surface->lower();
    }
    m_topBar->setGeometry(0, 0, area.width(), topBarHeight);
    m_unplayable->setGeometry(area.adjusted(20, topBarHeight, -20, 0));
    m_unplayable->raise();
    m_watermark->raise();
    m_topBar->raise();
}

// Returns the part of the video area that the picture covers, in that area's coordinates: the
// space above visible controls, then the largest centred rectangle with the quality's aspect
// ratio. An area of 800 x 600 with controls at 560 and a quality of 1920 x 1080 gives 800 x 450 at
// (0, 55).
QRectF YQPlayer::pictureRect() const
{
    QRectF view = m_videoArea->rect();
    if (m_surface) {
        if (const auto *controls = m_surface->findChild<QWidget *>(QLatin1String(engine::VideoSurface::controlsName));
            controls && controls->isVisible())
            view.setBottom(controls->mapTo(m_videoArea, QPoint(0, 0)).y());
    }
    // The two branches differ in type, so the result is a temporary copy; binding it to the
    // reference keeps it alive to the end of the method.
    const std::optional<VideoOnlyStream> &quality = m_state ? m_state->selectedQuality : std::nullopt;
    if (!quality || quality->width <= 0 || quality->height <= 0 || view.isEmpty())
        return view;
    const QSizeF fitted = QSizeF(quality->width, quality->height).scaled(view.size(), Qt::KeepAspectRatio);
    return QRectF(view.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

// The stored offset is only read, so the mark returns to its place when the picture grows again.
void YQPlayer::placeWatermark()
{
    if (!m_state)
        return;
    // Between two moves the picture may have shrunk (a smaller window, another quality): the
    // mark is kept inside it meanwhile.
    m_watermark->move(
        player_logic::keptInside(m_state->watermarkOffset, pictureRect(), QSizeF(m_watermark->size())).toPoint());
}

void YQPlayer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_loading->setFixedHeight(width() * 9 / 16);
    render();
}

void YQPlayer::openSettings()
{
    Navigator *navigator = Navigator::instance();
    if (!navigator || !m_state)
        return;
    // The sheet may outlive the page, so its callbacks hold a QPointer and look up the state at
    // the moment of the choice.
    QPointer<YQPlayer> self(this);
    // 8% of the window's width, held between 20 and 40: 400 gives 32, 1280 gives 40.
    const int iconSize = qBound(20, window()->width() * 8 / 100, 40);
    navigator->showBottomSheet(new SettingsSheet(
        m_state->videoQualities,
        [self](const VideoOnlyStream &quality) {
            if (self && self->m_state)
                self->m_state->changeVideoQuality(quality);
        },
        [self](double speed) {
            if (self && self->m_state)
                self->m_state->changePlaybackSpeed(speed);
        },
        m_state->playbackSpeed, m_state->selectedQuality, locale, iconSize));
}

void YQPlayer::togglePlayback()
{
    engine::MediaPlayer *player = m_state ? m_state->videoPlayer.get() : nullptr;
    if (!player)
        return;
    if (player->isPlaying())
        player->pause();
    else
        player->play();
}

void YQPlayer::seekBy(qint64 deltaMs)
{
    engine::MediaPlayer *player = m_state ? m_state->videoPlayer.get() : nullptr;
    if (!player)
        return;
    // The target never falls below 0, and the end limits it only once a duration is known. From
    // 3000, a step of -5000 gives 0.
    qint64 target = qMax<qint64>(0, player->position() + deltaMs);
    if (player->duration() > 0)
        target = qMin(target, player->duration());
    player->seek(target);
}

void YQPlayer::changeVolumeBy(float delta)
{
    if (engine::MediaPlayer *player = m_state ? m_state->videoPlayer.get() : nullptr)
        player->setVolume(qBound(0.0f, player->volume() + delta, 1.0f));
}

void YQPlayer::toggleMute()
{
    if (engine::MediaPlayer *player = m_state ? m_state->videoPlayer.get() : nullptr)
        player->setMuted(!player->isMuted());
}

// The window service switches the mode if there is one, otherwise the top-level window's state
// does. There only the full-screen bit is touched, so a maximised window keeps that mark for its
// return. In this fallback a page that is itself the window is left as it is.
void YQPlayer::setFullScreen(bool on)
{
    m_fullScreen = on;
    m_appBar->setVisible(!on);
    if (const auto windows = engine::service<engine::WindowManager>())
        windows->setFullScreen(on);
    else if (QWidget *top = window(); top && top != this)
        top->setWindowState(on ? top->windowState() | Qt::WindowFullScreen
                               : top->windowState() & ~Qt::WindowFullScreen);
}

void YQPlayer::keyPressEvent(QKeyEvent *event)
{
    // Keypad keys carry a modifier of their own, which is masked out; combinations with Ctrl, Alt
    // or Shift are left to the base class. A held key acts once, because its repeats are passed on
    // as well.
    if (event->isAutoRepeat() || (event->modifiers() & ~Qt::KeypadModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Space:
        togglePlayback();
        return;
    case Qt::Key_F:
        setFullScreen(!m_fullScreen);
        return;
    // The time runs left to right in either language, as on the seek bar.
    case Qt::Key_Left:
        seekBy(-seekStepMs);
        return;
    case Qt::Key_Right:
        seekBy(seekStepMs);
        return;
    case Qt::Key_Up:
        changeVolumeBy(volumeStep);
        return;
    case Qt::Key_Down:
        changeVolumeBy(-volumeStep);
        return;
    case Qt::Key_M:
        toggleMute();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// The position and the area's geometry are both in the page's coordinates. While the spinner
// shows, the area is hidden and a double click goes to the base class.
void YQPlayer::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Reaches the page from the picture and from the bar over it, which take no double click.
    if (event->button() == Qt::LeftButton && m_videoArea->isVisible() &&
        m_videoArea->geometry().contains(event->position().toPoint())) {
        setFullScreen(!m_fullScreen);
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

// Only watches: the event itself goes on to its receiver. The placement is queued so that
// pictureRect() measures after the current layout work.
bool YQPlayer::eventFilter(QObject *watched, QEvent *event)
{
    // The area settles after the page (the spinner goes, the surface lays out its controls).
    if (watched == m_videoArea && event->type() == QEvent::Resize && m_state)
        QTimer::singleShot(0, this, [this] { placeWatermark(); });
    return QWidget::eventFilter(watched, event);
}

void YQPlayer::backRequested()
{
    // In full screen the back action leaves it first; the next one goes back.
    if (m_fullScreen) {
        // The app bar's own arrow has no such step, as that bar is hidden in full screen.
        setFullScreen(false);
        return;
    }
    if (Navigator *navigator = Navigator::instance())
        navigator->pop();
}
