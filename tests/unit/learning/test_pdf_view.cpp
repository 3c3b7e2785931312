// The PDF lesson viewer against the fake backend: loading with and without a known size, the
// address of names holding "#" and "?", and saving into the Downloads folder.

#include "learning_fixture.h"

#include "core/i18n/translations.h"
#include "features/learning/views/pdf/pdf_view_page.h"
#include "support/ink.h"
#include "support/reading_rows.h"

#include <QPdfDocument>
#include <QPdfView>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Tests that need a loaded document push a page with openPdf and let waitShown run the event loop
// until loading ends; only then do they save, zoom or close. The page's loading and its saving ask
// the backend for the same path, so an override meant for the save has to be installed after
// waitShown, and request counts include the first load. Outcomes are read from the page's state,
// the notice, the Downloads folder, the opener's list and the backend's records. The address and
// file name rules are checked on static functions, with no page.
const QString domPath = u"/uploads/lessons/dom-reference.pdf"_s;

// A file that cannot be opened gives an empty array, so a missing copy fails the comparisons below
// as a difference in content.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPdfView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fx.startLearning(); }
    // Runs before every data row as well as every plain test. Tests that expect an exact list of
    // files in Downloads rely on it, since earlier saves put files there.
    void init() { m_fx.resetLearning(); }
    void cleanupTestCase() { m_fx.reset(); }

    void documentAddress_data();
    void documentAddress();
    void savedFileName_data();
    void savedFileName();
    void loadsTheDocument_data();
    void loadsTheDocument();
    void nameWithHashAndQuestionMarkLoads();
    void missingDocumentShowsTheError();
    void savesIntoDownloadsAndOpens();
    void failedSaveKeepsTheEarlierCopy_data();
    void failedSaveKeepsTheEarlierCopy();
    void refusedPermissionSavesNothing();
    void saveAfterClosingSaysNothing();
    void zoomStaysWithinLimits();
    void backArrowPointsBack_data();
    void backArrowPointsBack();
    void screenshots();

private:
    // The path starts with a slash and is joined to the root as it is, unescaped. The navigator
    // shows the page and closes it, so the returned pointer must not be used after going back.
    PDFViewPage *openPdf(const QString &path, const QString &title)
    {
        auto *page = new PDFViewPage(m_fx.backend().rootUrl() + path, title);
        m_fx.navigator()->push(page);
        return page;
    }
    // Waits for the end of Loading, not for Shown, so a failed load returns false at once instead
    // of using up the ten seconds. The second test then tells Shown from Failed.
    static bool waitShown(PDFViewPage *page)
    {
        return QTest::qWaitFor([page] { return page->state() != PDFViewPage::State::Loading; }, 10000) &&
               page->state() == PDFViewPage::State::Shown;
    }

    LearningFixture m_fx;
};

void TestPdfView::documentAddress_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << u"http://127.0.0.1:9/uploads/a.pdf"_s << u"/uploads/a.pdf"_s;
    // The space becomes %20, "#" becomes %23 and "?" becomes %3F. Parsed as a plain URL, the path
    // would end after "Unit " and the rest would be a fragment.
    QTest::newRow("# and ? stay in the name")
        << u"http://127.0.0.1:9/uploads/Unit #1 notes?.pdf"_s << u"/uploads/Unit%20%231%20notes%3F.pdf"_s;
    // An escape already in the text is left alone; escaping its percent sign again would give
    // a%2520b.pdf.
    QTest::newRow("encoded text kept")
        << u"http://127.0.0.1:9/uploads/a%20b.pdf"_s << u"/uploads/a%20b.pdf"_s;
    // Here ".p" follows the percent sign, not two hex digits, so it is a literal character and
    // becomes %25.
    QTest::newRow("stray percent") << u"http://127.0.0.1:9/uploads/100%.pdf"_s << u"/uploads/100%25.pdf"_s;
    QTest::newRow("slash-led path keeps both slashes")
        << u"http://127.0.0.1:9//uploads/a.pdf"_s << u"//uploads/a.pdf"_s;
}

