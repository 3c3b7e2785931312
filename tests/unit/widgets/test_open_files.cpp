/*
 * Checks open_files::openAppFile by putting two recording fakes in the service registry, one that
 * opens documents and one that launches addresses. Before each data row, init builds a new window
 * and new fakes and allows the temporary folder. A test then sets how the fakes answer, runs the
 * coroutine to its end, and reads which paths and addresses they were given and which notice is
 * showing. The services must be published before openAppFile is called, and cleanup takes them out
 * again.
 */
#include "widget_test_env.h"

#include "config/app_config.h"
#include "session/site_controller.h"
#include "ui/notice_host.h"
#include "core/files/open_files.h"
#include "support/engine_stand_ins.h"

#include <engine/service.h>
#include <engine/services/document_opener.h>

#include <QCoroTask>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Answers later on the event loop, as the desktop does; a missing answer drops the callback.
class FakeOpener : public engine::DocumentOpener {
public:
    // Left empty, it means that the opener never answers.
    std::optional<engine::OpenOutcome> outcome;
    QStringList opened;

    void open(const QString &path, std::function<void(const engine::OpenOutcome &)> done) override
    {
        // Recorded before the answer is decided, so a call that gets no answer is still visible to
        // the test.
        opened << path;
        // The timer keeps copies of the callback and the outcome, so it needs nothing from this
        // object when it fires. Without an outcome, the callback is destroyed unused on return,
        // and the caller has to notice that or its coroutine would never finish.
        if (outcome)
            QTimer::singleShot(0, [done, o = *outcome] { done(o); });
    }
};

} // namespace

class TestOpenFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void allowList_data();
    void allowList();
    void fallbacks_data();
    void fallbacks();
    void noLauncher();
    void outsideOrLinkedIsRefused_data();
    void outsideOrLinkedIsRefused();

private:
    QString noticeText() const;

    QTemporaryDir m_dir;
    std::unique_ptr<QWidget> m_window;
    // Set again by init for every row. It must not be used between cleanup, which destroys the
    // window, and the next init.
    NoticeHost *m_notices = nullptr;
    std::shared_ptr<FakeOpener> m_opener;
    std::shared_ptr<FakeLauncher> m_launcher;
};

void TestOpenFiles::initTestCase()
{
    widget_test::prepare(m_dir);
    // The notices' fixed title must not be translated.
    app_config::stctrl()->lang.set({{u"Error"_s, u"خطأ"_s}});
}

void TestOpenFiles::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(600, 400);
    m_notices = new NoticeHost(m_window.get(), m_window.get());
    m_window->show();
    // The test keeps its own shared pointers next to those in the registry, so it can set answers
    // and read the records after publishing.
    m_opener = std::make_shared<FakeOpener>();
    m_launcher = std::make_shared<FakeLauncher>();
    engine::ServiceRegistry::instance().publish(engine::DocumentOpener::identifier, m_opener);
    engine::ServiceRegistry::instance().publish(engine::UrlLauncher::identifier, m_launcher);
    open_files::allowFolder(m_dir.path());
}

void TestOpenFiles::cleanup()
{
    // After noLauncher the launcher is already gone, so remove() is also called for an identifier
    // that is no longer registered.
    engine::ServiceRegistry::instance().remove(engine::DocumentOpener::identifier);
    engine::ServiceRegistry::instance().remove(engine::UrlLauncher::identifier);
    m_window.reset();
}

// Gives "title: message" for the current notice and an empty string when there is none, so one
// comparison covers both cases. The labels are found by object name, which must match the names
// the notice gives them.
QString TestOpenFiles::noticeText() const
{
    QWidget *notice = m_notices->currentWidget();
    if (!notice)
        return {};
    return notice->findChild<QLabel *>(u"noticeTitle"_s)->text() + u": "_s +
           notice->findChild<QLabel *>(u"noticeMessage"_s)->text();
}

void TestOpenFiles::allowList_data()
{
    QTest::addColumn<QString>("name");
    // True means the file itself is opened; false means the folder that holds it is opened
    // instead.
    QTest::addColumn<bool>("opensFile");
    QTest::newRow("pdf") << u"notes.pdf"_s << true;
    QTest::newRow("upper-case extension") << u"SLIDES.PPTX"_s << true;
    QTest::newRow("zip") << u"course.zip"_s << true;
    QTest::newRow("video") << u"lesson.mp4"_s << true;
    QTest::newRow("program") << u"setup.exe"_s << false;
    QTest::newRow("script") << u"run.sh"_s << false;
    QTest::newRow("desktop entry") << u"open.desktop"_s << false;
    // The last extension decides, so the harmless-looking .pdf in the middle does not count.
    QTest::newRow("double extension") << u"notes.pdf.bat"_s << false;
    QTest::newRow("no extension") << u"README"_s << false;
    // Formats that run macros, and slide shows that start at once.
    for (const char *macros : {"notes.doc", "sheet.xls", "slides.ppt", "show.pps", "show.ppsx"})
        QTest::newRow(macros) << QString::fromLatin1(macros) << false;
}

void TestOpenFiles::allowList()
{
    QFETCH(QString, name);
    QFETCH(bool, opensFile);
    // Nothing here creates the downloads folder or the file; the fake opener only records the
    // path. For setup.exe the record must be the downloads folder, for notes.pdf the full path.
    const QString path = m_dir.filePath(u"downloads/"_s + name);
    m_opener->outcome = engine::OpenOutcome{engine::OpenResult::Done, {}};
    // Runs the event loop until the coroutine ends, which is needed because the fake opener
    // answers from a timer.
    QCoro::waitFor(open_files::openAppFile(path));
    QCOMPARE(m_opener->opened, QStringList{opensFile ? path : m_dir.filePath(u"downloads"_s)});
    QVERIFY(m_launcher->asked.isEmpty());
    QVERIFY(!m_notices->isShowing());
}

