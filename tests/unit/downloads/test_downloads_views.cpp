// The Files tab and the downloads folder pages, in a window with the application's navigator,
// against the fake backend and real files in a temporary data folder.

#include "unit/downloads/downloads_fixture.h"
#include "unit/downloads/zip_fixture.h"

#include "config/themes.h"
#include "core/i18n/translations.h"
#include "features/learning/controllers/entry_marks.h"
#include "features/learning/views/downloads/downloads_folder.h"
#include "features/learning/views/downloads/files_widget.h"
#include "features/learning/views/downloads/my_files_core.h"

#include "support/ink.h"
#include "ui/kit/card_grid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Drives the Files tab and the downloads folder pages as a user would, with clicks, keys and
// swipes, then checks widgets, disk, requests and notices. Free helpers make course files, stamp
// modification times and measure memory and drawn text. The test class pushes pages on the
// navigator of one shared fixture and finds widgets by object name. Dialogs, listings and
// downloads finish later, so each step waits for its visible result before the next. Marks,
// language and theme outlive a page and are put back between tests.
FileElement courseFile(int id, const QString &name, const QString &path)
{
    FileElement file;
    file.id = id;
    file.fileName = name;
    file.file = path;
    return file;
}

// Tests address these by row position: 0 is the plain file, 1 the archive and 2 the slow download
// that leaves time to cancel. The ids 1 and 2 reappear in the local names.
QList<FileElement> courseOneFiles()
{
    return {courseFile(1, u"Course notes"_s, u"uploads/files/web-course-notes.pdf"_s),
            courseFile(2, u"Project starter"_s, u"uploads/files/web-project-starter.zip"_s),
            courseFile(12, u"Design assets"_s, u"uploads/files/web-design-assets-slow.zip"_s),
            courseFile(13, u"Old handout"_s, u"uploads/files/web-old-handout-missing.pdf"_s)};
}

// Creates or overwrites a file and gives it a chosen modification time, which the listing sorts
// by. A failed check here returns from this helper only; the calling test goes on, already
// recorded as failed.
void touch(const QString &path, const QDateTime &modified, const QByteArray &content = "x")
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    QVERIFY(file.flush()); // a later flush would stamp the file again
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// QFile cannot open a folder to set its time.
void setFolderTime(const QString &path, const QDateTime &modified)
{
    // Whole seconds only, so times meant to sort differently must lie at least a second apart.
    const timespec when{modified.toSecsSinceEpoch(), 0};
    // The first element is the access time, the second the modification time; both get the same
    // value.
    const timespec times[2] = {when, when};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// The process's resident memory.
qint64 residentKiB()
{
    QFile status(u"/proc/self/status"_s);
    // Returns 0 where the status cannot be read. Both readings are then 0, and the measured growth
    // is 0 as well.
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The line reads like "VmRSS:   1234 kB": dropping the six characters of the key and
        // trimming leaves "1234 kB", whose first word is the number.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// Where a label's text is drawn, from the first to the last column of ink, in ancestor's
// coordinates.
std::pair<int, int> inkSpan(QWidget *label, QWidget *ancestor)
{
    const QImage image = label->grab().toImage();
    // The corner pixel stands for the background, so no ink may touch the label's top left corner.
    const QRgb background = image.pixel(0, 0);
    int first = -1;
    int last = -1;
    // Walks column by column and leaves a column at its first inked pixel. The first such column
    // sets first, and each later one moves last on. A label without ink leaves both at -1.
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) != background) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    // Image columns are used as widget coordinates, which agree when the device pixel ratio is 1.
    return {label->mapTo(ancestor, QPoint(first, 0)).x(), label->mapTo(ancestor, QPoint(last, 0)).x()};
}

} // namespace

// Qt Test runs initTestCase() once, and init() and cleanup() around each test and each data row,
// so one fixture serves them all. The private helpers look widgets up afresh on every call,
// because dialogs and rows come and go.
class TestDownloadsViews : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void filesTabRows();
    void downloadFromTheTab();
    void archiveRowLeadsToTheFolder();
    void listingOrderAndHiddenEntries();
    void rowsKeepTheirHeightInAScrollingList_data();
    void rowsKeepTheirHeightInAScrollingList();
    void nameAndTimeStartAtTheSameSide_data();
    void nameAndTimeStartAtTheSameSide();
    void rowsDecideByKind();
    void dialogTextsStartOnTheReadingSide_data();
    void dialogTextsStartOnTheReadingSide();
    void deleteMarked_data();
    void deleteMarked();
    void staleMarksAreDropped();
    void deleteAllKeepsTheFolder();
    void singleDeletion();
    void unzipFromTheRow();
    void pictures_data();
    void pictures();

private:
    // A page holding the Files tab, pushed on the root stack.
    FilesWidget *openFilesTab(std::optional<QList<FileElement>> files);
    DownloadsFolder *openFolder(const QString &path, std::optional<QString> title = std::nullopt);
    // Null when the top page is not a downloads folder, so the same call serves to wait for a
    // folder page to open and for it to close.
    DownloadsFolder *topFolder() const
    {
        return qobject_cast<DownloadsFolder *>(m_fixture.navigator()->rootStack()->top());
    }
    // Accepts null, so it can be polled with topFolder() while no folder page is on top yet.
    static bool listed(DownloadsFolder *page) { return page && !page->isListing(); }
    // Finds a visible widget by object name and type. Names such as alertTitle occur in several
    // dialogs, and a widget may linger hidden after closing; the visibility test picks the one on
    // screen. Null means none is shown, which is how tests check that a dialog is gone.
    template <class T = QPushButton> T *shown(const QString &name) const
    {
        for (T *widget : const_cast<DownloadsFixture &>(m_fixture).window().findChildren<T *>(name)) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }
    static QStringList names(DownloadsFolder *page)
    {
        QStringList found;
        for (const FolderEntry &entry : page->entries())
            found << entry.name;
        return found;
    }
    // Searches the rows that exist as widgets. In a long list an entry away from the view has
    // none, so null does not mean the entry is missing.
    static SlidableMyFileItem *row(DownloadsFolder *page, const QString &name)
    {
        for (SlidableMyFileItem *r : page->rows()) {
            if (r->entity.name == name)
                return r;
        }
        return nullptr;
    }
    // Sends a real mouse click to the middle of the row, then lets events run briefly. What the
    // tap starts may take longer, so callers wait for its result.
    void tapRow(DownloadsFolder *page, const QString &name)
    {
        SlidableMyFileItem *r = row(page, name);
        QVERIFY2(r, qPrintable(name));
        QTest::mouseClick(r->content(), Qt::LeftButton, {}, r->content()->rect().center());
        QTest::qWait(20);
    }
    // Triggers the button directly, independent of its position. A null button, as from shown()
    // finding nothing, fails the test here and is not dereferenced.
    static void click(QAbstractButton *button)
    {
        QVERIFY(button);
        button->click();
    }
    void makeFolderContent();

    // Mutable because the const lookup helpers ask it for the navigator, and it may change in
    // doing so.
    mutable DownloadsFixture m_fixture;
};

