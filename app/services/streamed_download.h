#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// Cancels one running download. The caller keeps it and may cancel at any time, also before the
// download has started or after it has ended.
class CancelToken : public QObject {
    Q_OBJECT
public:
    void cancel();
    bool isCancelled() const { return m_cancelled; }

signals:
    void cancelled();

private:
    bool m_cancelled = false;
};

// How a download ended.
struct DownloadOutcome {
    enum class Kind { Saved, HttpStatus, Failed, Cancelled };
    Kind kind = Kind::Failed;
    // The HTTP status of the answer; 0 when none came.
    int status = 0;
    // What went wrong, for the console; empty when saved.
    QString error;

    bool saved() const { return kind == Kind::Saved; }
};

// received and total bytes; total is -1 (or 0) while the length is unknown.
using DownloadProgressFn = std::function<void(qint64 received, qint64 total)>;

// Streams the body of a GET into targetPath through a temporary file in the same folder, on the
// application's access manager, without holding the body in memory. The file appears at
// targetPath only when the answer is 200 and its body arrived whole; on any other outcome
// nothing is left behind and an earlier file at targetPath stays as it was. A body announced
// larger than the free space of the target's disk is not taken, and one that outgrows it while
// streaming stops (free_space::available). Sends no headers of the application, follows
// redirects within the origin only, and gives up after 30 s without data.
QCoro::Task<DownloadOutcome> downloadToFile(QUrl url, QString targetPath, std::shared_ptr<CancelToken> cancel,
                                            DownloadProgressFn onProgress = {});
