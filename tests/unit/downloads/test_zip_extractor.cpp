// Unpacking archives: which entries are written where, the caps, damaged archives.

#include "unit/downloads/zip_fixture.h"

#include "fake_backend/fake_files.h"
#include "features/learning/platform/zip_extractor.h"
#include "support/disk_stand_in.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using zip_fixture::Entry;
using Status = zip_extractor::Report::Status;

namespace {

// Every file and folder below root, relative to it, sorted.
QStringList tree(const QString &root)
{
    // A root that does not exist gives an empty list, so a caller that must tell a missing folder
    // from an empty one also checks that it exists.
    QStringList found;
    // Hidden and System are asked for so that dot files and dangling links show up too; without
    // them a stray file could go unnoticed. Links are listed but not entered, since FollowSymlinks
    // is not set.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(root).relativeFilePath(it.next());
    // The iterator promises no order, while the tests compare against fixed lists.
    found.sort();
    return found;
}

QByteArray read(const QString &path)
{
    // The marker keeps a file that cannot be opened distinct from an empty one, so a comparison
    // with empty content cannot pass by mistake.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Text of random words, which deflates about as well as course notes do (a few times, never
// near the cap on the ratio), and is still deflated rather than stored.
QByteArray prose(qsizetype size)
{
    static const QByteArrayList words{"lesson ", "chapter ", "the ", "of ", "student ", "notes, ", "week ",
                                      "quiz. ", "answer ", "video ", "and ", "course "};
    QByteArray text;
    // A fixed seed makes each call yield the same text, so a failure repeats and two calls with
    // one size return equal bytes.
    quint32 state = 12345;
    while (text.size() < size) {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. The index comes
        // from the upper half because the low bits of such a generator repeat quickly. The first
        // state is 3554416254, shifted 54236, modulo 12 words 8, so the text begins with "answer
        // ".
        state = state * 1103515245 + 12345;
        text += words.at((state >> 16) % words.size());
    }
    // The loop stops at the first word that reaches the size, so the last word may overshoot and
    // is cut here.
    return text.left(size);
}

} // namespace

// Each test builds an archive at archivePath(), unpacks it into target() beside it, then compares
// the report and the files on disk. Both paths lie directly in the temporary folder, so a listing
// of that folder also shows what climbed one level out of the target.
class TestZipExtractor : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and before each data row, so no row sees files
    // left by another.
    void init();
    void entryNames_data();
    void entryNames();
    void hostileEntriesWriteNothingOutside();
    void nestedFoldersAndOverwrite();
    void noExecuteBits();
    void nulInNameRefused();
    void damagedArchiveKeepsWholeEntries();
    void truncatedArchive();
    void caps_data();
    void caps();
    void bombsAndFullDisks_data();
    void bombsAndFullDisks();
    void plantedLinksAreNotFollowed_data();
    void plantedLinksAreNotFollowed();
    void cancelBeforeStart();

private:
    QString archivePath() const { return m_dir->filePath(u"Marvessa _2_Starter.zip"_s); }
    QString target() const { return m_dir->filePath(u"Marvessa _2_Starter"_s); }
    // Replacing the pointer deletes the previous folder with its contents; the last one goes with
    // the test object.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestZipExtractor::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestZipExtractor::entryNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("expected"); // empty: refused
    QTest::newRow("plain") << "a.txt"_ba << u"a.txt"_s;
    QTest::newRow("nested") << "a/b/c.txt"_ba << u"a/b/c.txt"_s;
    QTest::newRow("folder entry") << "a/b/"_ba << u"a/b/"_s;
    // The components are ".", "a", an empty one, "." and "b.txt"; only "a" and "b.txt" remain.
    QTest::newRow("dot components dropped") << "./a//./b.txt"_ba << u"a/b.txt"_s;
    QTest::newRow("backslash separates") << "a\\b.txt"_ba << u"a/b.txt"_s;
    QTest::newRow("dots inside a name") << "a..b/c...txt"_ba << u"a..b/c...txt"_s;
    QTest::newRow("parent") << "../x"_ba << QString();
    QTest::newRow("parent inside") << "a/../../x"_ba << QString();
    QTest::newRow("parent that stays inside is refused too") << "a/../x"_ba << QString();
    // Once backslashes separate, this reads a/../../y, which climbs out of the target.
    QTest::newRow("backslash traversal") << "a\\..\\..\\y"_ba << QString();
    QTest::newRow("absolute") << "/abs"_ba << QString();
    QTest::newRow("absolute backslash") << "\\abs"_ba << QString();
    QTest::newRow("drive letter") << "C:evil"_ba << QString();
    QTest::newRow("drive path") << "c:\\windows\\x"_ba << QString();
    // The length is explicit because a plain C string would end at the NUL and leave the harmless
    // name "ok". The seven bytes are "ok", the NUL and "../x".
    QTest::newRow("NUL") << QByteArray("ok\0../x", 7) << QString();
    QTest::newRow("only dots") << "./"_ba << QString();
    QTest::newRow("empty") << ""_ba << QString();
}

