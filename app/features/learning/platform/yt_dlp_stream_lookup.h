#pragma once

#include "features/learning/platform/stream_lookup.h"

#include <QByteArray>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QTimer>

// Looks streams up with the yt-dlp program, run as a child process with an argument list (no
// shell). The id is checked first and passed after "--", so that an id starting with "-" is never
// read as an option. Only yt-dlp's JSON description is read; nothing is downloaded or run.
class YtDlpStreamLookup final : public StreamLookup {
    Q_OBJECT
public:
    // program: the yt-dlp executable, a path or a name found on PATH.
    explicit YtDlpStreamLookup(QString program, QObject *parent = nullptr);
    // The program named by the setting "yt_dlp_program" ("yt-dlp" when it is empty).
    explicit YtDlpStreamLookup(QObject *parent = nullptr);
    ~YtDlpStreamLookup() override;

    void fetchManifest(const QString &videoId, Done done) override;
    void cancel() override;

    // A lookup that runs longer is stopped and fails.
    void setTimeLimit(int milliseconds) { m_timeLimitMs = milliseconds; }
    // The process of the running lookup (tests); null when none runs.
    QProcess *process() const { return m_process; }

    static QStringList arguments(const QString &videoId);
    // yt-dlp's JSON description of one video (--dump-single-json) to its streams.
    static StreamLookupResult parseManifest(const QByteArray &json);
    // What a failed run reported: the last "ERROR:" line of its standard error.
    static StreamLookupError errorFromOutput(const QByteArray &standardError);

private:
    void finish(StreamLookupResult result);

    QString m_program;
    int m_timeLimitMs = 60000;
    QPointer<QProcess> m_process;
    QTimer m_timeLimit;
    QByteArray m_output;
    QByteArray m_errors;
    Done m_done;
};
