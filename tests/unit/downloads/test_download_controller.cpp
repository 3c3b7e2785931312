// DownloadController against the fake backend: saved files, progress, cancel and failures.

#include "unit/downloads/downloads_fixture.h"

#include "core/obtain_controller.h"
#include "features/learning/controllers/download_controller.h"
#include "support/disk_stand_in.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

// Drives DownloadController through whole downloads against an in-process fake backend and checks
// what is left afterwards: files in the folder, paths given to the opener, requests sent, signals
// emitted and the notice shown. Most tests go through the downloadFile helper, which blocks until
// the controller's coroutine ends, so checks can follow straight after the call. The tests share
// one fixture, set up once and reset before each test or data row. Spies and connections have to
// be in place before a download starts, because nothing emitted earlier is recorded.
class TestDownloadController : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fixture.startDownloads(); }
    void init() { m_fixture.resetDownloads(); }

    void savesAndOpens_data();
    void savesAndOpens();
    void secondTapOpensWithoutRequest();
    void sameNameDifferentIdsKeptApart();
    void archiveLeadsToTheFolder();
    void cancelMidway();
    void failuresLeaveNothing_data();
    void failuresLeaveNothing();
    void permissionRefused();

private:
    DownloadController *controller() { return obtainController<DownloadController>(); }
    // Runs downloadFile to its end.
    void downloadFile(const QString &serverPath, const QString &name, const QString &id)
    {
        // waitFor runs an event loop until the coroutine completes, which lets the backend in the
        // same process answer and the progress signals arrive during the call.
        QCoro::waitFor(controller()->downloadFile(serverPath, name, id));
    }

    DownloadControllerFixture m_fixture;
};

void TestDownloadController::savesAndOpens_data()
{
    QTest::addColumn<QString>("serverPath");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("lengthKnown");
    // Sizes are exact byte counts, here 24 * 1024 * 1024 = 25165824, so a file short by a single
    // byte fails the row.
    QTest::newRow("with a length") << u"uploads/files/lectures-24mb.mp4"_s << qint64(24) * 1024 * 1024 << true;
    QTest::newRow("without a length") << u"uploads/files/web-reading-nolength.pdf"_s << qint64(3) * 1024 * 1024
                                      << false;
}

void TestDownloadController::savesAndOpens()
{
    QFETCH(QString, serverPath);
    QFETCH(qint64, size);
    QFETCH(bool, lengthKnown);
    QSignalSpy shown(controller(), &DownloadController::progressDialogRequested);
    QSignalSpy progress(controller(), &DownloadController::progressUpdated);
    QSignalSpy closed(controller(), &DownloadController::progressDialogCloseRequested);

    downloadFile(serverPath, u"Lecture"_s, u"10"_s);

    // The id sits between prefix and title, and the extension comes from the server path rather
    // than the title: the first row gives "Marvessa _10_Lecture.mp4".
    const QString saved = m_fixture.inFolder(u"Marvessa _10_Lecture"_s + DownloadController::extensionOf(serverPath));
    QCOMPARE(QFileInfo(saved).size(), size);
    QCOMPARE(m_fixture.folderNames(), QStringList({QFileInfo(saved).fileName()})); // no temporary left
    QCOMPARE(m_fixture.opener().opened, QStringList({saved}));
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().first().toString(), u"Downloading"_s);
    QVERIFY(!closed.isEmpty());
    // The course file goes without the application's headers.
    const auto request = m_fixture.lastRequestTo(u"/"_s + serverPath);
    // Stops the test here when no request was recorded, before the header checks dereference the
    // result.
    QVERIFY(request);
    QVERIFY(!request->hasHeader("Authorization"));
    QVERIFY(!request->hasHeader("ApiKey"));
    // With a known length at least one update is required. Without one, no updates at all also
    // passes, but any that do arrive must say 100.
    if (lengthKnown) {
        QVERIFY(!progress.isEmpty());
        int last = 0;
        for (const QList<QVariant> &update : progress) {
            // Strictly rising from 0, so a 0 or a repeated percentage fails: 1, 2, 2 is rejected
            // at the third update.
            QVERIFY(update.first().toInt() > last);
            last = update.first().toInt();
        }
        QCOMPARE(last, 100);
    } else {
        // No total while the body comes: the dialog keeps spinning, never a division by zero; Qt
        // reports the whole as the total once the body has ended.
        for (const QList<QVariant> &update : progress)
            QCOMPARE(update.first().toInt(), 100);
    }
    QVERIFY(!m_fixture.noticeShowing());
}