void TestZipExtractor::entryNames()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, expected);
    const std::optional<QString> path = zip_extractor::safeEntryPath(name);
    // A refused name comes back without a value, which is turned into the empty string that marks
    // refusal in the rows.
    QCOMPARE(path.value_or(QString()), expected);
}

void TestZipExtractor::hostileEntriesWriteNothingOutside()
{
    // The archive lies in a folder of its own so that anything escaping would show beside it.
    QVERIFY(zip_fixture::write(archivePath(), {{"../x", "escaped"},
                                               {"/abs", "absolute"},
                                               {"a\\..\\..\\y", "escaped"},
                                               {"C:evil", "drive"},
                                               {"link", "/etc/passwd", Entry::Kind::SymbolicLink},
                                               {"good/inside.txt", "kept"}}));
    const zip_extractor::Report report = zip_extractor::unzip(archivePath(), target());
    // Refused entries are skipped and counted; they do not fail the archive, so the good entry
    // after them is still written.
    QCOMPARE(report.status, Status::Done);
    QCOMPARE(report.filesWritten, 1);
    QCOMPARE(report.skipped.size(), 5);
    // The listing starts at the temporary folder, not the target, so that an escaped "x" or "y"
    // would appear. "Starter.zip" sorts before "Starter/good" because a dot precedes a slash.
    QCOMPARE(tree(m_dir->path()), QStringList({u"Marvessa _2_Starter"_s, u"Marvessa _2_Starter.zip"_s,
                                               u"Marvessa _2_Starter/good"_s,
                                               u"Marvessa _2_Starter/good/inside.txt"_s}));
    QCOMPARE(read(target() + u"/good/inside.txt"_s), "kept"_ba);
}

void TestZipExtractor::nestedFoldersAndOverwrite()
{
    // Prose is used because 300 KiB of one repeated byte would shrink so far that the cap on the
    // ratio could refuse the archive.
    const QByteArray big = prose(300 * 1024); // more than one read chunk
    QVERIFY(zip_fixture::write(archivePath(), {{"docs/", {}, Entry::Kind::Folder},
                                               {"docs/week-1/notes.txt", "one"},
                                               {"docs/week-2/", {}, Entry::Kind::Folder},
                                               {"big.bin", big},
                                               {"empty/", {}, Entry::Kind::Folder}}));
    QCOMPARE(zip_extractor::unzip(archivePath(), target()).status, Status::Done);
    // No entry names docs/week-1 itself, so the folder must have been made for the file inside it.
    QCOMPARE(tree(target()), QStringList({u"big.bin"_s, u"docs"_s, u"docs/week-1"_s, u"docs/week-1/notes.txt"_s,
                                          u"docs/week-2"_s, u"empty"_s}));
    QCOMPARE(read(target() + u"/big.bin"_s), big);

    // Unpacking again replaces what the first run wrote; the archive stays.
    QVERIFY(QFile::remove(archivePath()));
    QVERIFY(zip_fixture::write(archivePath(), {{"docs/week-1/notes.txt", "two"}}));
    QCOMPARE(zip_extractor::unzip(archivePath(), target()).status, Status::Done);
    QCOMPARE(read(target() + u"/docs/week-1/notes.txt"_s), "two"_ba);
    QVERIFY(QFile::exists(archivePath()));
}

void TestZipExtractor::noExecuteBits()
{
    // Mode 04755 is set-user-ID plus rwxr-xr-x; the fixture stores it in the upper 16 bits of the
    // external attributes.
    QVERIFY(zip_fixture::write(archivePath(), {{"run.sh", "#!/bin/sh\n", Entry::Kind::File, 04755}}));
    QCOMPARE(zip_extractor::unzip(archivePath(), target()).status, Status::Done);
    const QFile::Permissions permissions = QFile::permissions(target() + u"/run.sh"_s);
    QVERIFY(!(permissions & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther)));
    struct stat info {};
    // QFile::Permissions has no flags for set-user-ID and set-group-ID, so the raw mode is read
    // with stat.
    QCOMPARE(::stat(QFile::encodeName(target() + u"/run.sh"_s).constData(), &info), 0);
    QCOMPARE(info.st_mode & (S_ISUID | S_ISGID | 0111), 0u);
}