void TestDownloadsViews::initTestCase()
{
    m_fixture.startDownloads();
}

void TestDownloadsViews::init()
{
    m_fixture.resetDownloads();
    // An Arabic row sets the language and the translations for the whole process; without this the
    // English texts expected by the next test would not match.
    i18n::uiLocale().set(QString());
    i18n::map().set({});
}

void TestDownloadsViews::cleanup()
{
    // The marks are one shared set, so a test that stops halfway in selection mode would otherwise
    // pass its marks on to the next.
    EntryMarks::shared().clear();
}

// The tab is pushed inside a plain host page. The list is optional: no value stands for a course
// without file data, as opposed to an empty list.
FilesWidget *TestDownloadsViews::openFilesTab(std::optional<QList<FileElement>> files)
{
    auto *page = new QWidget;
    page->setObjectName(u"filesTabHost"_s);
    page->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto *tab = new FilesWidget(std::move(files), page);
    column->addWidget(tab);
    // The host is a bare widget, so it is given the reading direction explicitly and the tab
    // inside follows it.
    if (i18n::mirrored())
        page->setLayoutDirection(Qt::RightToLeft);
    m_fixture.navigator()->push(page);
    // Gives the page time to be laid out; the clicks that follow aim at row centres.
    QTest::qWait(50);
    return tab;
}

DownloadsFolder *TestDownloadsViews::openFolder(const QString &path, std::optional<QString> title)
{
    auto *page = new DownloadsFolder(path, std::move(title));
    m_fixture.navigator()->push(page);
    // The listing is read after the page is pushed, so callers get a page that is already filled.
    // A timeout only warns, and the test then fails at its own checks with more to go on.
    if (!QTest::qWaitFor([page] { return !page->isListing(); }, 5000))
        qWarning("the folder kept its spinner");
    return page;
}

// Fills the folder with five visible entries and two hidden ones. Newest first they are a.zip (10
// s old), b.pdf (100), zip (200), Week 1 (300) and x.zip (400); several tests rely on this order
// and on the count of five.
void TestDownloadsViews::makeFolderContent()
{
    const QDateTime now = QDateTime::currentDateTime();
    QDir(m_fixture.folder()).mkpath(u"Week 1/slides"_s);
    touch(m_fixture.inFolder(u"Week 1/slides/one.pdf"_s), now.addSecs(-50));
    touch(m_fixture.inFolder(u"Week 1/notes.txt"_s), now.addSecs(-40));
    // Folder times are set after the contents are written, because creating an entry renews the
    // time of its folder.
    setFolderTime(m_fixture.inFolder(u"Week 1/slides"_s), now.addSecs(-60));
    setFolderTime(m_fixture.inFolder(u"Week 1"_s), now.addSecs(-300));
    touch(m_fixture.inFolder(u"b.pdf"_s), now.addSecs(-100));
    touch(m_fixture.inFolder(u"a.zip"_s), now.addSecs(-10));
    touch(m_fixture.inFolder(u"zip"_s), now.addSecs(-200));
    // A folder named like an archive, and above it a file named just "zip": together they show
    // whether kind or name decides.
    QDir(m_fixture.folder()).mkdir(u"x.zip"_s);
    setFolderTime(m_fixture.inFolder(u"x.zip"_s), now.addSecs(-400));
    // The two hidden entries are the newest of all, so they would head the list if they were
    // shown.
    touch(m_fixture.inFolder(u"session.lock"_s), now);
    touch(m_fixture.inFolder(u"PersistedInstallation.abc"_s), now);
}

void TestDownloadsViews::filesTabRows()
{
    FilesWidget *tab = openFilesTab(courseOneFiles());
    QCOMPARE(tab->objectName(), u"Tab2"_s);
    QCOMPARE(tab->rows().size(), 4);
    // The counterpart of the check below: a named file does have the icon.
    QVERIFY(tab->rows().first()->findChild<QLabel *>(u"fileDownloadIcon"_s));
    // A file without a name shows no icon; an absent or empty list no rows.
    FileElement unnamed;
    // Only the server path is set. The row still exists, but without a file name it has no
    // download icon.
    unnamed.file = u"uploads/files/x.pdf"_s;
    tab->setFiles(QList<FileElement>{unnamed});
    QCOMPARE(tab->rows().size(), 1);
    QVERIFY(!tab->rows().first()->findChild<QLabel *>(u"fileDownloadIcon"_s));
    tab->setFiles(QList<FileElement>());
    QCOMPARE(tab->rows().size(), 0);
    // No value must clear the rows just as an empty list does.
    tab->setFiles(std::nullopt);
    QCOMPARE(tab->rows().size(), 0);
}