void TestPdfView::documentAddress()
{
    QFETCH(QString, url);
    QFETCH(QString, path);
    const QUrl address = PDFViewPage::documentAddress(url);
    // Compared fully encoded, because the decoded path shows "%23" and "#" alike and would hide a
    // missing escape.
    QCOMPARE(address.path(QUrl::FullyEncoded), path);
    QVERIFY(!address.hasQuery());
    QVERIFY(!address.hasFragment());
    QCOMPARE(address.host(), u"127.0.0.1"_s);
}

void TestPdfView::savedFileName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::newRow("slash") << u"Unit 1/2"_s << u"Unit 1_2.pdf"_s;
    // Each of the eight characters turns into one underscore; the doubled backslash is a single
    // one in the string.
    QTest::newRow("Windows-forbidden") << u"a\\b:c*d?e\"f<g>h|i"_s << u"a_b_c_d_e_f_g_h_i.pdf"_s;
    // The dots stay and the slashes go. With no separator left, ".." is merely part of one file
    // name inside the folder.
    QTest::newRow("climbing out") << u"../../secret"_s << u".._.._secret.pdf"_s;
    QTest::newRow("Arabic") << u"الوحدة ١"_s << u"الوحدة ١.pdf"_s;
}

void TestPdfView::savedFileName()
{
    QFETCH(QString, title);
    QFETCH(QString, name);
    QCOMPARE(PDFViewPage::savedFileName(title), name);
}

void TestPdfView::loadsTheDocument_data()
{
    QTest::addColumn<bool>("chunked");
    // A chunked answer carries no Content-Length, so the second row loads a document whose size is
    // unknown until it ends.
    QTest::newRow("with a length") << false;
    QTest::newRow("without a length") << true;
}

void TestPdfView::loadsTheDocument()
{
    QFETCH(bool, chunked);
    // The delay keeps the page in Loading long enough for the state and the progress widget to be
    // checked.
    m_fx.backend().overrideRoute({.path = domPath, .delay = 300ms, .chunked = chunked});
    PDFViewPage *page = openPdf(domPath, u"DOM reference"_s);
    QCOMPARE(page->state(), PDFViewPage::State::Loading);
    QVERIFY(page->progress()->isVisible());
    QVERIFY(waitShown(page));
    QVERIFY(page->view()->isVisible());
    QCOMPARE(page->document()->pageCount(), 1);
    QCOMPARE(page->view()->pageMode(), QPdfView::PageMode::MultiPage);
    // No credentials go with a file request.
    const std::optional<fake::RecordedRequest> request = m_fx.lastRequestTo(domPath);
    QVERIFY(request);
    QVERIFY(!request->hasHeader("Authorization"));
}

void TestPdfView::nameWithHashAndQuestionMarkLoads()
{
    PDFViewPage *page = openPdf(u"/uploads/lessons/Unit #1 notes?.pdf"_s, u"Unit #1 notes?"_s);
    QVERIFY(waitShown(page));
    // Records are looked up by encoded path, so this finds a request only if the whole name
    // reached the backend.
    QVERIFY(m_fx.lastRequestTo(u"/uploads/lessons/Unit%20%231%20notes%3F.pdf"_s));
}

void TestPdfView::missingDocumentShowsTheError()
{
    PDFViewPage *page = openPdf(u"/uploads/lessons/nothing-here.pdf"_s, u"Nothing"_s);
    QTRY_COMPARE(page->state(), PDFViewPage::State::Failed);
    QVERIFY(page->failure().contains(u"404"_s));
    // The page stays usable: back closes it.
    const int depth = m_fx.rootDepth();
    DetailsFixture::tap(page->findChild<QWidget *>(u"pdfBackButton"_s));
    // The depth was taken with the page on top, so closing that one page leaves exactly one less.
    QCOMPARE(m_fx.rootDepth(), depth - 1);
}

