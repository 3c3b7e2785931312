// Local names of course files, folder entries and the marks of the folder pages.

#include "features/learning/controllers/download_controller.h"
#include "features/learning/controllers/entry_marks.h"
#include "features/learning/platform/folder_entries.h"
#include "features/learning/platform/zip_extractor.h"
#include "features/learning/views/downloads/downloads_folder.h"
#include "features/learning/views/downloads/my_files_core.h"
#include "models/course/file_element.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks, mostly table by table, the pure string rules behind downloaded files: the local file
// name, archive detection, unpack targets, time text and the deletion list. Each data slot fills a
// table that the slot of the same name without the suffix reads back row by row, so column names
// and types must match between the two. Two tests go further: one walks a mark set through
// successive listings, and one lists real files in a temporary folder. No state is shared between
// the tests.
class TestDownloadNames : public QObject {
    Q_OBJECT

private slots:
    void localName_data();
    void localName();
    void archiveExtension_data();
    void archiveExtension();
    void fileIdText();
    void folderEntryNames_data();
    void folderEntryNames();
    void unpackFolder_data();
    void unpackFolder();
    void marksFollowListings();
    void lockFilesAreKnownByTheirOwnName_data();
    void lockFilesAreKnownByTheirOwnName();
    void modificationTime();
    void deletionList();
};

void TestDownloadNames::localName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("serverPath");
    QTest::addColumn<QString>("fileId");
    QTest::addColumn<QString>("expected");
    // The full pattern is prefix, id, underscore, name, then the extension of the server path:
    // "7", "Course notes" and ".pdf" give "Marvessa _7_Course notes.pdf".
    QTest::newRow("pdf with id") << u"Course notes"_s << u"uploads/files/notes.pdf"_s << u"7"_s
                                 << u"Marvessa _7_Course notes.pdf"_s;
    // Without an id its underscore goes too, so the name follows the prefix directly.
    QTest::newRow("no id") << u"Course notes"_s << u"uploads/files/notes.pdf"_s << QString()
                           << u"Marvessa _Course notes.pdf"_s;
    QTest::newRow("no extension") << u"Syllabus"_s << u"uploads/files/syllabus"_s << u"3"_s
                                  << u"Marvessa _3_Syllabus"_s;
    // The extension is sought in the last path segment: "plan" has none, and the ".2" of the
    // folder must not become one.
    QTest::newRow("dot in a folder, not in the name") << u"Plan"_s << u"uploads/v1.2/plan"_s << u"3"_s
                                                      << u"Marvessa _3_Plan"_s;
    QTest::newRow("last extension only") << u"Pack"_s << u"uploads/files/pack.tar.gz"_s << u"3"_s
                                         << u"Marvessa _3_Pack.gz"_s;
    // Traced: a/b\..c loses the slash and the backslash, giving "ab..c", then the dot pair, giving
    // "abc".
    QTest::newRow("separators and dot-dot removed") << u"a/b\\..c"_s << u"uploads/x.pdf"_s << u"1"_s
                                                    << u"Marvessa _1_abc.pdf"_s;
    QTest::newRow("dots joined by a removal") << u"...."_s << u"uploads/x.pdf"_s << u"1"_s
                                              << u"Marvessa _1_.pdf"_s;
    // The last segment is "evil", which has no dot, so none of the path's dots or slashes reach
    // the local name.
    QTest::newRow("traversal in the extension") << u"Notes"_s << u"uploads/x./../../evil"_s << u"1"_s
                                                << u"Marvessa _1_Notes"_s;
    // A backslash does not end a segment here. The last dot yields ".\df", and removing the
    // backslash leaves ".df".
    QTest::newRow("backslash extension") << u"Notes"_s << u"uploads/x.p\\..\\df"_s << u"1"_s
                                         << u"Marvessa _1_Notes.df"_s;
    // The literal carries its length, so the NUL is a real character inside the string and does
    // not end it.
    QTest::newRow("NUL and line breaks") << u"a\u0000b\nc"_s << u"uploads/x.txt"_s << u"1"_s
                                         << u"Marvessa _1_abc.txt"_s;
    QTest::newRow("empty everything") << QString() << QString() << QString() << u"Marvessa _"_s;
}

