/*
 * Runs yt-dlp as a child process and turns what it prints into a stream manifest or an error.
 * fetchManifest starts the process and a time limit and gathers both outputs into m_output and
 * m_errors. Success, failure, timeout and an oversized answer all end in finish, which takes the
 * callback out, tears the process down through cancel and then answers. Calling cancel directly,
 * starting another lookup or destroying the object drops the waiting callback without an answer.
 * Parsing is kept in static methods that touch no member.
 */
#include "features/learning/platform/yt_dlp_stream_lookup.h"

#include "config/app_config.h"
#include "core/json/json.h"
#include "core/json/reader.h"

#include <QLoggingCategory>
#include <QTimer>

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcStreamLookup, "velmora.streams", QtInfoMsg)

namespace {

// yt-dlp's description of a long video lists every fragment of every format; far larger answers
// are not a description.
constexpr qsizetype maximumOutput = 64 * 1024 * 1024;
// Beyond this size the oldest text is dropped, because errorFromOutput looks for the last error
// line.
constexpr qsizetype maximumErrorOutput = 64 * 1024;

// A missing key, a null and a value of another type all read as an empty string, which
// parseManifest treats as unknown.
QString textOf(const Json &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Infinite and NaN values count as missing, so callers can compare and convert the result without
// testing for them.
std::optional<double> numberOf(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return std::nullopt;
    const double value = it->get<double>();
    return std::isfinite(value) ? std::optional(value) : std::nullopt;
}

// A frame side in pixels: 0 where it is missing, not positive or larger than any real video's (the
// answer is another program's, and converting an out-of-range number to int is undefined).
int pixelsOf(const Json &object, const char *key)
{
    constexpr double largest = 1 << 16;
    // With the limit at 65536, a height of 1080 gives 1080, while 70000 and -1 give 0. The
    // fraction is cut, so 0.5 gives 0 too.
    const double value = numberOf(object, key).value_or(0);
    return value > 0 && value <= largest ? int(value) : 0;
}

// Only web addresses are handed to the media player.
std::optional<QUrl> webAddress(const Json &format)
{
    // Strict parsing rejects a malformed address instead of repairing it. QUrl lowers the case of
    // the scheme, so "HTTPS" passes the comparison below.
    const QUrl url(textOf(format, "url"), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != u"https"_s && url.scheme() != u"http"_s))
        return std::nullopt;
    return url;
}

bool isUnavailableMessage(const QString &message)
{
    // These must stay in lower case, since they are searched for in the lowered message.
    static const QStringList signs{u"video unavailable"_s,      u"this video is unavailable"_s,
                                   u"private video"_s,          u"has been removed"_s,
                                   u"no longer available"_s,    u"is not available"_s};
    const QString lower = message.toLower();
    for (const QString &sign : signs) {
        if (lower.contains(sign))
            return true;
    }
    return false;
}

} // namespace

YtDlpStreamLookup::YtDlpStreamLookup(QString program, QObject *parent)
    : StreamLookup(parent)
    , m_program(std::move(program))
{
    // One timer serves each lookup in turn, so it is connected once here and only started and
    // stopped later.
    m_timeLimit.setSingleShot(true);
    connect(&m_timeLimit, &QTimer::timeout, this, [this] {
        finish(StreamLookupError{StreamLookupError::Kind::TimedOut,
                                 u"the lookup took longer than %1 s"_s.arg(m_timeLimitMs / 1000)});
    });
}

// The setting is read once, at construction; changing it later does not affect an existing object.
YtDlpStreamLookup::YtDlpStreamLookup(QObject *parent)
    : YtDlpStreamLookup(app_config::setting(u"yt_dlp_program").isEmpty() ? u"yt-dlp"_s
                                                                         : app_config::setting(u"yt_dlp_program"),
                        parent)
{}

YtDlpStreamLookup::~YtDlpStreamLookup()
{
    // Stops a running child and disconnects its handlers before the members they use are
    // destroyed.
    cancel();
}

