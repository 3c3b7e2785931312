#include "features/shell/views/splash_screen.h"

#include "ui/navigator.h"
#include "ui/network_image.h"
#include "ui/kit/connection_checker_widget.h"
#include "features/shell/views/main_navigation_page.h"

#include <QImageReader>
#include <QPainter>
#include <QThreadPool>

#include <future>
#include <memory>

namespace {

constexpr int spinnerBottomOffset = 30;

QString picturePath()
{
    return assetPath(QStringLiteral("images/Splash.png"));
}

// Decoded and premultiplied off the UI thread: the pixmap then takes the pixels as they are.
QImage readPicture(const QString &path)
{
    QImage image = QImageReader(path).read();
    if (!image.isNull())
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

struct Preloaded {
    QString path;
    std::future<QImage> image;
};

Preloaded &preloaded()
{
    static Preloaded preloaded;
    return preloaded;
}

QPixmap takePicture()
{
    const QString path = picturePath();
    Preloaded &ready = preloaded();
    QImage image = ready.image.valid() && ready.path == path ? ready.image.get() : readPicture(path);
    ready = {};
    return QPixmap::fromImage(std::move(image));
}

} // namespace

void SplashScreen::preloadPicture()
{
    auto promise = std::make_shared<std::promise<QImage>>();
    const QString path = picturePath();
    preloaded() = {path, promise->get_future()};
    // The global pool, which the application waits for when it ends.
    QThreadPool::globalInstance()->start([promise, path] { promise->set_value(readPicture(path)); });
}

SplashScreen::SplashScreen(QWidget *parent)
    : QWidget(parent)
    , m_picture(takePicture())
    // White: the theme's primary colour is the picture's own background.
    , m_spinner(new ProgressSpinner(20, Qt::white, this))
{
    setObjectName(QStringLiteral("splashScreen"));
    setAutoFillBackground(true);
    m_timer.setSingleShot(true);
    m_timer.setInterval(delay);
    connect(&m_timer, &QTimer::timeout, this, &SplashScreen::showShell);
    m_timer.start();
}

void SplashScreen::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    // Scaled to cover the window: the picture keeps its proportions and its overflow is cut off
    // evenly on both sides.
    const QSize covered = m_picture.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRect target(QPoint((width() - covered.width()) / 2, (height() - covered.height()) / 2), covered);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, m_picture);
}

void SplashScreen::resizeEvent(QResizeEvent *)
{
    m_spinner->move((width() - m_spinner->width()) / 2, height() - spinnerBottomOffset - m_spinner->height());
}

void SplashScreen::showShell()
{
    // A replacement, not a push: going back from the shell never returns here.
    if (Navigator *navigator = Navigator::instance())
        navigator->replace(new MainNavigationPage);
}
