#include "features/shell/views/splash_screen.h"

#include "ui/navigator.h"
#include "ui/network_image.h"
#include "ui/kit/connection_checker_widget.h"
#include "features/shell/views/deferred_start.h"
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

// Decoded off the UI thread as the file holds it (the picture is a palette image: a quarter of the
// bytes to inflate of a true-colour one), converted only where a frame needs it. Read as the PNG
// it is: a reader left to guess would first load every image format plug-in of Qt's, taking the
// dynamic loader's lock while the toolkit starts beside it.
QImage readPicture(const QString &path)
{
    QImageReader reader(path, QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// The picture scaled smoothly to cover a frame of size, its overflow cut off evenly on both sides.
QImage coverFrame(const QImage &picture, QSize size, qreal devicePixelRatio)
{
    if (picture.isNull() || size.isEmpty())
        return {};
    const bool opaque = !picture.hasAlphaChannel();
    QImage frame(size * devicePixelRatio, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(devicePixelRatio);
    // Transparent beneath a picture with transparent parts, so that the page's background shows
    // through them as before; an opaque picture covers every pixel.
    if (!opaque)
        frame.fill(Qt::transparent);
    // The picture keeps its proportions.
    const QSize covered = picture.size().scaled(size, Qt::KeepAspectRatioByExpanding);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate((size.width() - covered.width()) / 2, (size.height() - covered.height()) / 2);
    painter.scale(qreal(covered.width()) / picture.width(), qreal(covered.height()) / picture.height());
    // Only the band of the picture inside the frame is converted and scaled, with a margin for the
    // smooth filter's neighbours: a landscape window shows about a third of the portrait picture.
    // Premultiplied first: the smooth scaling's fastest source.
    const QRect band = painter.transform()
                           .inverted()
                           .mapRect(QRectF(QPointF(0, 0), QSizeF(size)))
                           .toAlignedRect()
                           .adjusted(-2, -2, 2, 2)
                           .intersected(picture.rect());
    painter.drawImage(band.topLeft(), picture.copy(band).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return frame;
}

// The picture decodePictureAhead read, until a splash or preloadPicture takes it.
struct DecodedAhead {
    QString path;
    QImage picture;
};

DecodedAhead &decodedAhead()
{
    static DecodedAhead decoded;
    return decoded;
}

QImage takeDecodedAhead(const QString &path)
{
    DecodedAhead decoded = std::exchange(decodedAhead(), {});
    return decoded.path == path ? std::move(decoded.picture) : QImage();
}

QImage decodedPicture(const QString &path)
{
    QImage picture = takeDecodedAhead(path);
    return picture.isNull() ? readPicture(path) : picture;
}

struct Prepared {
    QImage picture;
    QImage frame;
};

struct Preloaded {
    QString path;
    std::future<Prepared> prepared;
};

Preloaded &preloaded()
{
    static Preloaded preloaded;
    return preloaded;
}

Prepared takePrepared()
{
    const QString path = picturePath();
    Preloaded &ready = preloaded();
    Prepared taken = ready.prepared.valid() && ready.path == path ? ready.prepared.get()
                                                                  : Prepared{decodedPicture(path), {}};
    ready = {};
    return taken;
}

bool fits(const QImage &frame, const QWidget &widget)
{
    return !frame.isNull() && frame.devicePixelRatio() == widget.devicePixelRatioF() &&
           frame.deviceIndependentSize().toSize() == widget.size();
}

} // namespace

void SplashScreen::decodePictureAhead()
{
    const QString path = picturePath();
    decodedAhead() = {path, readPicture(path)};
}

void SplashScreen::preloadPicture(QSize frameSize, qreal devicePixelRatio)
{
    auto promise = std::make_shared<std::promise<Prepared>>();
    const QString path = picturePath();
    preloaded() = {path, promise->get_future()};
    // The global pool, which the application waits for when it ends.
    QThreadPool::globalInstance()->start([promise, path, frameSize, devicePixelRatio,
                                          ahead = takeDecodedAhead(path)]() mutable {
        QImage picture = ahead.isNull() ? readPicture(path) : std::move(ahead);
        QImage frame = frameSize.isEmpty() ? QImage() : coverFrame(picture, frameSize, devicePixelRatio);
        promise->set_value({std::move(picture), std::move(frame)});
    });
}

SplashScreen::SplashScreen(QWidget *parent)
    : QWidget(parent)
    // White: the theme's primary colour is the picture's own background.
    , m_spinner(new ProgressSpinner(20, Qt::white, this))
{
    setObjectName(QStringLiteral("splashScreen"));
    setAutoFillBackground(true);
    m_timer.setSingleShot(true);
    // A coarse timer may fire up to 5 % early.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(delay);
    connect(&m_timer, &timing::Timer::timeout, this, &SplashScreen::showShell);
    m_timer.start();
}

void SplashScreen::paintEvent(QPaintEvent *)
{
    // Taken at the first paint, so that the worker has until then to finish.
    if (!std::exchange(m_pictureTaken, true)) {
        Prepared prepared = takePrepared();
        m_picture = std::move(prepared.picture);
        m_frame = std::move(prepared.frame);
    }
    // The spinner turns above the picture: most paints redraw only its small square, unscaled.
    if (!fits(m_frame, *this))
        m_frame = coverFrame(m_picture, size(), devicePixelRatioF());
    if (!m_frame.isNull())
        QPainter(this).drawImage(0, 0, m_frame);
}

void SplashScreen::resizeEvent(QResizeEvent *)
{
    m_spinner->move((width() - m_spinner->width()) / 2, height() - spinnerBottomOffset - m_spinner->height());
}

void SplashScreen::showShell()
{
    // The shell needs the fonts and the rest of the start, even if no frame reached the screen.
    deferred_start::finish();
    // A replacement, not a push: going back from the shell never returns here.
    if (Navigator *navigator = Navigator::instance())
        navigator->replace(new MainNavigationPage);
}
