#pragma once

// Pictures from the network. One loader sends every picture request on the application's shared
// access manager and keeps the answers in a disk cache, so a picture seen once shows on the next
// start without asking the network again. Only http and https addresses are loaded.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QNetworkDiskCache>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// Keeps on disk only the answers of picture requests, so that REST answers (which may carry the
// student's data) never land in the cache of the shared manager.
class ImageDiskCache : public QNetworkDiskCache {
    Q_OBJECT
public:
    using QNetworkDiskCache::QNetworkDiskCache;

    void allow(const QUrl &url) { m_allowed.insert(url); }
    void forget(const QUrl &url) { m_allowed.remove(url); }
    QIODevice *prepare(const QNetworkCacheMetaData &metaData) override;

private:
    QSet<QUrl> m_allowed;
};

class NetworkImageLoader : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(const QImage &)>;

    // Loads through manager and caches in cacheDirectory. The application's loader uses http()'s
    // manager and the user's cache folder.
    NetworkImageLoader(QNetworkAccessManager &manager, const QString &cacheDirectory,
                       QObject *parent = nullptr);
    ~NetworkImageLoader() override;

    static NetworkImageLoader &instance();

    // Whether url may be loaded at all: http or https with a host.
    static bool isAllowed(const QUrl &url);

    // Calls done once on the event loop with the picture, or with a null image when url is not
    // allowed, cannot be fetched or does not decode. Nothing is called once context is gone.
    void load(const QUrl &url, const QObject *context, Callback done);

    // Decoded pictures are kept in memory too, up to this many bytes.
    void setMemoryLimit(qint64 bytes);
    int pendingRequests() const { return int(m_pending.size()); }
    // A picture above this many bytes is aborted, not cached and fails like one that does not
    // decode: any host named in a picture address could otherwise fill the memory and the disk.
    void setLargestPicture(qint64 bytes) { m_largestPicture = bytes; }
    static constexpr qint64 defaultLargestPicture = qint64(32) << 20;
    // What Qt may hold of a picture before the loader has taken it out: a picture never costs
    // more than the cap and this.
    static constexpr qint64 pictureReadBuffer = 256 * 1024;

private:
    struct Waiter {
        QPointer<const QObject> context;
        Callback done;
    };
    void send(const QUrl &url, bool fromCache);
    void finished(QNetworkReply *reply, const QUrl &url, bool fromCache, QByteArray data);
    void deliver(const QUrl &url, const QImage &image);

    QNetworkAccessManager &m_manager;
    ImageDiskCache *m_cache;
    QHash<QUrl, QList<Waiter>> m_pending;
    QHash<QUrl, QImage> m_memory;
    QList<QUrl> m_memoryOrder;
    qint64 m_memoryBytes = 0;
    qint64 m_memoryLimit = 64 * 1024 * 1024;
    qint64 m_largestPicture = defaultLargestPicture;
};

// Shows a network picture: the placeholder (or a spinner) while it loads, the picture scaled to
// cover or fit, and the fallback asset when it cannot be shown.
class NetworkImageWidget : public QWidget {
    Q_OBJECT
public:
    enum class State { Empty, Loading, Loaded, Failed };
    enum class Fit { Cover, Contain };

    explicit NetworkImageWidget(QWidget *parent = nullptr);

    // Starts loading; an empty or refused address fails at once (showing the fallback).
    void setUrl(const QString &url);
    QUrl url() const { return m_url; }

    void setFit(Fit fit);
    void setCornerRadius(qreal radius);
    void setCircular(bool circular);
    // Shown while loading; takes precedence over the spinner.
    void setPlaceholder(const QPixmap &placeholder);
    void setShowSpinner(bool show);
    // Path under the asset folder ("images/fcimg.png") or an absolute path.
    void setFallbackAsset(const QString &path);
    void setBackground(const QColor &color);

    State state() const { return m_state; }
    QImage image() const { return m_image; }

signals:
    void stateChanged(NetworkImageWidget::State state);

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void setState(State state);

    QUrl m_url;
    State m_state = State::Empty;
    Fit m_fit = Fit::Cover;
    qreal m_radius = 0;
    bool m_circular = false;
    bool m_spinner = false;
    QPixmap m_placeholder;
    QPixmap m_fallback;
    QColor m_background = Qt::transparent;
    QImage m_image;
    int m_spinnerTimer = 0;
    int m_angle = 0;
    quint64 m_generation = 0;
};

// The path of an asset by its name under the asset folder ("images/logo.png"): the engine's
// asset folder, or the one set with setAssetsDirectory when no engine runs (tests).
QString assetPath(const QString &name);
void setAssetsDirectory(const QString &directory);
