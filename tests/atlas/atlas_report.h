#pragma once

// What a run of the atlas concludes and leaves behind: the verdict against the list of expected
// failures, the run's results file, pictures with the widgets at fault outlined, and
// build/atlas/index.html with every screen's pictures side by side.

#include "atlas_types.h"

namespace atlas {

struct JudgedFinding {
    QString screen;
    Finding finding;
    QString expectedBecause; // the list's reason; empty when nobody expected it
};

struct Verdict {
    QList<JudgedFinding> findings;
    QList<ExpectedFailure> stale;        // listed, applies here, and no longer fires
    QList<QString> notes;                // what the run could not judge, said aloud
    bool passed() const;
};

// Screens not reached count as findings of the rule "reach". A CPU entry is stale only where the
// CPU is measured and the screen now stays well under the limit, since the rule measures.
Verdict judge(const QList<ScreenResult> &results, const QList<ExpectedFailure> &expected, const Run &run);

// Prints the verdict, writes <look>-<size>/<part>.json and the outlined pictures, and rebuilds
// index.html from every results file present.
void writeRunReport(const Options &options, const QList<ScreenResult> &results, const Verdict &verdict);

// The share of a core below which a listed CPU fault counts as mended.
inline constexpr double cpuMendedPercent = 0.5;

} // namespace atlas