void TestPdfView::savesIntoDownloadsAndOpens()
{
    PDFViewPage *page = openPdf(domPath, u"Unit 1/2"_s);
    QVERIFY(waitShown(page));
    DetailsFixture::tap(page->downloadButton());
    // The title's slash has become an underscore; left in, it would name a file "2.pdf" in a
    // folder "Unit 1".
    const QString target = QDir(m_fx.downloads()).filePath(u"Unit 1_2.pdf"_s);
    QTRY_COMPARE(m_fx.noticeMessage(), u"Download complete: "_s + target);
    // The notice belongs in the lower half: in a window 800 high its centre must lie below 400.
    QVERIFY(m_fx.notices()->currentWidget()->geometry().center().y() > m_fx.window().height() / 2);
    QCOMPARE(m_fx.downloadedFiles(), QStringList{u"Unit 1_2.pdf"_s});
    QVERIFY(contentOf(target).startsWith("%PDF"));
    QTRY_COMPARE(m_fx.opener().opened, QStringList{target});
    QCOMPARE(m_fx.permissions().requests, 1);
}

void TestPdfView::failedSaveKeepsTheEarlierCopy_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("failure");
    QTest::newRow("status 500") << 500 << int(fake::RouteOverride::Failure::None);
    // Status 0 means that the test sets no status on the route and leaves the failure kind to
    // break the transfer.
    QTest::newRow("cut off mid-transfer") << 0 << int(fake::RouteOverride::Failure::TruncatedBody);
    QTest::newRow("connection dropped") << 0 << int(fake::RouteOverride::Failure::DroppedConnection);
}

void TestPdfView::failedSaveKeepsTheEarlierCopy()
{
    QFETCH(int, status);
    QFETCH(int, failure);
    PDFViewPage *page = openPdf(domPath, u"Saved before"_s);
    QVERIFY(waitShown(page));
    // The folder need not exist before a first save; mkpath also succeeds when it does.
    QDir().mkpath(m_fx.downloads());
    const QString target = QDir(m_fx.downloads()).filePath(u"Saved before.pdf"_s);
    {
        // The block closes the file at its end, which flushes the earlier copy to disk before the
        // download starts.
        QFile earlier(target);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("the earlier copy");
    }
    fake::RouteOverride route{.path = domPath, .failure = fake::RouteOverride::Failure(failure)};
    if (status)
        route.status = status;
    // Installed after the page has loaded, or the view's own load would fail first.
    m_fx.backend().overrideRoute(route);

    DetailsFixture::tap(page->downloadButton());
    QTRY_VERIFY(m_fx.noticeMessage().startsWith(u"Failed to download: "_s));
    // The old content survives only if the target is left untouched until the transfer has
    // succeeded; opening it for writing at the start would empty it.
    QCOMPARE(contentOf(target), QByteArray("the earlier copy"));
    // No temporary file is left beside it.
    QCOMPARE(m_fx.downloadedFiles(), QStringList{u"Saved before.pdf"_s});
    QVERIFY(m_fx.opener().opened.isEmpty());
}

void TestPdfView::refusedPermissionSavesNothing()
{
    PDFViewPage *page = openPdf(domPath, u"DOM reference"_s);
    QVERIFY(waitShown(page));
    // The page's own load has already asked for this path, so the zero below has to count from
    // here.
    m_fx.quiet();
    m_fx.permissions().answer = engine::PermissionStatus::Denied;
    DetailsFixture::tap(page->downloadButton());
    QTRY_COMPARE(m_fx.noticeMessage(), u"Permission denied"_s);
    // Gives a late request time to show up before its absence is checked.
    m_fx.settle();
    QCOMPARE(m_fx.requestCount(domPath), 0);
    QVERIFY(m_fx.downloadedFiles().isEmpty());
}