void TestDownloadsViews::downloadFromTheTab()
{
    FilesWidget *tab = openFilesTab(courseOneFiles());
    QWidget *notes = tab->rows().at(0);
    QTest::mouseClick(notes, Qt::LeftButton, {}, notes->rect().center());
    // The dialog opens after the click has returned, so its appearance is awaited.
    QTRY_VERIFY(shown(u"downloadNo"_s));
    QCOMPARE(shown<QLabel>(u"alertTitle"_s)->text(), u"Course notes"_s);
    QCOMPARE(shown<QLabel>(u"downloadQuestion"_s)->text(), u"Would you like to download this file?"_s);
    click(shown(u"downloadNo"_s));
    QTRY_VERIFY(!shown(u"downloadNo"_s));
    // Declining must cause no request at all, and the navigator must not be left busy.
    QCOMPARE(m_fixture.fileRequests(u"/uploads/files/web-course-notes.pdf"_s), 0);
    QVERIFY(!m_fixture.navigator()->isBusy());

    // The keyboard path: Enter on the focused row, Enter on the dialog's default "Download".
    notes->setFocus();
    QTest::keyClick(notes, Qt::Key_Return);
    QTRY_VERIFY(shown(u"downloadYes"_s));
    // Enter works without a Tab only because the "Download" button holds the focus when the dialog
    // opens.
    QVERIFY(shown(u"downloadYes"_s)->hasFocus());
    QTest::keyClick(shown(u"downloadYes"_s), Qt::Key_Return);
    // Made by the local name rule from id 1, the course file's name and the extension of its
    // server path.
    const QString saved = m_fixture.inFolder(u"Marvessa _1_Course notes.pdf"_s);
    QTRY_COMPARE(m_fixture.opener().opened, QStringList({saved}));
    QTRY_VERIFY(!shown<QWidget>(u"progressDialog"_s));
    QVERIFY(!m_fixture.navigator()->isBusy());

    // Saved before: opened at once, without a dialog or a request.
    QTest::mouseClick(notes, Qt::LeftButton, {}, notes->rect().center());
    // The opener's record still holds the first opening, so a second entry proves that the file
    // was opened again.
    QTRY_COMPARE(m_fixture.opener().opened.size(), 2);
    QVERIFY(!shown(u"downloadYes"_s));
    // Still the one request of the first download: the second opening came from disk.
    QCOMPARE(m_fixture.fileRequests(u"/uploads/files/web-course-notes.pdf"_s), 1);

    // The progress dialog's Cancel stops a slow download; nothing is left.
    QWidget *slow = tab->rows().at(2);
    QTest::mouseClick(slow, Qt::LeftButton, {}, slow->rect().center());
    QTRY_VERIFY(shown(u"downloadYes"_s));
    click(shown(u"downloadYes"_s));
    // The percentage shows that the download is under way; cancelling earlier would test something
    // else.
    QTRY_VERIFY(shown<QLabel>(u"progressPercent"_s));
    click(shown(u"progressCancel"_s));
    QTRY_VERIFY(!shown<QWidget>(u"progressDialog"_s));
    // Cancelling ends with the same notice as a failed download.
    QTRY_COMPARE(m_fixture.noticeMessage(), u"Error downloading file"_s);
    // Only the earlier file remains: the cancelled download leaves no partial file behind.
    QCOMPARE(m_fixture.folderNames(), QStringList({u"Marvessa _1_Course notes.pdf"_s}));

    // Esc cancels it as its button does.
    m_fixture.notices()->close();
    // The notice was closed first, since its old text would satisfy the wait for the second one at
    // once.
    QTest::mouseClick(slow, Qt::LeftButton, {}, slow->rect().center());
    QTRY_VERIFY(shown(u"downloadYes"_s));
    click(shown(u"downloadYes"_s));
    QTRY_VERIFY(shown<QLabel>(u"progressPercent"_s));
    // The key goes to whichever widget has the focus, as a real key press would, not to a chosen
    // button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!shown<QWidget>(u"progressDialog"_s));
    QTRY_COMPARE(m_fixture.noticeMessage(), u"Error downloading file"_s);
    QCOMPARE(m_fixture.folderNames(), QStringList({u"Marvessa _1_Course notes.pdf"_s}));
}

// An archive is not handed to the opener. After the download, and on later taps, the page of the
// downloads folder opens with the archive in it, from where it can be unpacked.
void TestDownloadsViews::archiveRowLeadsToTheFolder()
{
    FilesWidget *tab = openFilesTab(courseOneFiles());
    QWidget *archive = tab->rows().at(1);
    QTest::mouseClick(archive, Qt::LeftButton, {}, archive->rect().center());
    QTRY_VERIFY(shown(u"downloadYes"_s));
    click(shown(u"downloadYes"_s));
    QTRY_VERIFY(topFolder());
    // Compared as QDir, so a different spelling of the same path, such as a trailing slash, does
    // not matter.
    QCOMPARE(QDir(topFolder()->path), QDir(m_fixture.folder()));
    QVERIFY(!topFolder()->title); // right after a download: no title
    QTRY_VERIFY(listed(topFolder()));
    QCOMPARE(names(topFolder()), QStringList({u"Marvessa _2_Project starter.zip"_s}));
    m_fixture.navigator()->pop();
    QTRY_VERIFY(!topFolder());

    // Saved before: the folder titled "My Downloads", no request.
    m_fixture.backend().clearRequests();
    // The requests of the first download were cleared just before, so the count below covers this
    // tap alone.
    QTest::mouseClick(archive, Qt::LeftButton, {}, archive->rect().center());
    QTRY_VERIFY(topFolder());
    QCOMPARE(topFolder()->title.value_or(QString()), u"My Downloads"_s);
    QCOMPARE(m_fixture.fileRequests(u"/uploads/files/web-project-starter.zip"_s), 0);
    QVERIFY(m_fixture.opener().opened.isEmpty());
}