void TestDownloadNames::localName()
{
    QFETCH(QString, fileName);
    QFETCH(QString, serverPath);
    QFETCH(QString, fileId);
    QFETCH(QString, expected);
    const QString name = DownloadController::localFileName(fileName, serverPath, fileId);
    QCOMPARE(name, expected);
    // Holds for every row whatever its expected text: a name with a separator or a dot pair could
    // lead out of the downloads folder.
    QVERIFY(!name.contains(u'/') && !name.contains(u'\\') && !name.contains(u".."_s));
}

void TestDownloadNames::archiveExtension_data()
{
    QTest::addColumn<QString>("serverPath");
    QTest::addColumn<bool>("archive");
    QTest::newRow(".zip") << u"uploads/a.zip"_s << true;
    // The test is whether the extension contains ".zip", case-sensitively.
    // folder_entries::isArchiveName() is stricter and refuses "a.zipx", as the folder entry table
    // shows.
    QTest::newRow(".zipx counts (containment)") << u"uploads/a.zipx"_s << true;
    QTest::newRow(".ZIP does not") << u"uploads/a.ZIP"_s << false;
    QTest::newRow("zip without a dot") << u"uploads/zip"_s << false;
    QTest::newRow("pdf") << u"uploads/a.pdf"_s << false;
}

void TestDownloadNames::archiveExtension()
{
    QFETCH(QString, serverPath);
    QFETCH(bool, archive);
    QCOMPARE(DownloadController::isArchiveExtension(DownloadController::extensionOf(serverPath)), archive);
}

void TestDownloadNames::fileIdText()
{
    // Builds a file that has nothing but an id, since the JSON value may be a number, a string or
    // null.
    const auto idOf = [](Json id) {
        FileElement file;
        file.id = std::move(id);
        return DownloadController::fileIdText(file);
    };
    QCOMPARE(idOf(12), u"12"_s);
    QCOMPARE(idOf("ab-3"), u"ab-3"_s);
    // The id becomes part of a file name, so separators and dot pairs are removed from it as well:
    // "../7" leaves "7".
    QCOMPARE(idOf("../7"), u"7"_s);
    // A null id gives an empty text, not the word "null"; localName() shows that an empty id is
    // then left out of the name.
    QCOMPARE(idOf(nullptr), QString());
    QCOMPARE(DownloadController::fileIdText(FileElement()), QString());
}

void TestDownloadNames::folderEntryNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("archive");
    QTest::newRow("posix") << u"/d/Downloads/a.zip"_s << u"a.zip"_s << true;
    // Backslashes separate segments too, whatever platform the test runs on.
    QTest::newRow("windows") << u"C:\\Users\\s\\Downloads\\Week 1"_s << u"Week 1"_s << false;
    // With no dot the whole name counts as the extension, so a file called just "zip" is an
    // archive.
    QTest::newRow("exactly zip") << u"/d/zip"_s << u"zip"_s << true;
    QTest::newRow("zipx") << u"/d/a.zipx"_s << u"a.zipx"_s << false;
    QTest::newRow("upper case") << u"/d/a.ZIP"_s << u"a.ZIP"_s << false;
}

void TestDownloadNames::folderEntryNames()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(bool, archive);
    QCOMPARE(folder_entries::entryName(path), name);
    // Takes the expected name from the table, so a wrong result of entryName() cannot hide or
    // cause a failure here.
    QCOMPARE(folder_entries::isArchiveName(name), archive);
}

void TestDownloadNames::unpackFolder_data()
{
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << u"/d/Marvessa _2_Starter.zip"_s << u"/d/Marvessa _2_Starter"_s;
    QTest::newRow("two dots") << u"/d/a.b.zip"_s << u"/d/a.b"_s;
    // With no extension to strip, folder and archive would share one path; the suffix keeps them
    // apart.
    QTest::newRow("no dot") << u"/d/zip"_s << u"/d/zip-unpacked"_s;
    // Stripping ".zip" would leave an empty name, that is "/d/" itself, so the suffix is used here
    // too.
    QTest::newRow("only an extension") << u"/d/.zip"_s << u"/d/.zip-unpacked"_s;
}

void TestDownloadNames::unpackFolder()
{
    QFETCH(QString, archive);
    QFETCH(QString, folder);
    QCOMPARE(zip_extractor::targetFolderFor(archive), folder);
}

