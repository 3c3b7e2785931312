/*
 * Keeps the marked paths together with a running number per recorded path, which gives marked()
 * its order.
 */
#include "features/learning/controllers/entry_marks.h"

#include <algorithm>

EntryMarks &EntryMarks::shared()
{
    static EntryMarks marks;
    return marks;
}

void EntryMarks::recordListing(const QStringList &paths)
{
    QHash<QString, qint64> recorded;
    recorded.reserve(paths.size());
    for (const QString &path : paths) {
        const auto known = m_recorded.constFind(path);
        // A known path keeps its number: after a=0 and b=1, listing b and c gives b=1 and c=2.
        recorded.insert(path, known != m_recorded.cend() ? *known : m_next++);
    }
    m_recorded = std::move(recorded);
    m_marked.removeIf([this](const QString &path) { return !m_recorded.contains(path); });
}

void EntryMarks::toggle(const QString &path)
{
    // An unlisted path gets a number too, since marked() sorts by it.
    if (!m_recorded.contains(path))
        m_recorded.insert(path, m_next++);
    // remove returns false for an unmarked path, so one lookup decides the direction.
    if (!m_marked.remove(path))
        m_marked.insert(path);
}

void EntryMarks::clear()
{
    m_recorded.clear();
    m_marked.clear();
}

bool EntryMarks::isMarked(const QString &path) const
{
    return m_marked.contains(path);
}

bool EntryMarks::anyMarked() const
{
    return !m_marked.isEmpty();
}

QStringList EntryMarks::marked() const
{
    QStringList paths(m_marked.cbegin(), m_marked.cend());
    std::sort(paths.begin(), paths.end(),
              [this](const QString &a, const QString &b) { return m_recorded.value(a) < m_recorded.value(b); });
    return paths;
}