void TestDownloadsViews::listingOrderAndHiddenEntries()
{
    makeFolderContent();
    DownloadsFolder *page = openFolder(m_fixture.folder());
    // Newest first, by the times makeFolderContent() set. Neither hidden entry appears, although
    // both are newer than a.zip.
    QCOMPARE(names(page), QStringList({u"a.zip"_s, u"b.pdf"_s, u"zip"_s, u"Week 1"_s, u"x.zip"_s}));
    QCOMPARE(shown(u"downloadsSelectionToggle"_s)->text(), u"Delete"_s);
    QVERIFY(!shown<QWidget>(u"buttonShare"_s));
    // The modification time under each name.
    const auto *time = row(page, u"b.pdf"_s)->findChild<QLabel *>(u"entryTime"_s);
    // The expected text is read back from the file on disk, so it does not depend on when the test
    // ran.
    QCOMPARE(time->text(), MyFilesItems::convertDaTeyMdAddJMS(QFileInfo(m_fixture.inFolder(u"b.pdf"_s)).lastModified()));
}

void TestDownloadsViews::rowsKeepTheirHeightInAScrollingList_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("more than the window holds") << 14;
    // What an unpacked archive may leave.
    QTest::newRow("a hundred thousand") << 100'000;
}

// Shows that the list makes row widgets only near the view while entries() holds the whole folder,
// and that scrolling and the keyboard reach every part of it. The large row also limits time and
// memory.
void TestDownloadsViews::rowsKeepTheirHeightInAScrollingList()
{
    QFETCH(int, count);
    const QString folder = m_fixture.inFolder(u"many"_s);
    QVERIFY(QDir().mkpath(folder));
    for (int i = 0; i < count; ++i) {
        // Numbers are padded to six digits, file-000012.pdf for 12, so the names have equal length
        // up to the largest count.
        const QByteArray path = QFile::encodeName(folder + u"/file-%1.pdf"_s.arg(i, 6, 10, QChar(u'0')));
        // Plain open and close calls make empty files with little overhead, which counts at a
        // hundred thousand.
        const int descriptor = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(descriptor >= 0);
        ::close(descriptor);
    }
    // Read after the files are made and before the page exists, so the growth measured later
    // belongs to the page.
    const qint64 residentBefore = residentKiB();
    QElapsedTimer clock;
    clock.start();
    auto *page = new DownloadsFolder(folder, u"many"_s);
    m_fixture.navigator()->push(page);
    // The page is pushed by hand because openFolder() gives up after 5 seconds. The end of this
    // wait is also the time measured for the first rows.
    QTRY_VERIFY_WITH_TIMEOUT(!page->rows().isEmpty(), 60000);
    const qint64 firstRowsMs = clock.elapsed();
    QCOMPARE(page->entries().size(), count);

    auto *list = shown<QScrollArea>(u"myFilesList"_s);
    QVERIFY(list);
    const int height = MyFilesCore::rowHeight();
    // Every row has its height, none overlaps the next, and only those near the view exist.
    const auto checkRows = [&] {
        const QList<SlidableMyFileItem *> rows = page->rows();
        // Allows the rows that fit the view, the kept rows on both sides and four spare. With a
        // 600 px view and 60 px rows that is 10, plus twice keptRows, plus 4, whatever the folder
        // holds.
        QVERIFY2(rows.size() <= list->viewport()->height() / height + 2 * CardGrid::keptRows + 4,
                 qPrintable(u"%1 rows made"_s.arg(rows.size())));
        int bottom = -1;
        for (SlidableMyFileItem *r : rows) {
            QCOMPARE(r->height(), height);
            // Rows are expected from top to bottom. Starting at -1 lets the first lie at 0; gaps
            // are allowed, overlaps are not.
            QVERIFY(r->y() >= bottom);
            bottom = r->y() + r->height();
        }
    };
    checkRows();
    // The scroll range must cover all entries, including those without a widget: total height less
    // what the view shows.
    QVERIFY(list->verticalScrollBar()->maximum() >= count * height - list->viewport()->height());

    // The list scrolls to its last entry.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    // The last entry has no widget until the list has scrolled to it, so the row is awaited.
    QTRY_VERIFY(row(page, page->entries().last().name));
    checkRows();

    // Up and Down walk the rows, scrolling along.
    list->verticalScrollBar()->setValue(0);
    QTRY_VERIFY(row(page, page->entries().first().name));
    row(page, page->entries().first().name)->content()->setFocus();
    // Each press moves the focus to another row, so the focus widget is asked for anew. Twelve
    // presses from entry 0 end at entry 12.
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // Names come from entries(), because files made this quickly may share a modification time and
    // need not be listed by number.
    SlidableMyFileItem *focused = row(page, page->entries().at(12).name);
    QVERIFY(focused && focused->content()->hasFocus());
    const QRect inView(focused->mapTo(list->viewport(), QPoint(0, 0)), focused->size());
    // The whole row must lie inside the view, not just a part of it.
    QVERIFY(list->viewport()->rect().contains(inView));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QVERIFY(row(page, page->entries().at(11).name)->content()->hasFocus());

    if (count >= 100'000) {
        const qint64 grownKiB = residentKiB() - residentBefore;
        qInfo("%d entries: first rows after %lld ms, memory grown by %lld KiB", count, firstRowsMs, grownKiB);
        // Bounds far above what the list needs, far below what a row widget per entry took
        // (minutes and gigabytes), so that a loaded machine does not fail them.
        QVERIFY2(firstRowsMs < 15'000, qPrintable(QString::number(firstRowsMs)));
        // The bound is 300 MiB, since the reading is in KiB.
        QVERIFY2(grownKiB < 300 * 1024, qPrintable(QString::number(grownKiB)));
    }
}

void TestDownloadsViews::nameAndTimeStartAtTheSameSide_data()
{
    QTest::addColumn<QString>("locale");
    // The empty locale is the one init() sets, under which text starts at the left.
    QTest::newRow("English") << QString();
    QTest::newRow("Arabic") << u"ar"_s;
}

void TestDownloadsViews::nameAndTimeStartAtTheSameSide()
{
    QFETCH(QString, locale);
    // Set before the page is built, so that the page is laid out for this language from the start.
    i18n::uiLocale().set(locale);
    makeFolderContent();
    DownloadsFolder *page = openFolder(m_fixture.folder());
    SlidableMyFileItem *r = row(page, u"b.pdf"_s);
    QVERIFY(r);
    // Both spans are in the coordinates of the row, so the two labels can be compared although
    // they lie in different places.
    const auto [nameStart, nameEnd] = inkSpan(r->findChild<QLabel *>(u"entryName"_s), r);
    const auto [timeStart, timeEnd] = inkSpan(r->findChild<QLabel *>(u"entryTime"_s), r);
    const QString where = u"name %1-%2, time %3-%4 in %5"_s.arg(nameStart).arg(nameEnd).arg(timeStart).arg(timeEnd).arg(r->width());
    // Under Arabic the right ends must meet, otherwise the left ones. Up to 4 px are allowed, as
    // the first glyph rarely starts at the same pixel, and the half-width condition rules out two
    // labels aligned on the wrong side.
    if (locale == u"ar") {
        QVERIFY2(qAbs(nameEnd - timeEnd) <= 4 && nameEnd > r->width() / 2, qPrintable(where));
    } else {
        QVERIFY2(qAbs(nameStart - timeStart) <= 4 && nameStart < r->width() / 2, qPrintable(where));
    }
}

void TestDownloadsViews::rowsDecideByKind()
{
    makeFolderContent();
    DownloadsFolder *page = openFolder(m_fixture.folder());
    // Reads the code point the icon label carries as a property, so the picture itself need not be
    // compared.
    const auto glyphOf = [&](const QString &name) {
        return row(page, name)->findChild<QLabel *>(u"entryIcon"_s)->property("glyph").toInt();
    };
    QCOMPARE(glyphOf(u"x.zip"_s), 0xF07B);  // a folder named like an archive is a folder
    QCOMPARE(glyphOf(u"zip"_s), 0xF0C6);    // a file named exactly "zip" is an archive
    QCOMPARE(glyphOf(u"b.pdf"_s), 0xF15B);
    QVERIFY(row(page, u"Week 1"_s)->findChild<QLabel *>(u"folderArrow"_s));

    tapRow(page, u"b.pdf"_s);
    // Opened from its place in the folder, with its full path, and nothing else opened beside it.
    QTRY_COMPARE(m_fixture.opener().opened, QStringList({m_fixture.inFolder(u"b.pdf"_s)}));

    // A folder opens as a page titled with its name; closing it leaves the page below as it was.
    tapRow(page, u"Week 1"_s);
    // The old page is a downloads folder too, so the wait is for a different one on top.
    QTRY_VERIFY(topFolder() != page && topFolder());
    DownloadsFolder *sub = topFolder();
    QCOMPARE(sub->title.value_or(QString()), u"Week 1"_s);
    QTRY_VERIFY(listed(sub));
    // notes.txt is 40 seconds old and slides 60, so the file comes first.
    QCOMPARE(names(sub), QStringList({u"notes.txt"_s, u"slides"_s}));
    click(shown(u"downloadsBack"_s));
    QTRY_COMPARE(topFolder(), page);

    // In selection mode a tap on a folder marks it.
    click(shown(u"downloadsSelectionToggle"_s));
    QCOMPARE(shown(u"downloadsSelectionToggle"_s)->text(), u"Complete"_s);
    tapRow(page, u"Week 1"_s);
    // Still the same page on top: the tap did not open the folder as it did outside selection
    // mode.
    QCOMPARE(topFolder(), page);
    // Marks are kept by full path in the shared set; the box in the row only mirrors them.
    QVERIFY(EntryMarks::shared().isMarked(m_fixture.inFolder(u"Week 1"_s)));
    QVERIFY(row(page, u"Week 1"_s)->findChild<QLabel *>(u"markBox"_s)->property("marked").toBool());
    QVERIFY(shown(u"selectionDelete"_s));
}

// A dialog's title and text start on the reading side, the right under Arabic, also when they
// are a file's English name.
void TestDownloadsViews::dialogTextsStartOnTheReadingSide_data()
{
    // Reuses the two locales, so both tests always cover the same languages.
    nameAndTimeStartAtTheSameSide_data();
}

void TestDownloadsViews::dialogTextsStartOnTheReadingSide()
{
    QFETCH(QString, locale);
    i18n::uiLocale().set(locale);
    // Tells the side from the gaps around the ink. In a 300 px label with ink from 10 to 80 the
    // right gap is 220 and the left 10, so the text starts at the left. The warning adds the
    // numbers, which a failed QVERIFY would not print.
    const auto startsAtTheReadingSide = [this, &locale](const QString &name) {
        QWidget *label = shown<QLabel>(name);
        const auto [start, end] = inkSpan(label, label);
        const bool right = label->width() - end < start;
        if (right != (locale == u"ar"))
            qWarning("%s: ink at %d-%d in %d px", qPrintable(name), start, end, label->width());
        return right == (locale == u"ar");
    };
    FilesWidget *tab = openFilesTab(courseOneFiles());
    QWidget *notes = tab->rows().at(0);
    QTest::mouseClick(notes, Qt::LeftButton, {}, notes->rect().center());
    QTRY_VERIFY(shown(u"downloadNo"_s));
    QVERIFY(startsAtTheReadingSide(u"alertTitle"_s));
    QVERIFY(startsAtTheReadingSide(u"downloadQuestion"_s));
    click(shown(u"downloadNo"_s));
    QTRY_VERIFY(!shown(u"downloadNo"_s));

    // Part two needs the folder page with selection mode on. Its list holds an English file name,
    // which must still start at the right under Arabic.
    makeFolderContent();
    DownloadsFolder *page = openFolder(m_fixture.folder());
    click(shown(u"downloadsSelectionToggle"_s));
    tapRow(page, u"b.pdf"_s);
    click(shown(u"selectionDelete"_s));
    QTRY_VERIFY(shown<QWidget>(u"deleteMarkedDialog"_s));
    QVERIFY(startsAtTheReadingSide(u"alertTitle"_s));
    QVERIFY(startsAtTheReadingSide(u"deletionList"_s));
    click(shown(u"deletionCancel"_s));
    QTRY_VERIFY(!shown<QWidget>(u"deleteMarkedDialog"_s));
}

void TestDownloadsViews::deleteMarked_data()
{
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<QString>("listText");
    // One name is shown without a number.
    QTest::newRow("one") << QStringList({u"b.pdf"_s}) << u"b.pdf"_s;
    // Numbered in the order of the listing, whatever the order of the taps.
    QTest::newRow("three") << QStringList({u"Week 1"_s, u"b.pdf"_s, u"zip"_s}) << u"1. b.pdf\n2. zip\n3. Week 1"_s;
}

void TestDownloadsViews::deleteMarked()
{
    QFETCH(QStringList, marked);
    QFETCH(QString, listText);
    makeFolderContent();
    DownloadsFolder *page = openFolder(m_fixture.folder());
    click(shown(u"downloadsSelectionToggle"_s));
    // The button for marked entries is missing until something is marked; cancelling and deleting
    // all are offered at once.
    QVERIFY(!shown(u"selectionDelete"_s));
    QVERIFY(shown(u"selectionCancel"_s) && shown(u"selectionDeleteAll"_s));
    for (const QString &name : marked)
        tapRow(page, name);
    click(shown(u"selectionDelete"_s));
    QTRY_VERIFY(shown<QWidget>(u"deleteMarkedDialog"_s));
    QCOMPARE(shown<QLabel>(u"alertTitle"_s)->text(), u"Do you want to delete?"_s);
    QCOMPARE(shown<QLabel>(u"deletionList"_s)->text(), listText);

    click(shown(u"deletionConfirm"_s));
    QTRY_VERIFY(!shown<QWidget>(u"deleteMarkedDialog"_s));
    // Deleting starts a new listing, so both its end and the count are awaited: five visible
    // entries less the marked ones.
    QTRY_VERIFY(listed(page) && names(page).size() == 5 - marked.size());
    for (const QString &name : marked)
        QVERIFY(!QFileInfo::exists(m_fixture.inFolder(name)));
    // A finished deletion also leaves selection mode, and the toggle reads "Delete" again.
    QVERIFY(!page->isSelecting());
    QCOMPARE(shown(u"downloadsSelectionToggle"_s)->text(), u"Delete"_s);
}

// Marks are paths, so one that outlived its file could later delete a new file of the same name.
// Each listing must therefore drop the marks of entries it no longer shows.
void TestDownloadsViews::staleMarksAreDropped()
{
    makeFolderContent();
    m_fixture.navigator()->push(new QWidget); // a page below, so that the folder page can close
    DownloadsFolder *page = openFolder(m_fixture.folder());
    click(shown(u"downloadsSelectionToggle"_s));
    tapRow(page, u"b.pdf"_s);
    tapRow(page, u"zip"_s);
    // b.pdf goes away behind the page's back; the next listing no longer shows it, so its mark
    // must not survive to a later "Delete".
    QVERIFY(QFile::remove(m_fixture.inFolder(u"b.pdf"_s)));
    touch(m_fixture.inFolder(u"c.pdf"_s), QDateTime::currentDateTime());
    // Lists the folder again without leaving selection mode, so the surviving mark can be checked.
    page->updateFilesList();
    QTRY_VERIFY(listed(page));
    QCOMPARE(EntryMarks::shared().marked(), QStringList({m_fixture.inFolder(u"zip"_s)}));
    // A file of the old name reappearing is not marked.
    touch(m_fixture.inFolder(u"b.pdf"_s), QDateTime::currentDateTime());
    page->updateFilesList();
    QTRY_VERIFY(listed(page));
    QVERIFY(!row(page, u"b.pdf"_s)->findChild<QLabel *>(u"markBox"_s)->property("marked").toBool());

    click(shown(u"selectionDelete"_s));
    QTRY_VERIFY(shown<QLabel>(u"deletionList"_s));
    // Only zip is left to delete, so its name stands without a number, and b.pdf must survive on
    // disk.
    QCOMPARE(shown<QLabel>(u"deletionList"_s)->text(), u"zip"_s);
    click(shown(u"deletionConfirm"_s));
    QTRY_VERIFY(!QFileInfo::exists(m_fixture.inFolder(u"zip"_s)));
    QTRY_VERIFY(listed(page));
    QVERIFY(QFileInfo::exists(m_fixture.inFolder(u"b.pdf"_s)));

    // Closing the page clears the marks for the page below.
    click(shown(u"downloadsSelectionToggle"_s));
    tapRow(page, u"c.pdf"_s);
    // Ensures there is a mark to lose, otherwise the wait after the page closes would prove
    // nothing.
    QVERIFY(EntryMarks::shared().anyMarked());
    m_fixture.navigator()->pop();
    QTRY_VERIFY(!EntryMarks::shared().anyMarked());
}

void TestDownloadsViews::deleteAllKeepsTheFolder()
{
    makeFolderContent();
    DownloadsFolder *page = openFolder(m_fixture.inFolder(u"Week 1"_s), u"Week 1"_s);
    click(shown(u"downloadsSelectionToggle"_s));
    click(shown(u"selectionDeleteAll"_s));
    QTRY_VERIFY(shown<QWidget>(u"deleteAllDialog"_s));
    // Its question wraps at the dialog's full width, not at a width of its own wording.
    QWidget *dialog = shown<QWidget>(u"deleteAllDialog"_s);
    // More than 40 px means the title takes more than one line.
    QVERIFY(shown<QLabel>(u"alertTitle"_s)->height() > 40);
    QCOMPARE(dialog->width(), dialog->maximumWidth());
    QCOMPARE(shown<QLabel>(u"alertTitle"_s)->text(), u"Do you want to delete all files/folders in this directory?"_s);
    click(shown(u"deletionCancel"_s));
    QTRY_VERIFY(!shown<QWidget>(u"deleteAllDialog"_s));
    // Cancelling must leave the contents on disk. Selection mode stays on, so "Delete All" can be
    // clicked again below.
    QVERIFY(QFileInfo::exists(m_fixture.inFolder(u"Week 1/notes.txt"_s)));

    click(shown(u"selectionDeleteAll"_s));
    QTRY_VERIFY(shown(u"deletionConfirm"_s));
    click(shown(u"deletionConfirm"_s));
    QTRY_VERIFY(!shown<QWidget>(u"deleteAllDialog"_s));
    QTRY_VERIFY(listed(page) && page->entries().isEmpty());
    // The folder that is being shown must survive; only what is in it goes, including the nested
    // slides folder.
    QVERIFY(QFileInfo(m_fixture.inFolder(u"Week 1"_s)).isDir());
    QVERIFY(QDir(m_fixture.inFolder(u"Week 1"_s)).isEmpty());
    // An empty folder shows its picture in place of a list.
    QVERIFY(shown<QLabel>(u"emptyFolderPicture"_s));
    QVERIFY(!shown(u"downloadsSelectionToggle"_s)); // no Delete control without entries
    QVERIFY(!page->isSelecting());
    // Nothing outside the folder went.
    QVERIFY(QFileInfo::exists(m_fixture.inFolder(u"b.pdf"_s)));
}

void TestDownloadsViews::singleDeletion()
{
    makeFolderContent();
    DownloadsFolder *page = openFolder(m_fixture.folder());
    SlidableMyFileItem *week = row(page, u"Week 1"_s);
    // A swipe toward the row's end reveals the red action at its start.
    QWidget *content = week->content();
    QTest::mousePress(content, Qt::LeftButton, {}, QPoint(20, content->height() / 2));
    // Moves in steps, as a hand would. For a 400 px row the pointer goes through 40, 80 and on to
    // 200 and is released at 220, past the middle.
    for (int x = 40; x <= content->width() / 2 + 20; x += 40)
        QTest::mouseMove(content, QPoint(x, content->height() / 2));
    QTest::mouseRelease(content, Qt::LeftButton, {}, QPoint(content->width() / 2 + 20, content->height() / 2));
    // The pane may still be sliding when the button is released, so its open state is awaited.
    QTRY_VERIFY(week->isPaneOpen());
    QCOMPARE(topFolder(), page); // a swipe is not a tap
    QWidget *action = week->findChild<QWidget *>(u"slidableDeleteAction"_s);
    QTest::mouseClick(action, Qt::LeftButton, {}, action->rect().center());
    QTRY_VERIFY(shown<QWidget>(u"myFilesDialog"_s));
    // Asking the question closes the pane, so cancelling returns to an ordinary row.
    QVERIFY(!week->isPaneOpen());
    QCOMPARE(shown<QLabel>(u"myFilesDialogContent"_s)->text(), u"delete folder"_s);
    click(shown(u"myFilesDialogCancel"_s));
    QTRY_VERIFY(!shown<QWidget>(u"myFilesDialog"_s));
    // The deepest file is checked, since a folder could survive with part of its contents gone.
    QVERIFY(QFileInfo::exists(m_fixture.inFolder(u"Week 1/slides/one.pdf"_s)));

    // The Delete key asks the same; "delete" removes the folder with its contents.
    week->check();
    QTRY_VERIFY(shown(u"myFilesDialogDelete"_s));
    click(shown(u"myFilesDialogDelete"_s));
    // The notice reports the finished deletion; the folder and its files must be gone by then.
    QTRY_COMPARE(m_fixture.noticeMessage(), u"Deleted successfully"_s);
    QVERIFY(!QFileInfo::exists(m_fixture.inFolder(u"Week 1"_s)));
    QTRY_VERIFY(listed(page) && !names(page).contains(u"Week 1"_s));

    // A file of a read-only folder cannot go: the error notice, the list renewed.
    QDir(m_fixture.folder()).mkdir(u"locked"_s);
    touch(m_fixture.inFolder(u"locked/keep.txt"_s), QDateTime::currentDateTime());
    // Removing a file needs write permission on its folder, not on the file, so the folder is
    // locked, and only after the file was put in.
    QFile::setPermissions(m_fixture.inFolder(u"locked"_s), QFile::ReadOwner | QFile::ExeOwner);
    if (::geteuid() != 0) { // root deletes regardless
        // Closes the notice of the successful deletion before the error notice is awaited.
        m_fixture.notices()->close();
        DownloadsFolder *locked = openFolder(m_fixture.inFolder(u"locked"_s));
        row(locked, u"keep.txt"_s)->check();
        QTRY_VERIFY(shown(u"myFilesDialogDelete"_s));
        click(shown(u"myFilesDialogDelete"_s));
        QTRY_COMPARE(m_fixture.noticeMessage(), u"Error deleting file"_s);
        QVERIFY(QFileInfo::exists(m_fixture.inFolder(u"locked/keep.txt"_s)));
    }
    // Write permission is given back so that the contents can be removed when the folder is
    // cleared.
    QFile::setPermissions(m_fixture.inFolder(u"locked"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestDownloadsViews::unzipFromTheRow()
{
    // The entries cover a file at the top, a nested one whose folders have no entries of their
    // own, a path leading out of the target, and a folder without files.
    QVERIFY(zip_fixture::write(m_fixture.inFolder(u"Marvessa _2_Starter.zip"_s),
                               {{"README.txt", "read me"},
                                {"lessons/week-1/one.txt", "one"},
                                {"../escape.txt", "no"},
                                {"lessons/week-2/", {}, zip_fixture::Entry::Kind::Folder}}));
    DownloadsFolder *page = openFolder(m_fixture.folder(), u"My Downloads"_s);
    tapRow(page, u"Marvessa _2_Starter.zip"_s);
    // The target folder is the archive's name without ".zip", next to the archive.
    QTRY_VERIFY(QFileInfo::exists(m_fixture.inFolder(u"Marvessa _2_Starter/lessons/week-1/one.txt"_s)));
    QTRY_VERIFY(listed(page) && names(page).contains(u"Marvessa _2_Starter"_s));
    // Unpacking keeps the archive.
    QVERIFY(QFileInfo::exists(m_fixture.inFolder(u"Marvessa _2_Starter.zip"_s)));
    QVERIFY(QFileInfo(m_fixture.inFolder(u"Marvessa _2_Starter/lessons/week-2"_s)).isDir());
    // Resolved from the target folder, "../escape.txt" would land here, beside the archive. The
    // next line also looks one level higher. The other entries are unpacked all the same.
    QVERIFY(!QFileInfo::exists(m_fixture.inFolder(u"escape.txt"_s)));
    QVERIFY(!QFileInfo::exists(QFileInfo(m_fixture.folder()).dir().filePath(u"escape.txt"_s)));
    QTRY_VERIFY(!shown<QWidget>(u"progressDialog"_s));

    // A damaged archive: the notice, and the list renewed.
    QFile broken(m_fixture.inFolder(u"broken.zip"_s));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // Starts with the signature of a zip entry, so the file looks like an archive at first and
    // fails only when read further.
    broken.write("PK\x03\x04 not really an archive");
    // Closing writes the buffered bytes out before the page lists and unpacks the file.
    broken.close();
    page->updateFilesList();
    QTRY_VERIFY(listed(page));
    tapRow(page, u"broken.zip"_s);
    QTRY_COMPARE(m_fixture.noticeMessage(), u"Error unpacking file"_s);
}

void TestDownloadsViews::pictures_data()
{
    // One word carries both choices: a look starting with "arabic" sets the language, one ending
    // in "dark" the theme. It also ends each picture's name, so rows do not overwrite one another.
    QTest::addColumn<QString>("look");
    QTest::newRow("light") << u"light"_s;
    QTest::newRow("dark") << u"dark"_s;
    QTest::newRow("arabic") << u"arabic"_s;
    QTest::newRow("arabic, dark") << u"arabic-dark"_s;
}

// Takes pictures of each state for all four looks, and checks on the way that dialog texts are not
// cut and that the page follows the reading direction.
void TestDownloadsViews::pictures()
{
    QFETCH(QString, look);
    if (look.endsWith(u"dark"))
        Themes::apply(ThemeMode::Dark);
    if (look.startsWith(u"arabic")) {
        // Covers the strings on these pages that should appear in Arabic; it must be in place
        // before the pages are built. File names stay English, so the pictures show both scripts
        // together.
        i18n::map().set({{u"My Downloads"_s, u"تنزيلاتي"_s},
                         {u"Delete"_s, u"حذف"_s},
                         {u"Complete"_s, u"تم"_s},
                         {u"Cancel"_s, u"إلغاء"_s},
                         {u"Delete All"_s, u"حذف الكل"_s},
                         {u"Downloading"_s, u"جارٍ التنزيل"_s},
                         {u"Do you want to delete all files/folders in this directory?"_s,
                          u"هل تريد حذف جميع الملفات والمجلدات في هذا المجلد؟"_s}});
        i18n::uiLocale().set(u"ar"_s);
    }
    makeFolderContent();
    openFilesTab(courseOneFiles());
    m_fixture.picture(u"files_tab_"_s + look);

    // The progress dialog over the tab during a slow download.
    FilesWidget *tab = m_fixture.window().findChild<FilesWidget *>();
    QWidget *slow = tab->rows().at(2);
    QTest::mouseClick(slow, Qt::LeftButton, {}, slow->rect().center());
    QTRY_VERIFY(shown(u"downloadYes"_s));
    m_fixture.picture(u"download_dialog_"_s + look);
    click(shown(u"downloadYes"_s));
    QTRY_VERIFY(shown<QLabel>(u"progressPercent"_s));
    m_fixture.picture(u"progress_dialog_"_s + look);
    // Dialog texts are as tall as their lines, in every script: none is cut at the top or bottom
    // once the dialog has been laid out for them.
    QLabel *message = shown<QLabel>(u"progressMessage"_s);
    // The dialog may still be settling its size, so the measurement is repeated until at most one
    // row of ink is cut.
    QTRY_VERIFY2(support::inkRowsCut(message) <= 1, qPrintable(u"%1 rows cut"_s.arg(support::inkRowsCut(message))));
    click(shown(u"progressCancel"_s));
    QTRY_VERIFY(!shown<QWidget>(u"progressDialog"_s));
    // The cancelled download leaves an error notice, which would otherwise show in the folder
    // pictures.
    m_fixture.notices()->close();

    // The title is translated by the caller, since the page receives it as finished text.
    DownloadsFolder *page = openFolder(m_fixture.folder(), i18n::translated(u"My Downloads"_s));
    m_fixture.picture(u"folder_"_s + look);
    click(shown(u"downloadsSelectionToggle"_s));
    tapRow(page, u"b.pdf"_s);
    // A file and a folder are marked, so the picture shows both kinds of row in the marked state.
    tapRow(page, u"Week 1"_s);
    m_fixture.picture(u"folder_selecting_"_s + look);
    QCOMPARE(page->layoutDirection(), look.startsWith(u"arabic") ? Qt::RightToLeft : Qt::LeftToRight);
    click(shown(u"selectionDeleteAll"_s));
    QTRY_VERIFY(shown<QWidget>(u"deleteAllDialog"_s));
    m_fixture.picture(u"delete_all_dialog_"_s + look);
    QLabel *title = shown<QLabel>(u"alertTitle"_s);
    // The label must be at least as tall as its wrapped text needs; on failure both heights are
    // printed.
    QVERIFY2(title->contentsRect().height() >= support::laidOutTextHeight(title),
             qPrintable(u"%1 < %2"_s.arg(title->contentsRect().height()).arg(support::laidOutTextHeight(title))));
    click(shown(u"deletionCancel"_s));
    QTRY_VERIFY(!shown<QWidget>(u"deleteAllDialog"_s));

    QDir(m_fixture.folder()).mkdir(u"Empty"_s);
    openFolder(m_fixture.inFolder(u"Empty"_s), u"Empty"_s);
    m_fixture.picture(u"folder_empty_"_s + look);
    // The theme is applied to the whole application, so a dark row would otherwise colour what
    // runs after it.
    Themes::apply(ThemeMode::Light);
}

// Real widgets are shown and clicked, so a full QApplication is needed here.
QTEST_MAIN(TestDownloadsViews)
#include "test_downloads_views.moc"
