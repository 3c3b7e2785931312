#include "features/learning/controllers/entry_marks.h"

#include <QSet>

#include <algorithm>

EntryMarks &EntryMarks::shared()
{
    static EntryMarks marks;
    return marks;
}

void EntryMarks::recordListing(const QStringList &paths)
{
    const QSet<QString> listed(paths.cbegin(), paths.cend());
    m_marks.removeIf([&](const Mark &mark) { return !listed.contains(mark.path); });
    for (const QString &path : paths) {
        const bool known =
            std::any_of(m_marks.cbegin(), m_marks.cend(), [&](const Mark &mark) { return mark.path == path; });
        if (!known)
            m_marks.append({path, false});
    }
}

void EntryMarks::toggle(const QString &path)
{
    for (Mark &mark : m_marks) {
        if (mark.path == path) {
            mark.marked = !mark.marked;
            return;
        }
    }
    m_marks.append({path, true});
}

void EntryMarks::clear()
{
    m_marks.clear();
}

bool EntryMarks::isMarked(const QString &path) const
{
    return std::any_of(m_marks.cbegin(), m_marks.cend(),
                       [&](const Mark &mark) { return mark.path == path && mark.marked; });
}

bool EntryMarks::anyMarked() const
{
    return std::any_of(m_marks.cbegin(), m_marks.cend(), [](const Mark &mark) { return mark.marked; });
}

QStringList EntryMarks::marked() const
{
    QStringList paths;
    for (const Mark &mark : m_marks) {
        if (mark.marked)
            paths << mark.path;
    }
    return paths;
}