void TestDownloadController::secondTapOpensWithoutRequest()
{
    const QString path = u"uploads/files/web-course-notes.pdf"_s;
    downloadFile(path, u"Course notes"_s, u"1"_s);
    QCOMPARE(m_fixture.fileRequests(u"/"_s + path), 1);
    // Created after the first download, so it counts only dialogs requested by the second call.
    QSignalSpy shown(controller(), &DownloadController::progressDialogRequested);
    downloadFile(path, u"Course notes"_s, u"1"_s);
    QCOMPARE(m_fixture.fileRequests(u"/"_s + path), 1);
    QCOMPARE(shown.size(), 0);
    const QString saved = m_fixture.inFolder(u"Marvessa _1_Course notes.pdf"_s);
    QCOMPARE(m_fixture.opener().opened, QStringList({saved, saved}));
    QVERIFY(QFileInfo(saved).size() > 0);
}

void TestDownloadController::sameNameDifferentIdsKeptApart()
{
    downloadFile(u"uploads/files/web-course-notes.pdf"_s, u"Notes"_s, u"1"_s);
    downloadFile(u"uploads/files/course-3-notes.pdf"_s, u"Notes"_s, u"31"_s);
    // The listing is sorted by name, which puts "_1_" ahead of "_31_".
    QCOMPARE(m_fixture.folderNames(), QStringList({u"Marvessa _1_Notes.pdf"_s, u"Marvessa _31_Notes.pdf"_s}));
    QCOMPARE(m_fixture.opener().opened.size(), 2);
}

void TestDownloadController::archiveLeadsToTheFolder()
{
    QSignalSpy folder(controller(), &DownloadController::downloadsFolderRequested);
    downloadFile(u"uploads/files/web-project-starter.zip"_s, u"Project starter"_s, u"2"_s);
    QCOMPARE(folder.size(), 1);
    // Compared as QDir objects, so a different spelling of the same path, such as a trailing
    // slash, does not fail the test.
    QCOMPARE(QDir(folder.first().at(0).toString()), QDir(m_fixture.folder()));
    QCOMPARE(folder.first().at(1).toString(), QString()); // no title right after a download
    QVERIFY(m_fixture.opener().opened.isEmpty());
    QVERIFY(QFileInfo::exists(m_fixture.inFolder(u"Marvessa _2_Project starter.zip"_s)));
}

void TestDownloadController::cancelMidway()
{
    // The connection below fires once and then removes itself, so progress still arriving after
    // the cancel does not call cancelDownload again.
    DownloadController *downloads = controller();
    // Cancel as the dialog's button does, once the first bytes are in.
    connect(downloads, &DownloadController::progressUpdated, this, [downloads] { downloads->cancelDownload(); },
            Qt::SingleShotConnection);
    QSignalSpy closed(downloads, &DownloadController::progressDialogCloseRequested);
    QElapsedTimer timer;
    timer.start();
    downloadFile(u"uploads/files/web-design-assets-slow.zip"_s, u"Design assets"_s, u"12"_s);
    // The helper returns only when the download has ended, so the elapsed time covers the cancel
    // taking effect and the cleanup.
    QVERIFY2(timer.elapsed() < 5000, "the download went on after Cancel");
    QVERIFY(!closed.isEmpty());
    QCOMPARE(m_fixture.noticeMessage(), u"Error downloading file"_s);
    QCOMPARE(m_fixture.folderNames(), QStringList());
    QVERIFY(!downloads->isDownloading.value());
    QVERIFY(downloads->cancelToken->isCancelled());
}

