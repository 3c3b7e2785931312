/*
 * Builds the widgets that the two exported factory functions return: a picture on black above a
 * light bar of controls. Play, pause and seeking go from the controls straight to the
 * QMediaPlayer, volume and muting through the QtMediaPlayer around it. Signals from the player and
 * its audio output come back to update the controls, so changes made elsewhere show too. With a
 * full screen callback the surface paints frames itself and leaves full screen to its host;
 * without one it uses a QVideoWidget and becomes a full screen window itself.
 */
#include "../media_backend_api.h"
#include "qt_media_player.h"

#include "engine/services/video_surface.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <initializer_list>
#include <type_traits>

namespace {

// Hours appear from 3600 seconds on: 3725000 ms is 3725 s, shown as 1:02:05, while 65999 ms shows
// as 01:05 because the division drops the rest.
QString clockText(qint64 ms)
{
    const qint64 seconds = ms / 1000;
    const QString minutesAndSeconds = QStringLiteral("%1:%2")
                                          .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                          .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return seconds >= 3600 ? QString::number(seconds / 3600) + u':' + minutesAndSeconds : minutesAndSeconds;
}

// Paints the player's frames itself, so that ordinary widgets laid over it show (a video widget is a
// native window that covers its siblings). Its QVideoSink is the player's output.
class PaintedVideoView final : public QWidget {
public:
    explicit PaintedVideoView(QWidget *parent)
        : QWidget(parent)
        , m_sink(new QVideoSink(this))
    {
        // Holds only while paintEvent() fills the whole rectangle: Qt no longer clears the
        // background before painting.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // With this widget as context, a frame emitted on another thread is still handled on the
        // widget's own. update() merely schedules a repaint, so when frames arrive faster than
        // painting, the newest one is drawn.
        connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
            m_frame = frame;
            update();
        });
    }

    QVideoSink *sink() const { return m_sink; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        // Before the first frame there is nothing to convert and the view stays black.
        if (!m_frame.isValid())
            return;
        const QImage image = m_frame.toImage();
        if (image.isNull())
            return;
        // A 1920x1080 frame in an 800x600 view is fitted to 800x450 and drawn at y = (600 - 450) /
        // 2 = 75, which leaves equal black bands above and below.
        const QSize fitted = image.size().scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image);
    }

private:
    QVideoSink *m_sink;
    QVideoFrame m_frame;
};