void TestDownloadNames::marksFollowListings()
{
    EntryMarks marks;
    marks.recordListing({u"/d/a"_s, u"/d/b"_s, u"/d/c"_s});
    QVERIFY(!marks.anyMarked());
    // Marked in the order c, a, so that the next check can tell recorded order from the order of
    // the toggles.
    marks.toggle(u"/d/c"_s);
    marks.toggle(u"/d/a"_s);
    QCOMPARE(marks.marked(), QStringList({u"/d/a"_s, u"/d/c"_s})); // recorded order
    marks.toggle(u"/d/a"_s);
    QCOMPARE(marks.marked(), QStringList({u"/d/c"_s}));

    // A relisting without c (deleted meanwhile) drops its mark: nothing unseen stays marked.
    marks.toggle(u"/d/b"_s);
    // At this point b and c are marked; only b is in the new listing, so only b keeps its mark.
    marks.recordListing({u"/d/a"_s, u"/d/b"_s});
    QCOMPARE(marks.marked(), QStringList({u"/d/b"_s}));
    // A new entry of the same name later starts unmarked.
    marks.recordListing({u"/d/a"_s, u"/d/b"_s, u"/d/c"_s});
    QVERIFY(!marks.isMarked(u"/d/c"_s));
    // b is still marked here, so the check below proves that clear() removes something.
    marks.clear();
    QVERIFY(!marks.anyMarked());
}

void TestDownloadNames::lockFilesAreKnownByTheirOwnName_data()
{
    // The folders above may carry ".lock" or the installation record's name in theirs.
    QTest::addColumn<QString>("above");
    QTest::newRow("plain folder") << u"Downloads"_s;
    QTest::newRow("home named after j.locke") << u"home/j.locke/Downloads"_s;
    QTest::newRow("folder ending in .lock") << u"cache.lock/Downloads"_s;
    QTest::newRow("PersistedInstallation above") << u"PersistedInstallation/Downloads"_s;
}

void TestDownloadNames::lockFilesAreKnownByTheirOwnName()
{
    QFETCH(QString, above);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = root.filePath(above);
    QVERIFY(QDir().mkpath(folder));
    // Two names to be listed and two to be hidden. "a.lock.pdf" contains ".lock" without ending in
    // it and must stay visible.
    for (const QString &name : {u"notes.pdf"_s, u"a.lock.pdf"_s, u"session.lock"_s, u"PersistedInstallation.abc.json"_s}) {
        QFile file(QDir(folder).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A folder whose own name contains ".lock" in the middle is listed as well.
    QVERIFY(QDir(folder).mkdir(u"j.locke"_s));
    const folder_entries::Listing listing = folder_entries::listFolder(folder);
    QVERIFY(listing.error.isEmpty());
    QStringList names;
    for (const FolderEntry &entry : listing.entries)
        names << entry.name;
    // The order of the listing is not under test here; sorting makes the comparison independent of
    // it.
    names.sort();
    QCOMPARE(names, QStringList({u"a.lock.pdf"_s, u"j.locke"_s, u"notes.pdf"_s}));
}

void TestDownloadNames::modificationTime()
{
    // Month, day and hour carry no leading zero, minutes and seconds do, and the clock has twelve
    // hours: 17:00:01 becomes 5:00:01 PM.
    const QDateTime time(QDate(2026, 12, 16), QTime(5, 9, 58));
    QCOMPARE(MyFilesItems::convertDaTeyMdAddJMS(time), u"12/16/2026 5:09:58 AM"_s);
    QCOMPARE(MyFilesItems::convertDaTeyMdAddJMS(QDateTime(QDate(2026, 1, 2), QTime(17, 0, 1))),
             u"1/2/2026 5:00:01 PM"_s);
}

void TestDownloadNames::deletionList()
{
    // A single name stands alone; numbering starts with the second name, one entry per line and no
    // line break at the end.
    QCOMPARE(DownloadsFolder::deletionList({u"a.pdf"_s}), u"a.pdf"_s);
    QCOMPARE(DownloadsFolder::deletionList({u"a.pdf"_s, u"Week 1"_s, u"b.zip"_s}),
             u"1. a.pdf\n2. Week 1\n3. b.zip"_s);
}

// No widget is created by these tests, so they run without a GUI application.
QTEST_GUILESS_MAIN(TestDownloadNames)
#include "test_download_names.moc"
