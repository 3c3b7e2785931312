#pragma once

// A program a test starts (an X server, the fake backend, velmora) that ends with the test however
// the test ends: stopped by the destructor, and killed by the kernel should the test itself die.

#include <QProcess>
#include <QRegularExpression>
#include <QString>

class ChildProcess : public QProcess {
public:
    ChildProcess();
    ~ChildProcess() override { stop(); }
    void stop();
    // Reads standard output until a line matches; the first captured group, or empty when the
    // process ended or time ran out.
    QString waitForOutput(const QRegularExpression &line, int ms);

private:
    QString m_output;
};
