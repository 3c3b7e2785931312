#include "services/file_download.h"

#include "core/http/http_client.h"

#include <QCoroNetworkReply>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>

#include <memory>

Q_LOGGING_CATEGORY(lcFileTransfer, "velmora.download", QtInfoMsg)

namespace file_download {

namespace {

constexpr int transferTimeoutMs = 30000;

struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};
using ReplyHandle = std::unique_ptr<QNetworkReply, DeleteLater>;

ReplyHandle get(const QUrl &url)
{
    QNetworkRequest request(url);
    // Nothing secret rides on these requests, so any redirect that stays on https (or goes
    // from http to https) may be followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMs);
    return ReplyHandle(http().manager().get(request));
}

// Fills in status and error once the reply has finished; received counts the body's bytes.
void conclude(Outcome &outcome, QNetworkReply *reply, qint64 received)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    outcome.status = status.isValid() ? status.toInt() : 0;
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (!outcome.error.isEmpty())
        return;
    if (outcome.status != 0 && outcome.status != 200)
        outcome.error = QStringLiteral("the server answered with status %1").arg(outcome.status);
    else if (reply->error() != QNetworkReply::NoError)
        outcome.error = reply->errorString();
    // A body cut short must never count as the file, even where the stack does not flag it. A
    // compressed body announces the compressed length, so it is not compared.
    else if (length.isValid() && reply->rawHeader("Content-Encoding").isEmpty() &&
             length.toLongLong() != received)
        outcome.error =
            QStringLiteral("the transfer ended after %1 of %2 bytes").arg(received).arg(length.toLongLong());
}

} // namespace

QCoro::Task<Outcome> saveTo(QUrl url, QString target, Progress progress, const QObject *progressContext)
{
    Outcome outcome;
    // The temporary file lies in target's folder, so that the final rename never crosses devices.
    QSaveFile file(target);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        outcome.error = file.errorString();
        co_return outcome;
    }
    const ReplyHandle reply = get(url);
    const QPointer<const QObject> context(progressContext);
    const bool contextGiven = progressContext != nullptr;
    qint64 received = 0;
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
        const QByteArray chunk = reply->readAll();
        received += chunk.size();
        if (file.write(chunk) != chunk.size() && outcome.error.isEmpty()) {
            outcome.error = file.errorString();
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                     [&](qint64 got, qint64 total) {
                         if (progress && (!contextGiven || context))
                             progress(got, total);
                     });

    co_await reply.get();

    if (reply->isOpen() && reply->bytesAvailable() > 0) {
        const QByteArray rest = reply->readAll();
        received += rest.size();
        if (file.write(rest) != rest.size() && outcome.error.isEmpty())
            outcome.error = file.errorString();
    }
    conclude(outcome, reply.get(), received);
    if (outcome.ok() && !file.commit())
        outcome.error = file.errorString();
    // Without a commit, QSaveFile removes its temporary file and target stays as it was.
    qCInfo(lcFileTransfer).noquote() << "GET" << url.path(QUrl::FullyEncoded)
                                 << "to file:" << (outcome.ok() ? QStringLiteral("saved") : outcome.error);
    co_return outcome;
}

QCoro::Task<Outcome> fetch(QUrl url, qint64 maxBytes, Progress progress, const QObject *context)
{
    Outcome outcome;
    const ReplyHandle reply = get(url);
    const QPointer<const QObject> guard(context);
    if (context)
        QObject::connect(context, &QObject::destroyed, reply.get(), &QNetworkReply::abort);
    const auto take = [&] {
        const QByteArray chunk = reply->readAll();
        if (outcome.data.size() + chunk.size() > maxBytes) {
            if (outcome.error.isEmpty())
                outcome.error = QStringLiteral("the file is larger than %1 bytes").arg(maxBytes);
            outcome.data.clear();
            reply->abort();
            return;
        }
        outcome.data += chunk;
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), take);
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                     [&](qint64 got, qint64 total) {
                         if (progress && guard)
                             progress(got, total);
                     });

    co_await reply.get();

    if (reply->isOpen() && reply->bytesAvailable() > 0 && outcome.error.isEmpty())
        take();
    conclude(outcome, reply.get(), outcome.data.size());
    if (!outcome.ok())
        outcome.data.clear();
    co_return outcome;
}

} // namespace file_download
