#include "services/document_fetch.h"

#include "core/http/http_client.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <memory>

namespace document_fetch {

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

QCoro::Task<Outcome> fetch(QUrl url, qint64 maxBytes, Progress progress, const QObject *context)
{
    Outcome outcome;
    const ReplyHandle reply = get(url);
    // A widget is already half destroyed when it announces it (a QPointer to it is not null yet):
    // the abort must not report progress to it.
    bool contextGone = false;
    if (context) {
        QObject::connect(context, &QObject::destroyed, reply.get(), [&] {
            contextGone = true;
            reply->abort();
        });
    }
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
                         if (progress && !contextGone)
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

} // namespace document_fetch
