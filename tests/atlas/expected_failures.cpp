/*
 * Reads the list of known faults line by line and tells which runs an entry covers. The parser
 * accepts a token only if it stands in the look or size list, and appliesTo sorts an entry's
 * tokens by the same two lists, so a new look or size is added in one place. The first bad line
 * discards the entries read before it.
 */
#include "expected_failures.h"

#include "layout_checks.h"

#include <QRegularExpression>

namespace atlas {

namespace {

const QStringList looks = {QStringLiteral("light"), QStringLiteral("dark"), QStringLiteral("arabic")};
const QStringList sizes = {QStringLiteral("1280x720"), QStringLiteral("1920x1080")};
const QStringList rules = {rule::overflow, rule::shortText, rule::overlap, rule::emojiDigits,
                           rule::mirror,   rule::cpu,       rule::reach};

} // namespace

bool ExpectedFailure::appliesTo(const Run &run) const
{
    const auto narrows = [&](const QStringList &kind, const QString &value) {
        // A kind that no token names does not narrow: "dark" covers both sizes of the dark look,
        // while "dark,1280x720" covers one run.
        const bool named = std::any_of(where.begin(), where.end(), [&](const QString &w) { return kind.contains(w); });
        return !named || where.contains(value);
    };
    return narrows(looks, run.look) && narrows(sizes, run.size);
}

QList<ExpectedFailure> parseExpectedFailures(const QString &text, QString *error)
{
    QList<ExpectedFailure> entries;
    const QStringList lines = text.split(u'\n');
    static const QRegularExpression entryForm(QStringLiteral(R"(^(\S+)\s+(\S+)\s+(\S+)\s+--\s+(\S.*)$)"));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const auto fail = [&](const QString &why) {
            *error = QStringLiteral("line %1: %2: %3").arg(n + 1).arg(why, line);
            return QList<ExpectedFailure>();
        };
        const QRegularExpressionMatch m = entryForm.match(line);
        if (!m.hasMatch())
            return fail(QStringLiteral("not \"screen rule where -- reason\""));
        ExpectedFailure entry{m.captured(1), m.captured(2), {}, m.captured(4).trimmed(), int(n + 1)};
        if (!rules.contains(entry.rule))
            return fail(QStringLiteral("unknown rule \"%1\"").arg(entry.rule));
        if (m.captured(3) != u"all") {
            entry.where = m.captured(3).split(u',');
            // Taken out before the check below, which would refuse it as a look or size. With
            // "sometimes" alone the list ends up empty, so the entry applies to every run.
            entry.sometimes = entry.where.removeAll(QStringLiteral("sometimes")) > 0;
            for (const QString &w : entry.where) {
                if (!looks.contains(w) && !sizes.contains(w))
                    return fail(QStringLiteral("unknown look or size \"%1\"").arg(w));
            }
        }
        const bool repeated = std::any_of(entries.begin(), entries.end(), [&](const ExpectedFailure &e) {
            return e.screen == entry.screen && e.rule == entry.rule && e.where == entry.where;
        });
        if (repeated)
            return fail(QStringLiteral("listed twice"));
        entries.append(entry);
    }
    // Clears what an earlier parse may have left, so an empty error means success even when no
    // entry was found.
    error->clear();
    return entries;
}

} // namespace atlas