// The picture fitted on black, with play and pause, a seek bar, volume and full screen below it.
class VideoSurfaceWidget final : public QWidget {
public:
    // A null player is allowed and gives a surface whose playback controls are disabled.
    VideoSurfaceWidget(QtMediaPlayer *player, QWidget *parent, std::function<void()> fullScreenRequested = {})
        : QWidget(parent)
        , m_fullScreenRequested(std::move(fullScreenRequested))
        , m_owner(player)
        , m_player(player ? player->mediaPlayer() : nullptr)
        , m_video(m_fullScreenRequested ? static_cast<QWidget *>(new PaintedVideoView(this))
                                        : static_cast<QWidget *>(new QVideoWidget(this)))
        , m_playPause(new QToolButton(this))
        , m_seek(new QSlider(Qt::Horizontal, this))
        , m_time(new QLabel(this))
        , m_mute(new QToolButton(this))
        , m_volume(new QSlider(Qt::Horizontal, this))
        , m_fullScreen(new QToolButton(this))
    {
        setAutoFillBackground(true);
        QPalette black = palette();
        black.setColor(QPalette::Window, Qt::black);
        black.setColor(QPalette::WindowText, Qt::white);
        setPalette(black);
        if (auto *videoWidget = qobject_cast<QVideoWidget *>(m_video))
            videoWidget->setAspectRatioMode(Qt::KeepAspectRatio);

        m_playPause->setObjectName(QLatin1String(engine::VideoSurface::playPauseName));
        m_playPause->setAutoRaise(true);
        m_mute->setAutoRaise(true);
        m_fullScreen->setAutoRaise(true);
        m_fullScreen->setIcon(style()->standardIcon(QStyle::SP_TitleBarMaxButton));
        m_volume->setRange(0, 100);
        m_volume->setMaximumWidth(100);
        // Set before valueChanged is connected below, so showing the player's volume does not send
        // it back to the player.
        m_volume->setValue(player ? qRound(player->volume() * 100) : 100);

        // The standard icons are dark: the controls sit on a light bar, readable in either theme.
        auto *bar = new QWidget(this);
        bar->setObjectName(QLatin1String(engine::VideoSurface::controlsName));
        bar->setAutoFillBackground(true);
        // A double click between the controls is not one on the picture.
        bar->setAttribute(Qt::WA_NoMousePropagation);
        QPalette light = bar->palette();
        light.setColor(QPalette::Window, QColor(0xf2, 0xf2, 0xf2));
        light.setColor(QPalette::WindowText, Qt::black);
        bar->setPalette(light);
        // The controls were created as children of the surface. Under the bar, mouse events they
        // ignore stop there instead of reaching the surface's double click handler.
        for (QWidget *control :
             std::initializer_list<QWidget *>{m_playPause, m_seek, m_time, m_mute, m_volume, m_fullScreen}) {
            control->setParent(bar);
            control->setPalette(light);
        }
        // Room for the long form is reserved at once, so the seek bar does not change width when
        // the text grows past an hour.
        m_time->setMinimumWidth(m_time->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00 / 00:00:00")));
        m_playPause->setToolTip(QStringLiteral("Play / Pause"));
        m_mute->setToolTip(QStringLiteral("Mute"));
        m_fullScreen->setToolTip(QStringLiteral("Full screen"));
        auto *controls = new QHBoxLayout(bar);
        controls->setContentsMargins(6, 2, 6, 2);
        controls->addWidget(m_playPause);
        controls->addWidget(m_seek, 1);
        controls->addWidget(m_time);
        controls->addWidget(m_mute);
        controls->addWidget(m_volume);
        controls->addWidget(m_fullScreen);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(m_video, 1);
        layout->addWidget(bar);

        // Connected before the check for a player, so full screen works even on a surface that has
        // none.
        connect(m_fullScreen, &QToolButton::clicked, this, [this] {
            if (m_fullScreenRequested)
                m_fullScreenRequested();
            else
                setFullScreen(!isFullScreen());
        });
        if (!m_player) {
            for (QWidget *control : std::initializer_list<QWidget *>{m_playPause, m_seek, m_mute, m_volume})
                control->setEnabled(false);
            showState(QMediaPlayer::StoppedState);
            showMuted(false);
            return;
        }
        // The last surface made for a player is the one it shows on.
        if (auto *painted = dynamic_cast<PaintedVideoView *>(m_video))
            m_player->setVideoOutput(painted->sink());
        else
            m_player->setVideoOutput(m_video);
        // The slider counts in milliseconds. Its int range reaches 2147483647 ms, about 24.8 days.
        connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 duration) {
            m_seek->setRange(0, int(duration));
            showTime();
        });
        // While the user holds the handle, playback must not pull it away. The clock reads the
        // slider, so during a drag it shows the point aimed at, not the one playing.
        connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
            if (!m_seek->isSliderDown())
                m_seek->setValue(int(position));
            showTime();
        });
        connect(m_player, &QMediaPlayer::playbackStateChanged, this, &VideoSurfaceWidget::showState);
        // The player can be destroyed before the surface; the QPointer is then null and a click
        // does nothing.
        connect(m_playPause, &QToolButton::clicked, this, [this] {
            if (!m_player)
                return;
            if (m_player->playbackState() == QMediaPlayer::PlayingState)
                m_player->pause();
            else
                m_player->play();
        });
        // Seeks once, on release, instead of at each step of a drag.
        connect(m_seek, &QSlider::sliderReleased, this, [this] {
            if (m_player)
                m_player->setPosition(m_seek->value());
        });
        // The slider's percent becomes a fraction: 40 is sent as 0.4.
        connect(m_volume, &QSlider::valueChanged, this, [this](int value) {
            if (m_owner)
                m_owner->setVolume(value / 100.0f);
        });
        // The icon is not touched here; it follows when the output reports mutedChanged.
        connect(m_mute, &QToolButton::clicked, this, [this] {
            if (m_owner)
                m_owner->setMuted(!m_owner->isMuted());
        });
        // The page's keys change the volume and muting too; the controls show what is heard.
        QAudioOutput *chosen = player->chosenOutput();
        connect(chosen, &QAudioOutput::volumeChanged, this, [this](float volume) {
            // Without the blocker the rounded value would go back to the player: a volume of 0.333
            // would show as 33 and then be set to 0.33.
            const QSignalBlocker quiet(m_volume);
            m_volume->setValue(qRound(volume * 100));
        });
        connect(chosen, &QAudioOutput::mutedChanged, this, &VideoSurfaceWidget::showMuted);
        showMuted(chosen->isMuted());
        // Signals report only later changes, so the present state is read once here. The range
        // comes first because a slider clamps its value: under the default maximum of 99, a
        // position of 60000 would be cut to 99.
        m_seek->setRange(0, int(m_player->duration()));
        m_seek->setValue(int(m_player->position()));
        showState(m_player->playbackState());
        showTime();
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        // An embedded surface leaves it to its page, which decides what full screen means.
        if (m_fullScreenRequested) {
            // An ignored mouse event travels on to the parent widget. The callback is not called
            // here; it belongs to the button.
            event->ignore();
            return;
        }
        setFullScreen(!isFullScreen());
    }

    // Escape outside full screen goes to the base class, which ignores it, so that a parent can
    // still use the key.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape && isFullScreen())
            setFullScreen(false);
        else
            QWidget::keyPressEvent(event);
    }