void TestPdfView::saveAfterClosingSaysNothing()
{
    PDFViewPage *page = openPdf(domPath, u"Closed early"_s);
    QVERIFY(waitShown(page));
    // The save's answer waits until releaseHeld, so the second tap and the closing both fall
    // within a running save.
    m_fx.backend().overrideRoute({.path = domPath, .held = true});
    DetailsFixture::tap(page->downloadButton());
    // A second tap while the first save runs is ignored.
    QTRY_COMPARE(m_fx.requestCount(domPath), 2);
    DetailsFixture::tap(page->downloadButton());
    m_fx.navigator()->back();
    m_fx.backend().releaseHeld();
    // The save outlives its page: the file still arrives after the viewer was closed.
    QTRY_COMPARE_WITH_TIMEOUT(m_fx.downloadedFiles(), QStringList{u"Closed early.pdf"_s}, 5000);
    // The absence of a notice cannot be polled for, so the test allows a fixed time for one to
    // appear.
    QTest::qWait(200);
    QVERIFY(m_fx.noticeMessage().isEmpty());
    QVERIFY(m_fx.opener().opened.isEmpty());
    m_fx.settle();
    QCOMPARE(m_fx.requestCount(domPath), 2); // the view's load and one save
}

void TestPdfView::zoomStaysWithinLimits()
{
    PDFViewPage *page = openPdf(domPath, u"DOM reference"_s);
    QVERIFY(waitShown(page));
    // Thirty steps of 1.25 multiply the zoom by about 800, and sixty of 0.8 then divide it by
    // about 650,000, so both ends meet their limit. The limits compare exactly because the factor
    // is set to the constant itself.
    for (int i = 0; i < 30; ++i)
        page->zoomBy(1.25);
    QCOMPARE(page->zoomFactor(), PDFViewPage::maximumZoom);
    for (int i = 0; i < 60; ++i)
        page->zoomBy(0.8);
    QCOMPARE(page->zoomFactor(), PDFViewPage::minimumZoom);
    // Ctrl+0 fits the width again.
    QTest::keyClick(page->view(), Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(page->view()->zoomMode(), QPdfView::ZoomMode::FitToWidth);
}

// The back arrow sits at the start of the bar and points back the reading way: left in
// English, right under Arabic.
void TestPdfView::backArrowPointsBack_data()
{
    support::englishAndArabicRows();
}

void TestPdfView::backArrowPointsBack()
{
    QFETCH(bool, arabic);
    i18n::uiLocale().set(arabic ? u"ar"_s : u"en"_s);
    // Restores the locale even when a failing check returns from the test early.
    const auto restore = qScopeGuard([] { i18n::uiLocale().set(QString()); });
    PDFViewPage *page = openPdf(domPath, u"DOM reference"_s);
    auto *back = page->findChild<QWidget *>(u"pdfBackButton"_s);
    QVERIFY(back);
    // One comparison serves both rows: on a page 400 wide the arrow's centre must lie beyond 200
    // under Arabic and not beyond it in English.
    QCOMPARE(back->geometry().center().x() > page->width() / 2, arabic);
    // An arrow's head carries more of its ink than its shaft: the head's half is the heavier.
    const auto [left, right] = support::Ink(back).halves();
    // An arrow moved to the right but not mirrored passes the position check above and fails here.
    QVERIFY2(arabic ? right > left : left > right, qPrintable(u"ink left %1, right %2"_s.arg(left).arg(right)));
}

void TestPdfView::screenshots()
{
    if (qEnvironmentVariableIsEmpty("DETAILS_SCREENSHOTS"))
        QSKIP("set DETAILS_SCREENSHOTS to a folder to keep pictures of the page");
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        m_fx.resetLearning();
        Themes::apply(mode);
        // The long delay leaves time to take the loading picture before the document arrives.
        m_fx.backend().overrideRoute({.path = domPath, .delay = 1500ms, .chunked = true});
        PDFViewPage *page = openPdf(domPath, u"DOM reference"_s);
        const QString suffix = mode == ThemeMode::Dark ? u"-dark"_s : u"-light"_s;
        m_fx.picture(u"pdf-loading"_s + suffix);
        QVERIFY(waitShown(page));
        m_fx.picture(u"pdf-page"_s + suffix);
    }
    Themes::apply(ThemeMode::Light);
    m_fx.resetLearning();
    i18n::uiLocale().set(u"ar"_s);
    const auto restore = qScopeGuard([] { i18n::uiLocale().set(QString()); });
    QVERIFY(waitShown(openPdf(domPath, u"DOM reference"_s)));
    m_fx.picture(u"pdf-page-arabic"_s);
}

QTEST_MAIN(TestPdfView)
#include "test_pdf_view.moc"
