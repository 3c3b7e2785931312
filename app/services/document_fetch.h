#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

// A document from the backend read into memory on the application's access manager, with
// progress. No credentials go with it: files below the backend root are public addresses. A
// transfer that receives nothing for 30 s ends as a lost connection.
namespace document_fetch {

struct Outcome {
    // The HTTP status; 0 when no answer came.
    int status = 0;
    // Why the transfer failed (no connection, a status other than 200, a cut-off body, too large);
    // empty on success.
    QString error;
    // The whole body.
    QByteArray data;

    bool ok() const { return error.isEmpty(); }
};

// received so far and the announced total, or -1 while the size is unknown.
using Progress = std::function<void(qint64 received, qint64 total)>;

// Downloads url into memory; a body larger than maxBytes fails. The transfer stops when context
// is destroyed (the outcome then reports the abort).
QCoro::Task<Outcome> fetch(QUrl url, qint64 maxBytes, Progress progress, const QObject *context);

} // namespace document_fetch