void TestZipExtractor::nulInNameRefused()
{
    // libzip reads a NUL in a stored name as a blank, so the raw name is checked.
    QFile file(archivePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The fixture's write() hands names to libzip as C strings, which would end at the NUL, so
    // this archive is built as raw bytes. The 12 is "evil", the NUL and "../../x": 4 + 1 + 7.
    file.write(fake::files::zipArchive({{"ok.txt", "fine"}, {QByteArray("evil\0../../x", 12), "bad"}}));
    file.close();
    const zip_extractor::Report report = zip_extractor::unzip(archivePath(), target());
    QCOMPARE(report.status, Status::Done);
    QCOMPARE(report.skipped.size(), 1);
    QCOMPARE(tree(target()), QStringList({u"ok.txt"_s}));
}

void TestZipExtractor::damagedArchiveKeepsWholeEntries()
{
    QByteArray bytes = fake::files::zipArchive({{"1.txt", "first entry"}, {"2.txt", "second entry"},
                                                {"3.txt", "third entry, damaged"}, {"4.txt", "never reached"}});
    const qsizetype damaged = bytes.indexOf("third entry");
    // The text can be found only if the entry is stored uncompressed; this check stops the test if
    // that ever changes.
    QVERIFY(damaged > 0);
    bytes[damaged] = 'T'; // the checksum no longer matches
    QFile file(archivePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    const zip_extractor::Report report = zip_extractor::unzip(archivePath(), target());
    QCOMPARE(report.status, Status::Failed);
    QVERIFY(!report.error.isEmpty());
    // The first two entries were complete before the damage was met. The third must leave no
    // partial file, and the fourth is not attempted.
    QCOMPARE(report.filesWritten, 2);
    QCOMPARE(tree(target()), QStringList({u"1.txt"_s, u"2.txt"_s}));
}

void TestZipExtractor::truncatedArchive()
{
    QVERIFY(zip_fixture::write(archivePath(), {{"a.txt", QByteArray(50'000, 'a')}, {"b.txt", "b"}}));
    QFile file(archivePath());
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The central directory and its end record lie at the end of a ZIP file, so cutting off the
    // second half removes the end record.
    QVERIFY(file.resize(file.size() / 2));
    file.close();
    const zip_extractor::Report report = zip_extractor::unzip(archivePath(), target());
    QCOMPARE(report.status, Status::Failed);
    QVERIFY(!QFileInfo::exists(target()) || tree(target()).isEmpty());
}

void TestZipExtractor::caps_data()
{
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<qint64>("maxEntries");
    // Each row leaves the other cap loose so that one alone decides: the contents total 3000 +
    // 3000 + 1 = 6001 bytes, above 4000, and the three entries are above 2.
    QTest::newRow("past the size cap") << qint64(4000) << qint64(100);
    QTest::newRow("past the entry cap") << qint64(1'000'000) << qint64(2);
}

void TestZipExtractor::caps()
{
    QFETCH(qint64, maxBytes);
    QFETCH(qint64, maxEntries);
    QVERIFY(zip_fixture::write(archivePath(), {{"a.txt", QByteArray(3000, 'a')},
                                               {"b.txt", QByteArray(3000, 'b')},
                                               {"c.txt", "c"}}));
    const zip_extractor::Report report =
        zip_extractor::unzip(archivePath(), target(), {.maxTotalBytes = maxBytes, .maxEntries = maxEntries});
    QCOMPARE(report.status, Status::Failed);
    // In the size row a.txt alone would fit under 4000 bytes, yet nothing is written: the total is
    // judged before the first file.
    QCOMPARE(report.filesWritten, 0);
    QVERIFY(!QFileInfo::exists(target()));
}

void TestZipExtractor::bombsAndFullDisks_data()
{
    QTest::addColumn<QList<Entry>>("entries");
    QTest::addColumn<QByteArray>("hidesItsSize"); // an entry that announces 10 bytes
    QTest::addColumn<qint64>("freeBeyondTheKeptGiB"); // -1: the real disk
    QTest::addColumn<QStringList>("kept");
    const QByteArray megabyte(1 << 20, 'b'); // deflates a thousandfold
    QTest::newRow("more than 200 times the archive, announced")
        << QList<Entry>{{"a.txt", "first"}, {"b.txt", megabyte}} << QByteArray() << qint64(-1) << QStringList();
    // The announced sizes add up to 5 + 10 + 5 = 20 bytes, so the excess shows only while b.txt
    // unpacks. The archive is roughly 1.2 KB, and 200 times that is far below the megabyte.
    QTest::newRow("more than 200 times the archive, hidden")
        << QList<Entry>{{"a.txt", "first"}, {"b.txt", megabyte}, {"c.txt", "third"}} << "b.txt"_ba << qint64(-1)
        << QStringList{u"a.txt"_s};
    QTest::newRow("more than the free space, announced")
        << QList<Entry>{{"a.txt", prose(5000)}, {"b.txt", prose(5000)}} << QByteArray() << qint64(8000)
        << QStringList();
    // Announced, this needs 5000 + 10 + 5 = 5015 bytes, which fits in 8000; really a.txt and b.txt
    // alone take 10000.
    QTest::newRow("more than the free space, hidden")
        << QList<Entry>{{"a.txt", prose(5000)}, {"b.txt", prose(5000)}, {"c.txt", "third"}} << "b.txt"_ba
        << qint64(8000) << QStringList{u"a.txt"_s};
}

void TestZipExtractor::bombsAndFullDisks()
{
    QFETCH(QList<Entry>, entries);
    QFETCH(QByteArray, hidesItsSize);
    QFETCH(qint64, freeBeyondTheKeptGiB);
    QFETCH(QStringList, kept);
    QVERIFY(zip_fixture::write(archivePath(), entries));
    if (!hidesItsSize.isEmpty())
        QVERIFY(zip_fixture::announceSize(archivePath(), hidesItsSize, 10));
    std::optional<support::DiskStandIn> disk;
    // The limit keepFree is added on top, so the row's number is what extraction may really use.
    if (freeBeyondTheKeptGiB >= 0)
        disk.emplace(target(), zip_extractor::Limits().keptFree + freeBeyondTheKeptGiB);

    const zip_extractor::Report report = zip_extractor::unzip(archivePath(), target());
    QCOMPARE(report.status, Status::Failed);
    QCOMPARE(report.filesWritten, kept.size());
    // Nothing is made when the archive says ahead what it would take; else the whole entries
    // before the one that passed stay, and that one goes.
    QCOMPARE(QFileInfo::exists(target()), !kept.isEmpty());
    QCOMPARE(tree(target()), kept);
    // The rows keep at most a.txt, which is the first entry, so its content is the one to compare.
    for (const QString &name : kept)
        QCOMPARE(read(target() + u'/' + name), entries.first().content);
}

void TestZipExtractor::plantedLinksAreNotFollowed_data()
{
    QTest::addColumn<QString>("link");   // below the archive's folder
    QTest::addColumn<QString>("pointsAt"); // below the archive's folder
    QTest::addColumn<bool>("done");
    QTest::newRow("the target is a link") << u"Marvessa _2_Starter"_s << u"outside"_s << false;
    QTest::newRow("a folder inside the target is a link")
        << u"Marvessa _2_Starter/docs"_s << u"outside"_s << false;
    QTest::newRow("a file inside the target is a link")
        << u"Marvessa _2_Starter/docs/notes.txt"_s << u"outside/victim.txt"_s << true;
}

void TestZipExtractor::plantedLinksAreNotFollowed()
{
    QFETCH(QString, link);
    QFETCH(QString, pointsAt);
    QFETCH(bool, done);
    QVERIFY(zip_fixture::write(archivePath(), {{"a.txt", "first"}, {"docs/notes.txt", "from the archive"}}));
    QVERIFY(QDir(m_dir->path()).mkpath(u"outside"_s));
    QFile victim(m_dir->filePath(u"outside/victim.txt"_s));
    QVERIFY(victim.open(QIODevice::WriteOnly));
    victim.write("mine");
    victim.close();
    // Only the link's parent is made: "." for the target itself, the target for docs, docs for
    // notes.txt. Making the link's own path would block creating the link.
    QVERIFY(QDir(m_dir->path()).mkpath(QFileInfo(link).path()));
    QVERIFY(QFile::link(m_dir->filePath(pointsAt), m_dir->filePath(link)));

    const zip_extractor::Report report = zip_extractor::unzip(archivePath(), target());
    QCOMPARE(report.status, done ? Status::Done : Status::Failed);
    // Following a folder link would add files here; following the file link would leave the list
    // unchanged but alter the victim's content, hence the next check.
    QCOMPARE(tree(m_dir->filePath(u"outside"_s)), QStringList{u"victim.txt"_s});
    QCOMPARE(read(m_dir->filePath(u"outside/victim.txt"_s)), "mine"_ba);
    if (done) {
        // The link made way for the entry, a file of its own.
        QVERIFY(!QFileInfo(target() + u"/docs/notes.txt"_s).isSymLink());
        QCOMPARE(read(target() + u"/docs/notes.txt"_s), "from the archive"_ba);
    }
}

void TestZipExtractor::cancelBeforeStart()
{
    QVERIFY(zip_fixture::write(archivePath(), {{"a.txt", "a"}}));
    zip_extractor::Control control;
    // The flag is set before the call, so the result does not depend on timing between threads.
    control.cancel = true;
    QCOMPARE(zip_extractor::unzip(archivePath(), target(), {}, &control).status, Status::Cancelled);
    // This holds whether the target was never made or was left empty.
    QVERIFY(tree(target()).isEmpty());
}

// This main creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestZipExtractor)
#include "test_zip_extractor.moc"
