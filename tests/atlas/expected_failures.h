#pragma once

// The faults the atlas knows today (expected_failures.txt), so that CI stays green while they are
// fixed, and fails on anything new. An entry that no longer fires where it applies is stale and
// fails too, so the list only shrinks.

#include <QList>
#include <QString>
#include <QStringList>

namespace atlas {

struct Run {
    QString look; // light, dark, arabic
    QString size; // 1280x720, 1920x1080
};

struct ExpectedFailure {
    QString screen;
    QString rule;
    QStringList where; // empty: every run; else looks and sizes, each kind narrowing the runs
    QString reason;
    int line = 0;
    // "sometimes" among the where tokens: a fault that shows by chance (a watermark placed at
    // random), never called stale for not firing in one run.
    bool sometimes = false;

    bool appliesTo(const Run &run) const;
};

// One entry a line: screen, rule, where ("all" or looks and sizes joined by ",", with
// "sometimes" for a fault that shows by chance), "--" and the reason; "#" starts a comment. Returns the entries, or an empty list and the first error.
QList<ExpectedFailure> parseExpectedFailures(const QString &text, QString *error);

} // namespace atlas