private:
    void setFullScreen(bool on)
    {
        // A child widget cannot be full screen, so it is first made a window of its own, and put
        // back among its siblings on return. Changing the flag hides the widget; the show call
        // after it is what brings it back.
        setWindowFlag(Qt::Window, on);
        if (on)
            showFullScreen();
        else
            showNormal();
        m_fullScreen->setIcon(
            style()->standardIcon(on ? QStyle::SP_TitleBarNormalButton : QStyle::SP_TitleBarMaxButton));
    }

    // Paused and stopped look the same, since a click starts playback from both.
    void showState(QMediaPlayer::PlaybackState state)
    {
        m_playPause->setIcon(style()->standardIcon(
            state == QMediaPlayer::PlayingState ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    }

    // The icon shows the present state, the tool tip what a click will do.
    void showMuted(bool muted)
    {
        m_mute->setIcon(style()->standardIcon(muted ? QStyle::SP_MediaVolumeMuted : QStyle::SP_MediaVolume));
        m_mute->setToolTip(muted ? QStringLiteral("Unmute") : QStringLiteral("Mute"));
    }

    // Reads both numbers from the slider, so call it after the range and value are set. A value of
    // 65000 with a maximum of 3725000 gives "01:05 / 1:02:05".
    void showTime()
    {
        m_time->setText(clockText(m_seek->value()) + QStringLiteral(" / ") + clockText(m_seek->maximum()));
    }

    // Must stay declared before m_video: members are initialised in this order, and the choice of
    // view tests this function.
    std::function<void()> m_fullScreenRequested;
    QPointer<QtMediaPlayer> m_owner;
    QPointer<QMediaPlayer> m_player;
    // Either a PaintedVideoView or a QVideoWidget. The first has no Q_OBJECT macro, so the
    // constructor tells it apart with dynamic_cast, not qobject_cast.
    QWidget *m_video;
    QToolButton *m_playPause;
    QSlider *m_seek;
    QLabel *m_time;
    QToolButton *m_mute;
    QSlider *m_volume;
    QToolButton *m_fullScreen;
};

} // namespace

// The C linkage keeps the name unmangled, so that it can be looked up as createSurfaceSymbol. A
// player of another type casts to null and gets the disabled controls. With a null parent the
// caller owns the widget.
extern "C" __attribute__((visibility("default"))) QWidget *
velmora_create_video_surface(engine::MediaPlayer *player, QWidget *parent)
{
    return new VideoSurfaceWidget(dynamic_cast<QtMediaPlayer *>(player), parent);
}
// A function looked up by name is cast without any check, so a signature that drifts from the
// shared header has to fail here, at compile time.
static_assert(std::is_same_v<decltype(&velmora_create_video_surface), CreateSurfaceFunction>);

// An empty callback gives the same surface as the plain entry, because the constructor tests the
// function, not which entry was used.
extern "C" __attribute__((visibility("default"))) QWidget *
velmora_create_embedded_video_surface(engine::MediaPlayer *player, QWidget *parent,
                                      std::function<void()> fullScreenRequested)
{
    return new VideoSurfaceWidget(dynamic_cast<QtMediaPlayer *>(player), parent, std::move(fullScreenRequested));
}
static_assert(std::is_same_v<decltype(&velmora_create_embedded_video_surface), CreateEmbeddedSurfaceFunction>);
