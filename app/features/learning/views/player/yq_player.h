#pragma once

#include "features/learning/views/player/yq_player_state.h"
#include "ui/navigator.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;

// The full-page player of a lesson video (object name "yqPlayer"): the lesson's title in a blue
// top bar, a spinner while the streams are looked up, then the picture with its controls, the
// wandering watermark and a bar with the settings button over it. Space plays and pauses, Left
// and Right seek 5 s, Up and Down change the volume, M mutes, F or a double click on the picture
// toggles full screen; the back action (Esc) leaves full screen before it goes back.
class YQPlayer : public QWidget, public BackGuard {
    Q_OBJECT
    // Read by the automation hook: where the playing media is and how long it is (ms, 0 while
    // unknown), at what rate, and the height of the chosen quality (0 before the lookup).
    Q_PROPERTY(qint64 playbackPosition READ playbackPosition)
    Q_PROPERTY(qint64 playbackDuration READ playbackDuration)
    Q_PROPERTY(double playbackRate READ playbackRate)
    Q_PROPERTY(int qualityHeight READ qualityHeight)
public:
    YQPlayer(const QString &videoUrl, const QString &title, const QString &watermarkText, const QString &locale,
             YQPlayerState::Options options = {}, QWidget *parent = nullptr);
    ~YQPlayer() override;

    const QString videoUrl;
    const QString title;
    const QString watermarkText;
    const QString locale;

    YQPlayerState *state() const { return m_state; }
    // The current video surface (tests); null before the first one.
    QWidget *surface() const { return m_surface; }
    QLabel *watermark() const { return m_watermark; }
    bool isFullScreen() const { return m_fullScreen; }
    qint64 playbackPosition() const;
    qint64 playbackDuration() const;
    double playbackRate() const;
    int qualityHeight() const;

    static constexpr qint64 seekStepMs = 5000;
    static constexpr float volumeStep = 0.1f;

    // Where the picture shows inside the video area: the chosen quality's shape fitted above the
    // surface's controls (the whole area before a quality is chosen).
    QRectF pictureRect() const;

    void openSettings();
    void togglePlayback();
    void setFullScreen(bool on);
    // Moves playback by deltaMs, within the media.
    void seekBy(qint64 deltaMs);
    void changeVolumeBy(float delta);
    void toggleMute();
    void backRequested() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render();
    void makeSurface();
    void placeOverlays();
    void placeWatermark();

    QWidget *m_appBar;
    QLabel *m_title;
    QWidget *m_loading;
    QWidget *m_videoArea;
    QPointer<QWidget> m_surface;
    QLabel *m_watermark;
    QWidget *m_topBar;
    QToolButton *m_settings;
    QLabel *m_unplayable;
    YQPlayerState *m_state = nullptr;
    bool m_fullScreen = false;
};