void TestOpenFiles::fallbacks_data()
{
    QTest::addColumn<int>("result"); // -1: the opener never answers
    // The launcher's answer on whether it can open the address. The next column is the expected
    // launch attempt, and launchOpens is what that attempt reports.
    QTest::addColumn<bool>("canLaunch");
    QTest::addColumn<bool>("launched");
    QTest::addColumn<bool>("launchOpens");
    QTest::addColumn<QString>("notice");
    const int noApp = int(engine::OpenResult::NoApplication);
    const int error = int(engine::OpenResult::Error);
    QTest::newRow("no application, browser opens it") << noApp << true << true << true << QString();
    // No launch is attempted here, so the true in launchOpens has no effect.
    QTest::newRow("no application anywhere")
        << noApp << false << false << true << u"Error: No application available to open this file."_s;
    QTest::newRow("no application, and the launch opens nothing either")
        << noApp << true << true << false << u"Error: No application available to open this file."_s;
    QTest::newRow("opener error, browser opens it") << error << true << true << true << QString();
    QTest::newRow("lost answer counts as an error") << -1 << true << true << true << QString();
    QTest::newRow("not found, nothing can open it")
        << int(engine::OpenResult::FileNotFound) << false << false << true
        << u"Error: No application available to open this file."_s;
}

void TestOpenFiles::fallbacks()
{
    QFETCH(int, result);
    QFETCH(bool, canLaunch);
    QFETCH(bool, launched);
    QFETCH(bool, launchOpens);
    QFETCH(QString, notice);
    const QString path = m_dir.filePath(u"handout.pdf"_s);
    // For -1 the outcome stays empty, as init left it, and the opener never answers. The text
    // "reason" appears in none of the expected notices.
    if (result >= 0)
        m_opener->outcome = engine::OpenOutcome{engine::OpenResult(result), u"reason"_s};
    m_launcher->canOpen = canLaunch;
    m_launcher->opens = launchOpens;
    QCoro::waitFor(open_files::openAppFile(path));
    // The launcher is asked exactly once in every row, also when it then says no.
    QCOMPARE(m_launcher->asked, QList<QUrl>{QUrl::fromLocalFile(path)});
    QCOMPARE(m_launcher->launched.size(), launched ? 1 : 0);
    QCOMPARE(noticeText(), notice);
    if (!notice.isEmpty())
        QVERIFY(m_notices->currentWidget()->geometry().top() > m_window->height() / 2);
}

void TestOpenFiles::noLauncher()
{
    // Has to come after init, which publishes a launcher for every row. A missing launcher gives a
    // different message from one that refuses.
    engine::ServiceRegistry::instance().remove(engine::UrlLauncher::identifier);
    m_opener->outcome = engine::OpenOutcome{engine::OpenResult::NoApplication, {}};
    QCoro::waitFor(open_files::openAppFile(m_dir.filePath(u"handout.pdf"_s)));
    QCOMPARE(noticeText(), u"Error: Failed to open file in the browser."_s);
}

// Every row ends in a .pdf name, an extension that allowList opens, so only the location can cause
// the refusal.
void TestOpenFiles::outsideOrLinkedIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a symbolic link inside the folder") << u"link"_s;
    QTest::newRow("a folder outside") << u"outside"_s;
    QTest::newRow("dot-dot out of the folder") << u"dotdot"_s;
    QTest::newRow("a linked folder pointing outside") << u"linked folder"_s;
}

void TestOpenFiles::outsideOrLinkedIsRefused()
{
    QFETCH(QString, kind);
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    const QString target = outside.filePath(u"notes.pdf"_s);
    // Creates an empty file, so that the links and the dot-dot path lead to something that exists.
    QFile(target).open(QIODevice::WriteOnly);
    QString path;
    if (kind == u"link") {
        path = m_dir.filePath(u"link.pdf"_s);
        QVERIFY(QFile::link(target, path));
    } else if (kind == u"outside") {
        path = target;
    } else if (kind == u"dotdot") {
        // Both temporary folders share a parent, so a path like /tmp/a/../b/notes.pdf begins with
        // the allowed /tmp/a but leads to /tmp/b. Comparing the beginning of the text would let it
        // through.
        path = m_dir.path() + u"/../"_s + QFileInfo(outside.path()).fileName() + u"/notes.pdf"_s;
    } else {
        path = m_dir.filePath(u"elsewhere/notes.pdf"_s);
        // Here the file is an ordinary one and only its parent is a link, so looking at the last
        // path component alone would miss it.
        QVERIFY(QFile::link(outside.path(), m_dir.filePath(u"elsewhere"_s)));
    }
    m_opener->outcome = engine::OpenOutcome{engine::OpenResult::Done, {}};
    QCoro::waitFor(open_files::openAppFile(path));
    // Done before the checks, because a failing check returns at once and m_dir is shared by all
    // rows. A link left behind would make a later QFile::link fail.
    QFile::remove(m_dir.filePath(u"link.pdf"_s));
    QFile::remove(m_dir.filePath(u"elsewhere"_s));
    // Unlike a blocked extension, a refused location does not open the containing folder either.
    QVERIFY(m_opener->opened.isEmpty());
    QVERIFY(m_launcher->asked.isEmpty());
    QCOMPARE(noticeText(), u"Error: This file cannot be opened."_s);
}

QTEST_MAIN(TestOpenFiles)
#include "test_open_files.moc"
