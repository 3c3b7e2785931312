/*
 * Runs a child process that the kernel kills when its parent dies, stops it by request and then by
 * force, and waits for a matching line of its output.
 */
#include "child_process.h"

#include <QTest>

#include <csignal>
#include <sys/prctl.h>

ChildProcess::ChildProcess()
{
    setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

void ChildProcess::stop()
{
    if (state() == NotRunning)
        return;
    terminate();
    if (!waitForFinished(3000)) {
        kill();
        waitForFinished(3000);
    }
}

QString ChildProcess::waitForOutput(const QRegularExpression &line, int ms)
{
    QRegularExpressionMatch match;
    (void)QTest::qWaitFor(
        [&] {
            // Kept between calls, so a line split over two reads still matches.
            m_output += QString::fromUtf8(readAllStandardOutput());
            match = line.match(m_output);
            return match.hasMatch() || state() == NotRunning;
        },
        ms);
    return match.hasMatch() ? match.captured(1) : QString();
}
