#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

// Streamed GETs of files (documents, archives) on the application's access manager, with
// progress. They send no credentials: files below the backend root are public addresses.
// A transfer that receives nothing for 30 s ends as a lost connection.
namespace file_download {

struct Outcome {
    // The HTTP status; 0 when no answer came.
    int status = 0;
    // Why the transfer failed (no connection, a status other than 200, a cut-off body, a file that
    // cannot be written); empty on success.
    QString error;
    // fetch() only: the whole body.
    QByteArray data;

    bool ok() const { return error.isEmpty(); }
};

// received so far and the announced total, or -1 while the size is unknown.
using Progress = std::function<void(qint64 received, qint64 total)>;

// Downloads url into target. The bytes go to a temporary file in target's folder that replaces
// target only when the status is 200 and the body is complete; on any failure target is left as
// it was. The transfer runs on after its caller is gone (progress is only reported while
// progressContext lives).
QCoro::Task<Outcome> saveTo(QUrl url, QString target, Progress progress = {},
                            const QObject *progressContext = nullptr);

// Downloads url into memory; a body larger than maxBytes fails. The transfer stops when context
// is destroyed (the outcome then reports the abort).
QCoro::Task<Outcome> fetch(QUrl url, qint64 maxBytes, Progress progress, const QObject *context);

} // namespace file_download
