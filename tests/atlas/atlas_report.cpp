/*
 * Judges the findings of one atlas run against the list of expected failures and reports the
 * outcome. judge attaches the listed reason to each expected finding and collects entries that no
 * longer fire; writeRunReport then takes that verdict and writes outlined pictures, a results
 * file, the shared HTML index and the console lines. The index is rebuilt from the results files
 * on disk, which is how separate runs come together in one table.
 */
#include "atlas_report.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QMap>
#include <QPainter>
#include <QSaveFile>

#include <cstdio>

namespace atlas {

namespace {

// Combined as "<look>-<size>", these name the directories the index reads, and their order is the
// order of its columns.
const QStringList looks = {QStringLiteral("light"), QStringLiteral("dark"), QStringLiteral("arabic")};
const QStringList sizes = {QStringLiteral("1280x720"), QStringLiteral("1920x1080")};

// Flushed line by line, so output sent to a pipe or a file appears at once and is not lost if the
// process dies.
void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Returns the first entry matching screen, rule and run, or null. The pointer leads into the
// caller's list and is valid only as long as that list is unchanged.
const ExpectedFailure *entryFor(const QList<ExpectedFailure> &expected, const QString &screen, const QString &rule,
                                const Run &run)
{
    for (const ExpectedFailure &entry : expected) {
        if (entry.screen == screen && entry.rule == rule && entry.appliesTo(run))
            return &entry;
    }
    return nullptr;
}

QString runName(const Run &run)
{
    return run.look + u'-' + run.size;
}

} // namespace

// New findings and stale entries both fail the run. A finding counts as expected only through a
// non-empty reason, so an entry listed with an empty one excuses nothing. A run without findings
// or stale entries passes.
bool Verdict::passed() const
{
    return stale.isEmpty() &&
           std::all_of(findings.begin(), findings.end(), [](const JudgedFinding &f) { return !f.expectedBecause.isEmpty(); });
}

// Works in two passes: the first looks up each finding in the expected list, the second looks up
// each expected entry in the findings. The second needs the complete findings of the first to tell
// which entries have stopped firing.
Verdict judge(const QList<ScreenResult> &results, const QList<ExpectedFailure> &expected, const Run &run)
{
    Verdict verdict;
    for (const ScreenResult &result : results) {
        QList<Finding> findings = result.findings;
        // An unreached screen becomes a finding under the reach rule, so it can fail the run or be
        // excused by the list like any other.
        if (!result.reached)
            findings.append({rule::reach, QStringLiteral("the screen"), result.error, {}});
        for (const Finding &finding : findings) {
            const ExpectedFailure *entry = entryFor(expected, result.screen, finding.rule, run);
            verdict.findings.append({result.screen, finding, entry ? entry->reason : QString()});
        }
        if (!result.mirrorNote.isEmpty())
            verdict.notes.append(QStringLiteral("%1: mirror not checked: %2").arg(result.screen, result.mirrorNote));
    }
    for (const ExpectedFailure &entry : expected) {
        if (!entry.appliesTo(run))
            continue;
        const auto result = std::find_if(results.begin(), results.end(),
                                         [&](const ScreenResult &r) { return r.screen == entry.screen; });
        // Past this point the entry's screen belongs to this part. The checks below look for
        // reasons why silence proves nothing; an entry that gets through them all is stale.
        if (result == results.end())
            continue; // a screen of another part
        const bool fires = std::any_of(verdict.findings.begin(), verdict.findings.end(), [&](const JudgedFinding &f) {
            return f.screen == entry.screen && f.finding.rule == entry.rule;
        });
        if (fires)
            continue;
        // On an unreached screen the silence of the other rules says nothing about their entries.
        if (entry.rule != rule::reach && !result->reached)
            continue; // nothing was judged
        // An entry marked as firing only sometimes excuses its finding when it does occur, and is
        // not stale when it does not.
        if (entry.sometimes)
            continue;
        // The mirror rule can clear an entry only in the arabic look, and only when no note says
        // that the check was skipped.
        if (entry.rule == rule::mirror && (run.look != u"arabic" || !result->mirrorNote.isEmpty()))
            continue;
        // A cpu entry can be stale only if this run measures CPU and has a value for the screen. A
        // value at or above cpuMendedPercent that raised no finding leaves the entry in place with
        // a note, so a reading close to the limit does not make the list flip between runs.
        if (entry.rule == rule::cpu) {
            if (!measuresCpu(run) || !result->cpuPercent)
                continue;
            if (*result->cpuPercent >= cpuMendedPercent) {
                verdict.notes.append(QStringLiteral("%1: cpu measured %2 %, under the limit but not clearly mended: "
                                                    "kept on the list (line %3)")
                                         .arg(entry.screen)
                                         .arg(*result->cpuPercent, 0, 'f', 1)
                                         .arg(entry.line));
                continue;
            }
        }
        verdict.stale.append(entry);
    }
    return verdict;
}

namespace {

// Boxes are written as [x, y, width, height]. The "expected" key appears only with a reason, and
// writeIndex takes its mere presence to mean a known finding.
QJsonObject findingJson(const JudgedFinding &judged)
{
    QJsonArray boxes;
    for (const QRect &box : judged.finding.boxes)
        boxes.append(QJsonArray{box.x(), box.y(), box.width(), box.height()});
    QJsonObject out{{"rule", judged.finding.rule},
                    {"widget", judged.finding.widget},
                    {"detail", judged.finding.detail},
                    {"boxes", boxes}};
    if (!judged.expectedBecause.isEmpty())
        out.insert("expected", judged.expectedBecause);
    return out;
}

// The screen's picture with the widgets at fault outlined, one picture a rule.
void outline(const QString &dir, const QString &screen, const QString &rule, const QList<QRect> &boxes)
{
    // Loads the picture already saved for the screen, so that must exist before the report is
    // written. When it cannot be loaded, or the rule gave no boxes, no outlined picture is made.
    QImage picture(dir + u'/' + screen + QStringLiteral(".png"));
    if (picture.isNull() || boxes.isEmpty())
        return;
    // Converted first because QPainter cannot paint on every image format, indexed ones among
    // them.
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(255, 0, 64), 3));
    painter.setBrush(QColor(255, 0, 64, 40));
    // Each box grows by a pixel on every side: one at 10,20 of 100x30 is drawn from 9,19 as
    // 102x32.
    for (const QRect &box : boxes)
        painter.drawRect(box.adjusted(-1, -1, 1, 1));
    // Painting has to end before the image is saved, while the painter still holds it.
    painter.end();
    QDir().mkpath(dir + QStringLiteral("/failures"));
    picture.save(dir + QStringLiteral("/failures/%1--%2.png").arg(screen, rule));
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// Every screen pictured in any run, in the order the runs met them, with one column per look
// and size.
void writeIndex(const QString &outDir)
{
    QMap<QString, QJsonObject> cells; // "<screen>\n<look>-<size>" -> the screen's results
    QStringList screens;
    for (const QString &look : looks) {
        for (const QString &size : sizes) {
            const QString name = look + u'-' + size;
            const QDir dir(outDir + u'/' + name);
            // Sorting by name keeps the order of the files steady between runs. Directories of
            // looks and sizes that have not run yet simply yield no files.
            for (const QString &file : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
                if (file.endsWith(u".tree.json"))
                    continue;
                QFile results(dir.filePath(file));
                if (!results.open(QIODevice::ReadOnly))
                    continue;
                // A file that does not parse gives an empty array and so adds no screens, without
                // stopping the index.
                for (const QJsonValue &value : QJsonDocument::fromJson(results.readAll())["screens"].toArray()) {
                    const QJsonObject screen = value.toObject();
                    const QString id = screen["screen"].toString();
                    // Adds a screen where it is first met, so one that appears in a single run
                    // still gets its own row.
                    if (!screens.contains(id))
                        screens.append(id);
                    cells.insert(id + u'\n' + name, screen);
                }
            }
        }
    }
    QString html = QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Screen atlas</title><style>"
        "body{font-family:sans-serif;margin:16px}table{border-collapse:collapse}"
        "td,th{border:1px solid #ccc;padding:6px;vertical-align:top}td{width:330px}"
        "img{width:320px;display:block}ul{margin:4px 0;padding-left:18px;font-size:12px}"
        ".new{color:#c00}.known{color:#777}.missing{color:#c00;font-weight:bold}"
        "</style></head><body><h1>Screen atlas</h1>"
        "<p>Each screen in the light, dark and Arabic looks at two window sizes; red findings are new, grey "
        "ones are on the list of expected failures. A finding's outlined picture is linked from it.</p>"
        "<table><tr><th>screen</th>");
    for (const QString &look : looks) {
        for (const QString &size : sizes)
            html += QStringLiteral("<th>%1 %2</th>").arg(look, size);
    }
    html += QStringLiteral("</tr>");
    for (const QString &screen : screens) {
        html += QStringLiteral("<tr><th>%1</th>").arg(escaped(screen));
        for (const QString &look : looks) {
            for (const QString &size : sizes) {
                const QString name = look + u'-' + size;
                const auto cell = cells.constFind(screen + u'\n' + name);
                // A screen without results for this look and size keeps an empty cell, so the
                // later columns stay aligned with their headings.
                if (cell == cells.constEnd()) {
                    html += QStringLiteral("<td></td>");
                    continue;
                }
                html += QStringLiteral("<td>");
                if (cell->value("reached").toBool()) {
                    const QString picture = QStringLiteral("%1/%2.png").arg(name, screen);
                    html += QStringLiteral("<a href=\"%1\"><img src=\"%1\" loading=\"lazy\"></a>").arg(picture);
                } else {
                    html += QStringLiteral("<p class=\"missing\">not reached: %1</p>")
                                .arg(escaped(cell->value("error").toString()));
                }
                const QJsonArray findings = cell->value("findings").toArray();
                if (!findings.isEmpty())
                    html += QStringLiteral("<ul>");
                for (const QJsonValue &value : findings) {
                    const QJsonObject f = value.toObject();
                    const bool known = f.contains("expected");
                    const QString rule = f["rule"].toString();
                    const QString outlined = QStringLiteral("%1/failures/%2--%3.png").arg(name, screen, rule);
                    // The strings go in through one arg call, which replaces all places in a
                    // single pass; a percent sign with a digit inside a detail is therefore not
                    // taken for a place. Widget names and details are escaped, since they can
                    // contain markup characters.
                    html += QStringLiteral("<li class=\"%1\"><a href=\"%2\">%3</a>: %4: %5</li>")
                                .arg(known ? u"known" : u"new", outlined, escaped(rule),
                                     escaped(f["widget"].toString()), escaped(f["detail"].toString()));
                }
                if (!findings.isEmpty())
                    html += QStringLiteral("</ul>");
                if (cell->contains("cpu"))
                    html += QStringLiteral("<p>CPU at rest: %1 %</p>").arg(cell->value("cpu").toDouble(), 0, 'f', 1);
                html += QStringLiteral("</td>");
            }
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table></body></html>\n");
    // QSaveFile writes to a temporary file and swaps it in on commit, so a reader sees either the
    // old index or the whole new one.
    QSaveFile index(outDir + QStringLiteral("/index.html"));
    if (index.open(QIODevice::WriteOnly)) {
        index.write(html.toUtf8());
        index.commit();
    }
}

} // namespace

// The order matters: pictures and the results file are written first, then the index that reads
// them back, and the console summary last. The verdict must come from the same results, as
// findings are matched to screens by name.
void writeRunReport(const Options &options, const QList<ScreenResult> &results, const Verdict &verdict)
{
    const QString dir = options.outDir + u'/' + runName(options.run);
    QJsonArray screens;
    for (const ScreenResult &result : results) {
        QJsonArray findings;
        // Gathers the boxes of all findings of one rule, since outline writes one picture per
        // screen and rule and a second call would replace the first.
        QMap<QString, QList<QRect>> boxesByRule;
        for (const JudgedFinding &judged : verdict.findings) {
            if (judged.screen != result.screen)
                continue;
            findings.append(findingJson(judged));
            boxesByRule[judged.finding.rule] += judged.finding.boxes;
        }
        for (auto it = boxesByRule.cbegin(); it != boxesByRule.cend(); ++it)
            outline(dir, result.screen, it.key(), it.value());
        QJsonObject screen{{"screen", result.screen}, {"reached", result.reached}, {"findings", findings}};
        if (!result.error.isEmpty())
            screen.insert("error", result.error);
        if (result.cpuPercent)
            screen.insert("cpu", *result.cpuPercent);
        screens.append(screen);
    }
    // Named after the part, so parts of the same look and size running side by side do not
    // overwrite each other. It is committed before the index is built, which would otherwise miss
    // this run.
    QSaveFile file(dir + u'/' + options.part + QStringLiteral(".json"));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(QJsonObject{{"look", options.run.look},
                                             {"size", options.run.size},
                                             {"part", options.part},
                                             {"screens", screens}})
                       .toJson());
        file.commit();
    }
    {
        // Runs of other looks and sizes write the index too.
        QLockFile lock(options.outDir + QStringLiteral("/index.lock"));
        // Waits for other runs to finish with the index and is released at the end of the block.
        // Each run rebuilds the index from all files under the lock, so the last one in includes
        // the results committed before it.
        lock.lock();
        writeIndex(options.outDir);
    }

    const QString run = runName(options.run);
    int known = 0;
    // A rule that fires on a whole list names its first few widgets; the results file has all.
    constexpr int shownPerRule = 3;
    // Counts the unexpected findings met so far for each screen and rule.
    QHash<QString, int> shown;
    for (const JudgedFinding &judged : verdict.findings) {
        if (!judged.expectedBecause.isEmpty()) {
            ++known;
            continue;
        }
        const QString key = judged.screen + u'\n' + judged.finding.rule;
        // With five findings of one rule, the first two are printed, the third turn prints "and 3
        // more widgets" (5 - 3 + 1), and the rest are skipped. With exactly three, the third is
        // printed in full, as a summary line would save nothing.
        const int count = ++shown[key];
        if (count > shownPerRule)
            continue;
        if (count == shownPerRule) {
            // Counts over all findings without leaving out expected ones: the same screen and rule
            // find the same list entry, so they are either all expected or all new.
            const auto more = std::count_if(verdict.findings.begin(), verdict.findings.end(), [&](const JudgedFinding &f) {
                return f.screen == judged.screen && f.finding.rule == judged.finding.rule;
            });
            if (more > shownPerRule) {
                say(QStringLiteral("FAIL %1 %2: %3: and %4 more widgets").arg(run, judged.screen, judged.finding.rule).arg(more - shownPerRule + 1));
                continue;
            }
        }
        // Findings without boxes get no path, matching outline, which writes no picture for a rule
        // that gave none.
        const QString picture = judged.finding.boxes.isEmpty()
                                    ? QString()
                                    : QStringLiteral(" (picture: %1/failures/%2--%3.png)")
                                          .arg(dir, judged.screen, judged.finding.rule);
        say(QStringLiteral("FAIL %1 %2: %3: %4: %5%6")
                .arg(run, judged.screen, judged.finding.rule, judged.finding.widget, judged.finding.detail, picture));
    }
    // Printed as FAIL because a stale entry fails the run just as a new finding does; the line
    // number leads to the entry to remove.
    for (const ExpectedFailure &entry : verdict.stale) {
        say(QStringLiteral("FAIL %1 stale: %2 %3 no longer fires: remove line %4 of the expected failures (%5)")
                .arg(run, entry.screen, entry.rule)
                .arg(entry.line)
                .arg(entry.reason));
    }
    for (const QString &note : verdict.notes)
        say(QStringLiteral("note %1 %2").arg(run, note));
    const qsizetype reached =
        std::count_if(results.begin(), results.end(), [](const ScreenResult &r) { return r.reached; });
    // The total covers the screens of this part only, and the expected findings are counted here
    // because they are not printed one by one above.
    say(QStringLiteral("atlas %1 %2: %3 of %4 screens pictured, %5 expected finding(s); pictures in %6, "
                       "all runs side by side in %7/index.html")
            .arg(run, options.part)
            .arg(reached)
            .arg(results.size())
            .arg(known)
            .arg(dir, options.outDir));
}

} // namespace atlas
