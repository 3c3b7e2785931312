/*
 * Fetches pictures over HTTP, keeps them in memory and on disk, and paints them in a widget. A
 * widget's address goes to the shared loader, which answers from memory, joins a request already
 * under way or starts one, trying the disk first when it has an entry. The finished reply is
 * decoded, remembered and handed to the waiters, and the widget's state then decides what is
 * painted. Answers reach the loader's callers through the event loop, so a widget may have moved
 * on to another address and must tell old answers from current ones.
 */
#include "ui/network_image.h"

#include "core/http/http_client.h"

#include <engine/app_api.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QTimer>
#include <QTimerEvent>

#include <utility>

namespace {

QString &assetsDirectoryOverride()
{
    // Built on the first call, so the directory can be set or read during static initialisation
    // too.
    static QString directory;
    return directory;
}

} // namespace

QString assetPath(const QString &name)
{
    if (QDir::isAbsolutePath(name))
        return name;
    // The engine's directory wins; the override counts only while the engine reports none.
    QString dir = engine::assetsDirectory();
    if (dir.isEmpty())
        dir = assetsDirectoryOverride();
    return dir + QLatin1Char('/') + name;
}

void setAssetsDirectory(const QString &directory)
{
    assetsDirectoryOverride() = directory;
}

// ---- ImageDiskCache --------------------------------------------------------------------------

QIODevice *ImageDiskCache::prepare(const QNetworkCacheMetaData &metaData)
{
    // A null device tells the access manager not to store this answer; the reply itself still
    // reaches its reader. Addresses are on the list only while a picture request for them runs.
    if (!m_allowed.contains(metaData.url()))
        return nullptr;
    return QNetworkDiskCache::prepare(metaData);
}

// ---- NetworkImageLoader ----------------------------------------------------------------------

NetworkImageLoader::NetworkImageLoader(QNetworkAccessManager &manager, const QString &cacheDirectory,
                                       QObject *parent)
    : QObject(parent)
    , m_manager(manager)
    , m_cache(new ImageDiskCache)
{
    QDir().mkpath(cacheDirectory);
    m_cache->setCacheDirectory(cacheDirectory);
    // Pictures show what the student looks at: the folders are the user's alone. The top folder
    // closed is enough for what the cache makes inside later.
    const auto userOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    QFile::setPermissions(cacheDirectory, userOnly);
    // Setting permissions does not reach into subfolders, so those already there are closed one by
    // one.
    QDirIterator folders(cacheDirectory, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (folders.hasNext())
        QFile::setPermissions(folders.next(), userOnly);
    // The manager owns its cache from here on.
    m_manager.setCache(m_cache);
}

NetworkImageLoader::~NetworkImageLoader() = default;

NetworkImageLoader &NetworkImageLoader::instance()
{
    // The loader is a child of the shared manager and goes with it, while this pointer stays set;
    // don't call this after the manager is destroyed.
    static NetworkImageLoader *loader = [] {
        const QString dir =
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
        return new NetworkImageLoader(http().manager(), dir, &http().manager());
    }();
    return *loader;
}

bool NetworkImageLoader::isAllowed(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

void NetworkImageLoader::setMemoryLimit(qint64 bytes)
{
    // Takes effect when the next picture is stored; nothing is evicted here.
    m_memoryLimit = bytes;
}

void NetworkImageLoader::load(const QUrl &url, const QObject *context, Callback done)
{
    // Answers always come later on the event loop, also when they are known at once.
    const auto later = [context, done](QImage image) {
        // With context as the timer's receiver, the call is dropped if context is destroyed before
        // the timer fires.
        QTimer::singleShot(0, context, [done, image] { done(image); });
    };
    if (!isAllowed(url)) {
        later(QImage());
        return;
    }
    if (const auto it = m_memory.constFind(url); it != m_memory.cend()) {
        later(*it);
        return;
    }
    // Must be read before the next line, whose operator[] creates the entry. Three widgets asking
    // for one address thus make one request with three waiters.
    const bool alreadyAsked = m_pending.contains(url);
    m_pending[url].append(Waiter{context, std::move(done)});
    if (alreadyAsked)
        return;

    send(url, m_cache->metaData(url).isValid());
}

void NetworkImageLoader::send(const QUrl &url, bool fromCache)
{
    QNetworkRequest request(url);
    // A picture seen once is shown from the disk without asking the network again, however old
    // it is: pictures of the backend keep their address for their whole life.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         fromCache ? QNetworkRequest::AlwaysCache : QNetworkRequest::PreferNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, true);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Has to come before the request starts, as the cache looks the address up when it is asked to
    // store the answer.
    m_cache->allow(url);
    QNetworkReply *reply = m_manager.get(request);
    // Unbounded, Qt reads whatever the host sends between two signals; bounded, the rest waits in
    // the connection until the picture is taken out as it comes, and the cap is checked on that.
    reply->setReadBufferSize(pictureReadBuffer);
    auto received = std::make_shared<QByteArray>();
    connect(reply, &QNetworkReply::redirected, this, [this, reply, received](const QUrl &target) {
        if (!isAllowed(target)) {
            reply->abort();
            return;
        }
        // Bytes gathered so far belong to the redirecting answer and would spoil the decoding of
        // the target's.
        received->clear();
        m_cache->allow(target);
    });
    // Used for the announced length as well as the bytes received, so a picture that declares
    // itself too large stops before its body is read, and one without a length stops once it
    // passes the cap. The abort ends in finished() with an error and so a null image.
    const auto capSize = [this, reply, url, received](qint64 bytes) {
        if (bytes <= m_largestPicture || !reply->isRunning())
            return;
        // Nothing of it may reach the disk cache.
        m_cache->forget(url);
        m_cache->forget(reply->url());
        received->clear();
        reply->abort();
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, capSize] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            capSize(length.toLongLong());
    });
    connect(reply, &QNetworkReply::readyRead, this, [reply, received, capSize] {
        // Once the reply has ended, what is left in it is read by finished(), which appends it to
        // the gathered bytes.
        if (!reply->isRunning())
            return;
        *received += reply->readAll();
        capSize(received->size());
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, fromCache, received] {
        finished(reply, url, fromCache, std::exchange(*received, {}));
    });
}