QStringList YtDlpStreamLookup::arguments(const QString &videoId)
{
    // --ignore-config keeps the user's own yt-dlp settings from changing the output, and
    // --dump-single-json prints the one object that parseManifest requires.
    return {u"--ignore-config"_s, u"--no-playlist"_s, u"--no-warnings"_s, u"--skip-download"_s,
            u"--dump-single-json"_s, u"--"_s, videoId};
}

void YtDlpStreamLookup::fetchManifest(const QString &videoId, Done done)
{
    // This has to come before m_done is stored, because cancel clears it.
    cancel();
    m_done = std::move(done);
    if (!stream_lookup::isVideoId(videoId)) {
        // Answered later, as every lookup is.
        QTimer::singleShot(0, this, [this] {
            finish(StreamLookupError{StreamLookupError::Kind::InvalidId, u"not a video id"_s});
        });
        return;
    }
    // finish and cancel leave the buffers filled, so text of the previous lookup would otherwise
    // stand before the new answer.
    m_output.clear();
    m_errors.clear();
    auto *process = new QProcess(this);
    m_process = process;
    process->setProgram(m_program);
    process->setArguments(arguments(videoId));
    // With no input to read, the program gets an end of file instead of waiting for an answer
    // nobody can type.
    process->setStandardInputFile(QProcess::nullDevice());
    connect(process, &QProcess::readyReadStandardOutput, this, [this, process] {
        m_output += process->readAllStandardOutput();
        if (m_output.size() > maximumOutput)
            finish(StreamLookupError{StreamLookupError::Kind::InvalidManifest, u"the answer is too large"_s});
    });
    connect(process, &QProcess::readyReadStandardError, this, [this, process] {
        m_errors += process->readAllStandardError();
        if (m_errors.size() > maximumErrorOutput)
            m_errors = m_errors.right(maximumErrorOutput);
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        // Only a failed start is handled here, since QProcess emits no finished signal for it. A
        // crash does emit finished and is reported there.
        if (error == QProcess::FailedToStart)
            finish(StreamLookupError{StreamLookupError::Kind::ProgramFailed,
                                     u"cannot start %1: %2"_s.arg(m_program, process->errorString())});
    });
    connect(process, &QProcess::finished, this, [this, process](int exitCode, QProcess::ExitStatus status) {
        // Output may still be unread when the process ends, so both channels are drained before
        // they are judged.
        m_output += process->readAllStandardOutput();
        m_errors += process->readAllStandardError();
        if (status == QProcess::NormalExit && exitCode == 0)
            finish(parseManifest(m_output));
        else
            finish(errorFromOutput(m_errors));
    });
    // Started before the process: if start reports a failure at once, finish stops this timer,
    // while a timer started afterwards would run on with no lookup to limit.
    m_timeLimit.start(m_timeLimitMs);
    process->start(QIODevice::ReadOnly);
}

void YtDlpStreamLookup::cancel()
{
    m_done = {};
    m_timeLimit.stop();
    if (QProcess *process = m_process) {
        m_process = nullptr;
        // Disconnected before the kill, because waitForFinished can emit finished, and the handler
        // would then report a failure for a lookup that was given up.
        process->disconnect(this);
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            // Blocks the calling thread until the killed process is gone, for 3 seconds at the
            // longest.
            process->waitForFinished(3000);
        }
        // cancel can run inside one of the process's own signals, through finish, so the object
        // must not be deleted on the spot.
        process->deleteLater();
    }
}

void YtDlpStreamLookup::finish(StreamLookupResult result)
{
    // Taken out first, as cancel clears m_done. The callback runs last, after the teardown, and no
    // member is touched after it, so it may start the next lookup.
    Done done = std::exchange(m_done, {});
    cancel();
    if (const auto *error = std::get_if<StreamLookupError>(&result))
        qCInfo(lcStreamLookup).noquote() << "lookup failed:" << error->toString();
    if (done)
        done(std::move(result));
}