void TestDownloadController::failuresLeaveNothing_data()
{
    QTest::addColumn<QString>("serverPath");
    QTest::addColumn<int>("failure"); // RouteOverride::Failure
    QTest::addColumn<qint64>("diskSize"); // 0: the real disk
    // The failure travels through the table as an int and is cast back in the test. Rows with none
    // leave the backend's normal answer in place.
    constexpr int none = int(fake::RouteOverride::Failure::None);
    QTest::newRow("404") << u"uploads/files/web-old-handout-missing.pdf"_s << none << qint64(0);
    QTest::newRow("body cut short") << u"uploads/files/web-course-notes.pdf"_s
                                    << int(fake::RouteOverride::Failure::TruncatedBody) << qint64(0);
    QTest::newRow("connection dropped") << u"uploads/files/web-course-notes.pdf"_s
                                        << int(fake::RouteOverride::Failure::DroppedConnection) << qint64(0);
    // The announced 24 MiB exceeds the 8 MiB disk, so the length alone shows that the file cannot
    // fit.
    QTest::newRow("announced larger than the free space")
        << u"uploads/files/lectures-24mb.mp4"_s << none << qint64(8) * 1024 * 1024;
    // With no length announced, the shortage shows only while writing, once the 3 MiB body passes
    // the 1 MiB disk.
    QTest::newRow("no length, outgrows the free space")
        << u"uploads/files/web-reading-nolength.pdf"_s << none << qint64(1024) * 1024;
}

void TestDownloadController::failuresLeaveNothing()
{
    QFETCH(QString, serverPath);
    QFETCH(int, failure);
    QFETCH(qint64, diskSize);
    // Rows give paths without the leading slash that the backend's routes carry, so it is added
    // here.
    if (failure != int(fake::RouteOverride::Failure::None))
        m_fixture.backend().overrideRoute(
            {.path = u"/"_s + serverPath, .failure = fake::RouteOverride::Failure(failure)});
    std::optional<support::DiskStandIn> disk;
    if (diskSize > 0)
        disk.emplace(m_fixture.folder(), diskSize);
    QSignalSpy closed(controller(), &DownloadController::progressDialogCloseRequested);
    // Calls download directly to see its result: an empty optional means that nothing was saved.
    // The target name stays x.pdf for every row, whatever the server path's extension.
    const std::optional<QString> saved =
        QCoro::waitFor(controller()->download(m_fixture.inFolder(u"x.pdf"_s), serverPath));
    QVERIFY(!saved);
    QVERIFY(!closed.isEmpty());
    QCOMPARE(m_fixture.noticeMessage(), u"Error downloading file"_s);
    QCOMPARE(m_fixture.folderNames(), QStringList());
    QVERIFY(m_fixture.opener().opened.isEmpty());
}

void TestDownloadController::permissionRefused()
{
    // Changes the answer for this test only, as the reset before each test puts it back to
    // Granted.
    m_fixture.permissions().answer = engine::PermissionStatus::Denied;
    downloadFile(u"uploads/files/web-course-notes.pdf"_s, u"Course notes"_s, u"1"_s);
    QCOMPARE(m_fixture.noticeMessage(), u"Storage permission is required to download files."_s);
    // Zero requests shows that the permission is settled before the server is contacted.
    QCOMPARE(m_fixture.fileRequests(u"/uploads/files/web-course-notes.pdf"_s), 0);
}

// Supplies main, and the include after it brings in the meta-object code that a Q_OBJECT class
// defined in a source file needs.
QTEST_MAIN(TestDownloadController)
#include "test_download_controller.moc"
