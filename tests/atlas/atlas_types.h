#pragma once

// What a run of the atlas is asked and what it finds on each screen.

#include "expected_failures.h"
#include "layout_checks.h"

#include <optional>

namespace atlas {

// The CPU rule is measured once a screen: in the light look at 1280x720.
inline bool measuresCpu(const Run &run)
{
    return run.look == u"light" && run.size == u"1280x720";
}

struct Options {
    Run run;
    QString part;         // guest, learning, quizzes, shop, account
    QString binDir;       // velmora and fake-backend
    QString outDir;       // build/atlas
    QString expectedFile; // expected_failures.txt
};

struct ScreenResult {
    QString screen;
    bool reached = false;
    QString error; // why it was not reached
    QList<Finding> findings;
    std::optional<double> cpuPercent;
    QString mirrorNote; // why the mirror check did not run
};

// What a screen does by itself once reached.
struct Shot {
    // Why it moves (a playing video, a turning spinner): no CPU check can judge it.
    QString moves;
    // A clock that counts down changes a text each second: the tree never holds still, though
    // the screen should cost nothing between the ticks.
    bool ticks = false;
};

} // namespace atlas