void NetworkImageLoader::finished(QNetworkReply *reply, const QUrl &url, bool fromCache, QByteArray data)
{
    reply->deleteLater();
    m_cache->forget(url);
    m_cache->forget(reply->url());
    QImage image;
    if (reply->error() == QNetworkReply::NoError && isAllowed(reply->url()))
        image = QImage::fromData(data + reply->readAll());
    // The retry passes false, so it happens at most once. The waiters stay in m_pending meanwhile
    // and are answered by the second reply.
    if (image.isNull() && fromCache) {
        // A damaged cache entry: ask the network after all.
        m_cache->remove(url);
        send(url, false);
        return;
    }
    if (!image.isNull()) {
        m_memory.insert(url, image);
        m_memoryOrder.append(url);
        m_memoryBytes += image.sizeInBytes();
        // Evicts in order of arrival; a memory hit does not renew a picture. With the 64 MiB limit
        // (67,108,864 bytes), a second picture of 48,000,000 bytes brings the sum to 96,000,000
        // and the first is dropped. The newest always stays, even if it alone exceeds the limit.
        while (m_memoryBytes > m_memoryLimit && m_memoryOrder.size() > 1) {
            const QUrl oldest = m_memoryOrder.takeFirst();
            m_memoryBytes -= m_memory.take(oldest).sizeInBytes();
        }
    }
    deliver(url, image);
}

void NetworkImageLoader::deliver(const QUrl &url, const QImage &image)
{
    // Taken out before the callbacks run, so one that calls load() again cannot change the list
    // being walked.
    const QList<Waiter> waiters = m_pending.take(url);
    for (const Waiter &waiter : waiters) {
        if (waiter.context)
            waiter.done(image);
    }
}

// ---- NetworkImageWidget ----------------------------------------------------------------------

