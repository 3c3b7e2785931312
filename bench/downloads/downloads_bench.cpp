// Times the client's download and unpacking paths for the benchmark script:
//   downloads_bench download URL TARGET
//   downloads_bench unzip ARCHIVE FOLDER
// Prints one JSON line: the figures and the process's peak resident memory.

#include "services/streamed_download.h"
#include "features/learning/platform/zip_extractor.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

#include <sys/resource.h>

namespace {

// The high-water mark of the whole process so far, start-up included, not of the measured step
// alone. Linux reports ru_maxrss in kilobytes.
long peakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Exit code 2 marks a wrong call, apart from the 1 of a run that failed.
int usage()
{
    QTextStream(stderr) << "usage: downloads_bench download URL TARGET | unzip ARCHIVE FOLDER\n";
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    // The program's name counts as the first argument, so 4 means a mode and its two operands.
    if (arguments.size() != 4)
        return usage();
    QTextStream out(stdout);
    QElapsedTimer timer;
    if (arguments.at(1) == u"download") {
        timer.start();
        // waitFor() runs an event loop until the coroutine ends, which needs the application
        // object made above.
        const DownloadOutcome outcome = QCoro::waitFor(
            downloadToFile(QUrl(arguments.at(2)), arguments.at(3), std::make_shared<CancelToken>()));
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        // The size is read from the file on disk after the clock was read, so the lookup is not
        // timed. The line is printed for a failed download too.
        out << "{\"saved\": " << (outcome.saved() ? "true" : "false") << ", \"bytes\": "
            << QFileInfo(arguments.at(3)).size() << ", \"seconds\": " << seconds
            << ", \"peak_rss_kb\": " << peakResidentKb() << "}\n";
        return outcome.saved() ? 0 : 1;
    }
    if (arguments.at(1) == u"unzip") {
        timer.start();
        const zip_extractor::Report report = zip_extractor::unzip(arguments.at(2), arguments.at(3));
        // Nanoseconds to seconds: 2500000000 gives 2.5.
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const bool done = report.status == zip_extractor::Report::Status::Done;
        out << "{\"done\": " << (done ? "true" : "false") << ", \"files\": " << report.filesWritten
            << ", \"seconds\": " << seconds << ", \"peak_rss_kb\": " << peakResidentKb() << "}\n";
        return done ? 0 : 1;
    }
    return usage();
}
