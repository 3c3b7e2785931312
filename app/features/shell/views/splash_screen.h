#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

class ProgressSpinner;

// The first page: the splash picture over the whole window with a small spinner near the bottom.
// Three seconds after it is made it replaces itself with the navigation shell.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds delay{3000};

    explicit SplashScreen(QWidget *parent = nullptr);

    // Starts reading the picture on a worker thread. The full-size picture takes tens of
    // milliseconds to decode; started at the application's entry, that overlaps the rest of the
    // start instead of delaying the first frame. The next splash made takes the result.
    static void preloadPicture();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showShell();

    QPixmap m_picture;
    ProgressSpinner *m_spinner;
    QTimer m_timer;
};
