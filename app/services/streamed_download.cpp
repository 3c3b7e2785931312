#include "services/streamed_download.h"

#include "core/files/free_space.h"
#include "core/http/http_client.h"

#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>

Q_LOGGING_CATEGORY(lcDownload, "velmora.download", QtInfoMsg)

namespace {

// What Qt keeps of the body before the file has taken it; the socket waits beyond it, so memory
// stays flat whatever the file's size.
constexpr qint64 readBufferSize = 8 * 1024 * 1024;
constexpr qint64 readChunkSize = 1024 * 1024;
constexpr int transferTimeoutMs = 30'000;

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    const auto port = [](const QUrl &url) { return url.port(url.scheme() == u"https" ? 443 : 80); };
    return a.scheme() == b.scheme() && a.host() == b.host() && port(a) == port(b);
}

struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

} // namespace

void CancelToken::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    emit cancelled();
}

QCoro::Task<DownloadOutcome> downloadToFile(QUrl url, QString targetPath, std::shared_ptr<CancelToken> cancel,
                                            DownloadProgressFn onProgress)
{
    DownloadOutcome outcome;
    const auto finish = [&](DownloadOutcome::Kind kind, QString error) {
        outcome.kind = kind;
        outcome.error = std::move(error);
        qCInfo(lcDownload).noquote() << "GET" << loggedPath(url) << outcome.status
                                     << (outcome.saved() ? QStringLiteral("saved") : outcome.error);
        return outcome;
    };
    if (cancel && cancel->isCancelled())
        co_return finish(DownloadOutcome::Kind::Cancelled, QStringLiteral("cancelled"));

    // QSaveFile writes beside the target and renames on commit; without a commit it removes
    // its temporary file.
    QSaveFile file(targetPath);
    if (!file.open(QIODevice::WriteOnly))
        co_return finish(DownloadOutcome::Kind::Failed, file.errorString());

    QNetworkRequest request = http().request(url, {});
    request.setTransferTimeout(transferTimeoutMs);
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(http().manager().get(request));
    reply->setReadBufferSize(readBufferSize);

    QObject guard; // ends every connection below before this frame goes
    bool redirectRefused = false;
    bool writeFailed = false;
    QString diskFull; // why the disk could not take the body
    qint64 received = 0;
    qint64 announced = -1; // the length Qt will deliver, once known
    QObject::connect(reply.get(), &QNetworkReply::redirected, &guard, [&](const QUrl &target) {
        if (sameOrigin(url, target)) {
            emit reply->redirectAllowed();
        } else {
            redirectRefused = true;
            reply->abort();
        }
    });
    const auto status = [&] {
        const QVariant value = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        return value.isValid() ? value.toInt() : 0;
    };
    // A body that cannot fit is not taken, and one that outgrows the space (no length, or a
    // wrong one) stops before the disk is full.
    const std::optional<qint64> space = free_space::available(QFileInfo(targetPath).absolutePath());
    const auto stopForSpace = [&](qint64 needed) {
        if (!space || needed <= *space || !diskFull.isEmpty())
            return false;
        diskFull = QStringLiteral("not enough free space: %1 bytes or more, %2 free").arg(needed).arg(*space);
        reply->abort();
        return true;
    };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &guard, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (status() == 200 && length.isValid())
            stopForSpace(length.toLongLong());
    });
    QByteArray chunk(readChunkSize, Qt::Uninitialized); // one buffer for the whole body
    const auto drain = [&] {
        // The body of any other answer is read and dropped: it is never the file.
        while (reply->bytesAvailable() > 0) {
            const qint64 got = reply->read(chunk.data(), chunk.size());
            if (got <= 0)
                break;
            received += got;
            if (status() != 200 || writeFailed || !diskFull.isEmpty() || stopForSpace(received))
                continue;
            if (file.write(chunk.constData(), got) != got) {
                writeFailed = true;
                reply->abort();
            }
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &guard, drain);
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &guard, [&](qint64 got, qint64 total) {
        announced = total;
        if (onProgress)
            onProgress(got, total);
    });
    if (cancel)
        QObject::connect(cancel.get(), &CancelToken::cancelled, &guard, [&] { reply->abort(); });

    if (!reply->isFinished())
        co_await qCoro(reply.get(), &QNetworkReply::finished);
    drain();
    outcome.status = status();

    if (cancel && cancel->isCancelled())
        co_return finish(DownloadOutcome::Kind::Cancelled, QStringLiteral("cancelled"));
    if (redirectRefused)
        co_return finish(DownloadOutcome::Kind::Failed, QStringLiteral("redirect to another origin refused"));
    if (!diskFull.isEmpty())
        co_return finish(DownloadOutcome::Kind::Failed, diskFull);
    if (writeFailed)
        co_return finish(DownloadOutcome::Kind::Failed, file.errorString());
    if (outcome.status != 0 && outcome.status != 200)
        co_return finish(DownloadOutcome::Kind::HttpStatus, QStringLiteral("status %1").arg(outcome.status));
    if (reply->error() != QNetworkReply::NoError)
        co_return finish(DownloadOutcome::Kind::Failed, reply->errorString());
    if (announced > 0 && announced != received)
        co_return finish(DownloadOutcome::Kind::Failed,
                         QStringLiteral("body incomplete: %1 of %2 bytes").arg(received).arg(announced));
    if (!file.commit())
        co_return finish(DownloadOutcome::Kind::Failed, file.errorString());
    co_return finish(DownloadOutcome::Kind::Saved, {});
}
