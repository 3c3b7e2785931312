#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// The marks of the downloads folder pages: which listed entries the student marked for deletion.
// One set for the run, shared by every folder page. Marks are kept by path, and each listing
// keeps only the marks of entries it still lists, so a mark never outlives what the student sees
// marked and "Delete" removes exactly the marked rows on screen. Every operation but marked()
// takes constant time per path, so a folder of a hundred thousand entries lists at once.
class EntryMarks {
public:
    static EntryMarks &shared();

    // A new listing: its entries are recorded unmarked unless already marked, and marks of
    // entries it no longer holds are dropped.
    void recordListing(const QStringList &paths);
    void toggle(const QString &path);
    void clear();
    bool isMarked(const QString &path) const;
    bool anyMarked() const;
    // The marked paths, in the order in which they were recorded.
    QStringList marked() const;

private:
    // When each path was first recorded, for the order of marked().
    QHash<QString, qint64> m_recorded;
    QSet<QString> m_marked;
    qint64 m_next = 0;
};
