// Times a saved course-details answer for the benchmark script:
//   decode_bench time FILE RUNS       parse alone and parse plus the model, RUNS times each
//   decode_bench memory parse|decode FILE [WARM_UP_FILE]
//                                    the peak resident memory one pass adds, in a fresh process;
//                                    with a small answer of the same kind passed first, so that
//                                    the figure leaves out what any first pass pays once (the
//                                    decoders' code pages, the heap's set-up: 1.3 MB here)
// Prints one JSON line.

#include "core/http/http_reply.h"
#include "models/course/course_main.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <fstream>
#include <optional>
#include <string>

namespace {

long statusKb(const char *field)
{
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ':';
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(prefix))
            return std::stol(line.substr(prefix.size()));
    }
    return -1;
}

// Brings the peak resident figure down to the present one, so that the next peak is one pass's.
bool resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

bool parseOnce(const QByteArray &body)
{
    const Decoded<Json> document = json::parse(body);
    return document.ok() && document->contains("data");
}

// The client's own path for this answer: the envelope's status rule, parse, then the model.
bool decodeOnce(const QByteArray &body)
{
    const HttpReply reply{200, "OK", body, {}, {}};
    const Result<CourseMain> course = reply.decodeData(&CourseMain::fromJson);
    return course.isOk() && course.value().lessons && !course.value().lessons->isEmpty();
}

template <class F> QString timings(F pass, const QByteArray &body, int runs, bool &ok)
{
    QStringList figures;
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        timer.start();
        ok = pass(body) && ok;
        figures << QString::number(double(timer.nsecsElapsed()) / 1e6, 'f', 3);
    }
    return u'[' + figures.join(u", ") + u']';
}

int usage()
{
    QTextStream(stderr) << "usage: decode_bench time FILE RUNS | memory parse|decode FILE [WARM_UP_FILE]\n";
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    const QStringList arguments = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    const bool timing = arguments.value(0) == u"time";
    if (arguments.size() != 3 && (timing || arguments.size() != 4))
        return usage();
    const auto read = [](const QString &path) -> std::optional<QByteArray> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            QTextStream(stderr) << "cannot read " << path << '\n';
            return std::nullopt;
        }
        return file.readAll();
    };
    const std::optional<QByteArray> readBody = read(timing ? arguments.at(1) : arguments.at(2));
    if (!readBody)
        return 1;
    const QByteArray body = *readBody;
    QTextStream out(stdout);
    bool ok = true;

    if (timing) {
        const int runs = arguments.at(2).toInt();
        if (runs < 1)
            return usage();
        // One pass of each first, so that both start from a warm heap.
        ok = parseOnce(body) && decodeOnce(body);
        const QString parse = timings(parseOnce, body, runs, ok);
        const QString decode = timings(decodeOnce, body, runs, ok);
        out << "{\"ok\": " << (ok ? "true" : "false") << ", \"bytes\": " << body.size()
            << ", \"parse_ms\": " << parse << ", \"decode_ms\": " << decode << "}\n";
        return ok ? 0 : 1;
    }

    const QString what = arguments.at(1);
    if (what != u"parse" && what != u"decode")
        return usage();
    const auto pass = [&](const QByteArray &answer) {
        return what == u"parse" ? parseOnce(answer) : decodeOnce(answer);
    };
    if (arguments.size() == 4) {
        const std::optional<QByteArray> warmUp = read(arguments.at(3));
        if (!warmUp || !pass(*warmUp))
            return 1;
    }
    const long before = statusKb("VmRSS");
    if (!resetPeak()) {
        QTextStream(stderr) << "cannot reset the peak memory figure\n";
        return 1;
    }
    ok = pass(body);
    const long peak = statusKb("VmHWM");
    out << "{\"ok\": " << (ok ? "true" : "false") << ", \"bytes\": " << body.size()
        << ", \"peak_added_kb\": " << (peak - before) << "}\n";
    return ok ? 0 : 1;
}