StreamLookupResult YtDlpStreamLookup::parseManifest(const QByteArray &text)
{
    const Decoded<Json> parsed = json::parse(text);
    if (!parsed || !parsed->is_object())
        return StreamLookupError{StreamLookupError::Kind::InvalidManifest,
                                 parsed ? u"the answer is not an object"_s : parsed.error().toString()};
    const auto formats = parsed->find("formats");
    if (formats == parsed->end() || !formats->is_array())
        return StreamLookupError{StreamLookupError::Kind::InvalidManifest, u"the answer lists no formats"_s};

    StreamManifest manifest;
    struct Audio {
        AudioOnlyStream stream;
        bool markedDefault;
    };
    QList<Audio> audio;
    // Unsuitable formats are skipped one by one; if none is left, the result is an empty manifest
    // and not an error.
    for (const Json &format : *formats) {
        if (!format.is_object())
            continue;
        const QString vcodec = textOf(format, "vcodec");
        const QString acodec = textOf(format, "acodec");
        const auto url = webAddress(format);
        const auto drm = format.find("has_drm");
        if (!url || (drm != format.end() && drm->is_boolean() && drm->get<bool>()))
            continue;
        const QString ext = textOf(format, "ext");
        // Only streams with picture or sound alone are taken. A combined format, or one whose
        // other codec is missing rather than "none", matches neither branch.
        if (!vcodec.isEmpty() && vcodec != u"none"_s && acodec == u"none"_s) {
            const int height = pixelsOf(format, "height");
            // A video stream needs a known height, but its width may stay 0.
            if (height <= 0)
                continue;
            manifest.videoOnly << VideoOnlyStream{*url, u"video/%1; codecs=\"%2\""_s.arg(ext, vcodec),
                                                  pixelsOf(format, "width"), height};
        } else if (vcodec == u"none"_s && !acodec.isEmpty() && acodec != u"none"_s) {
            // A rate beyond any real stream's (a terabit a second) is as unknown as a missing one.
            double kilobits = numberOf(format, "abr").value_or(numberOf(format, "tbr").value_or(0));
            if (!(kilobits > 0 && kilobits <= 1e9))
                kilobits = 0;
            // yt-dlp marks the default of several audio tracks with language preference 10; a video
            // with one track has no such mark.
            const bool markedDefault = numberOf(format, "language_preference").value_or(-1) >= 10;
            // The rate goes from kilobits to bits, so 129.5 becomes 129500. The true is
            // provisional: the default can be settled only when all tracks have been seen.
            audio << Audio{AudioOnlyStream{*url, qRound64(kilobits * 1000), true}, markedDefault};
        }
    }
    // With language preferences 10, -1 and -1 only the first track becomes a default; with no mark
    // at all, every track does.
    const bool tracksMarked = std::any_of(audio.cbegin(), audio.cend(), [](const Audio &a) { return a.markedDefault; });
    for (Audio &entry : audio) {
        entry.stream.defaultTrack = !tracksMarked || entry.markedDefault;
        manifest.audioOnly << entry.stream;
    }
    return manifest;
}

StreamLookupError YtDlpStreamLookup::errorFromOutput(const QByteArray &standardError)
{
    QString message;
    const QStringList lines = QString::fromUtf8(standardError).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        // Each later match replaces the earlier one, so the last wins; mid(6) cuts off "ERROR:"
        // itself.
        if (line.startsWith(u"ERROR:"_s))
            message = line.mid(6).trimmed();
    }
    // Without an "ERROR:" line the last line printed has to serve, and a fixed text when nothing
    // was printed.
    if (message.isEmpty())
        message = lines.isEmpty() ? u"the lookup program failed"_s : lines.last().trimmed();
    // The kind is judged on the whole message, before it is cut to 500 characters. "ERROR: Private
    // video" gives VideoUnavailable.
    return StreamLookupError{isUnavailableMessage(message) ? StreamLookupError::Kind::VideoUnavailable
                                                           : StreamLookupError::Kind::ProgramFailed,
                             message.left(500)};
}