NetworkImageWidget::NetworkImageWidget(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void NetworkImageWidget::setUrl(const QString &url)
{
    // Raised even when the new address is refused, so the answer to an earlier request no longer
    // matches and is ignored.
    ++m_generation;
    m_url = QUrl(url);
    m_image = QImage();
    if (url.isEmpty() || !NetworkImageLoader::isAllowed(m_url)) {
        setState(State::Failed);
        return;
    }
    setState(State::Loading);
    const quint64 generation = m_generation;
    NetworkImageLoader::instance().load(m_url, this, [this, generation](const QImage &image) {
        if (generation != m_generation)
            return;
        m_image = image;
        setState(image.isNull() ? State::Failed : State::Loaded);
    });
}

void NetworkImageWidget::setFit(Fit fit)
{
    m_fit = fit;
    update();
}

void NetworkImageWidget::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void NetworkImageWidget::setCircular(bool circular)
{
    m_circular = circular;
    update();
}

void NetworkImageWidget::setPlaceholder(const QPixmap &placeholder)
{
    m_placeholder = placeholder;
    update();
}

void NetworkImageWidget::setShowSpinner(bool show)
{
    m_spinner = show;
    // Same state, so no signal is sent, but the spinner's timer is started or stopped to match.
    setState(m_state);
}

void NetworkImageWidget::setFallbackAsset(const QString &path)
{
    m_fallback = QPixmap(assetPath(path));
    update();
}

void NetworkImageWidget::setBackground(const QColor &color)
{
    m_background = color;
    update();
}

void NetworkImageWidget::setState(State state)
{
    const bool changed = state != m_state;
    m_state = state;
    const bool spin = m_state == State::Loading && m_spinner && m_placeholder.isNull();
    if (spin && !m_spinnerTimer)
        m_spinnerTimer = startTimer(30);
    else if (!spin && m_spinnerTimer) {
        killTimer(m_spinnerTimer);
        m_spinnerTimer = 0;
    }
    update();
    if (changed)
        emit stateChanged(m_state);
}

void NetworkImageWidget::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_spinnerTimer)
        return QWidget::timerEvent(event);
    // 10 degrees every 30 ms make a full turn in about 1.1 seconds.
    m_angle = (m_angle + 10) % 360;
    update();
}

void NetworkImageWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = rect();
    QPainterPath clip;
    if (m_circular)
        clip.addEllipse(area);
    else
        clip.addRoundedRect(area, m_radius, m_radius);
    painter.setClipPath(clip);
    if (m_background.alpha() > 0)
        painter.fillRect(area, m_background);

    const auto drawPicture = [&](const QImage &picture) {
        if (picture.isNull())
            return;
        QSizeF size = picture.size();
        // A 200x100 picture in a 100x100 widget becomes 200x100 with Cover, its sides cut by the
        // clip, and 100x50 with Contain, leaving bands above and below.
        size.scale(area.size(), m_fit == Fit::Cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
        QRectF target(QPointF(), size);
        target.moveCenter(area.center());
        painter.drawImage(target, picture);
    };

    switch (m_state) {
    case State::Loaded:
        drawPicture(m_image);
        break;
    case State::Failed:
        drawPicture(m_fallback.toImage());
        break;
    case State::Loading:
        if (!m_placeholder.isNull()) {
            drawPicture(m_placeholder.toImage());
        } else if (m_spinner) {
            // At most 36 pixels, less in small widgets: 100x30 gives 22. The 8 pixels leave room
            // for the pen, which reaches 2 beyond the ring on each side.
            const qreal side = qMin<qreal>(36, qMin(area.width(), area.height()) - 8);
            QRectF ring(0, 0, side, side);
            ring.moveCenter(area.center());
            painter.setPen(QPen(palette().color(QPalette::Highlight), 4, Qt::SolidLine, Qt::RoundCap));
            // drawArc counts in sixteenths of a degree, counter-clockwise; the negated start makes
            // the three-quarter ring turn clockwise.
            painter.drawArc(ring, -m_angle * 16, 270 * 16);
        }
        break;
    case State::Empty:
        break;
    }
}
