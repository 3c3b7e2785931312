#pragma once

#include "core/time/clock.h"

#include <QImage>
#include <QWidget>

class ProgressSpinner;

// The first page: the splash picture over the whole window with a small spinner near the bottom.
// Three seconds after it is made it replaces itself with the navigation shell.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds delay{3000};

    explicit SplashScreen(QWidget *parent = nullptr);

    // Starts reading the picture on a worker thread and drawing it, scaled to cover frameSize, as
    // the frame the splash paints unscaled. The full-size picture takes tens of milliseconds to
    // decode and scale; started at the application's entry with the view's size, that overlaps
    // the rest of the start instead of delaying the first frame. The next splash made takes the
    // result.
    static void preloadPicture(QSize frameSize = {}, qreal devicePixelRatio = 1);
    // Decodes the picture on the calling thread, without the application object, and keeps it
    // for the next preloadPicture or splash: the start calls it on the thread that loads the
    // application code while the toolkit starts, so the decoding is done before the entry.
    static void decodePictureAhead();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showShell();

    bool m_pictureTaken = false;
    // The decoded picture, kept to draw a frame for a new size.
    QImage m_picture;
    // The picture as painted at the current size; made once per size.
    QImage m_frame;
    ProgressSpinner *m_spinner;
    timing::Timer m_timer;
};
