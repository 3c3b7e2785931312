#include "startup_test_support.h"

#include "ui/network_image.h"
#include "services/permissions_service.h"
#include "ui/kit/connection_checker_widget.h"
#include "features/shell/views/my_app.h"

#include <QCoroTask>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QAbstractAnimation>

using namespace Qt::StringLiterals;
using Reachability = QNetworkInformation::Reachability;
using State = ConnectivityMonitor::State;
using engine::PermissionStatus;

Q_DECLARE_METATYPE(PermissionStatus)

namespace {

void report(Reachability reachability)
{
    ConnectivityMonitor::instance().report(reachability);
}

QWidget *currentPage(const ConnectionCheckerWidget &checker)
{
    for (QWidget *page : checker.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (page->isVisible())
            return page;
    }
    return nullptr;
}

} // namespace

class TestConnectivity : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void checkerFollowsTheMonitor();
    void onlineUntilThePlatformAnswers();
    void reachability_data();
    void reachability();
    void overlay();
    void overlayOfflineAtStart();
    void permissions_data();
    void permissions();
    void permissionsWithoutTheFacility();

private:
    QTemporaryDir m_dir;
    fake::FakeBackend m_backend;
};

void TestConnectivity::initTestCase()
{
    // The offline page reads its text from the translation map, which asks the backend.
    QVERIFY(m_dir.isValid());
    QVERIFY2(fakes::startBackendForClient(m_backend, m_dir.path()), qPrintable(m_backend.lastError()));
    setAssetsDirectory(QStringLiteral(ASSETS_DIR));
}

void TestConnectivity::checkerFollowsTheMonitor()
{
    QWidget window;
    window.resize(500, 800);
    auto *content = new QLabel(u"content"_s);
    auto *checker = new ConnectionCheckerWidget(content, &window);
    checker->resize(window.size());
    window.show();

    // Nothing reported yet: a spinner.
    QCOMPARE(ConnectivityMonitor::instance().state(), State::Unknown);
    QCOMPARE(currentPage(*checker)->objectName(), u"connectionPending"_s);

    report(Reachability::Online);
    QCOMPARE(currentPage(*checker), content);

    report(Reachability::Disconnected);
    QPointer<QWidget> offline = checker->offlinePage();
    QVERIFY(offline);
    QCOMPARE(currentPage(*checker), offline.data());
    auto *text = offline->findChild<QLabel *>(u"offlineText"_s);
    QCOMPARE(text->text(), u"Please check your Internet Connection"_s);
    QCOMPARE(text->font().pixelSize(), 25);
    QCOMPARE(text->palette().color(QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(text->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    // The logo is 30 % of the window's width.
    QTRY_COMPARE(offline->findChild<QLabel *>(u"offlineLogo"_s)->pixmap().width(), 150);

    // Back online the content shows again, as it was; the next loss makes a new offline page.
    content->setText(u"kept"_s);
    report(Reachability::Online);
    QCOMPARE(currentPage(*checker), content);
    QVERIFY(!offline);
    report(Reachability::Disconnected);
    QVERIFY(checker->offlinePage());
    report(Reachability::Online);
    QCOMPARE(content->text(), u"kept"_s);
}

// The start counts the connection as up without loading the platform's backend, which costs the
// UI thread milliseconds before the first frame; the backend's answer, once it is followed, decides.
void TestConnectivity::onlineUntilThePlatformAnswers()
{
    ConnectivityMonitor monitor;
    QSignalSpy changes(&monitor, &ConnectivityMonitor::stateChanged);
    monitor.start();
    QCOMPARE(monitor.state(), State::Connected);
    QCOMPARE(changes.size(), 1);
    QVERIFY(!QNetworkInformation::instance());

    // A real answer is not undone by a later start.
    monitor.report(Reachability::Disconnected);
    monitor.start();
    QCOMPARE(monitor.state(), State::Disconnected);

    // Whatever the platform offers here, the connection is never left unknown.
    monitor.followPlatform();
    QVERIFY(monitor.state() != State::Unknown);
}

void TestConnectivity::reachability_data()
{
    QTest::addColumn<Reachability>("reported");
    QTest::addColumn<State>("state");
    QTest::newRow("disconnected") << Reachability::Disconnected << State::Disconnected;
    QTest::newRow("online") << Reachability::Online << State::Connected;
    QTest::newRow("local network") << Reachability::Local << State::Connected;
    QTest::newRow("site") << Reachability::Site << State::Connected;
    // A backend that cannot tell must not hold the application offline.
    QTest::newRow("unknown") << Reachability::Unknown << State::Connected;
}

void TestConnectivity::reachability()
{
    QFETCH(Reachability, reported);
    QFETCH(State, state);
    report(reported == Reachability::Disconnected ? Reachability::Online : Reachability::Disconnected);
    report(reported);
    QCOMPARE(ConnectivityMonitor::instance().state(), state);
}

void TestConnectivity::overlay()
{
    report(Reachability::Online);
    QWidget app;
    app.resize(600, 800);
    auto *overlay = new ConnectivityOverlay(&app);
    auto *backOnlineTimer = overlay->findChild<QTimer *>(u"backOnlineTimer"_s);
    app.show();
    // Online from the start: no bar.
    QVERIFY(!overlay->isVisible());
    QCOMPARE(overlay->text(), QString());

    report(Reachability::Disconnected);
    QVERIFY(overlay->isVisible());
    QCOMPARE(overlay->text(), u"Retrying"_s);
    QVERIFY(overlay->findChild<ProgressSpinner *>()->isVisible());
    QVERIFY(!overlay->findChild<QLabel *>(u"connectivityIcon"_s)->isVisible());
    // It slides in to the top centre and stays while offline: nothing is set to take it away.
    QTRY_COMPARE(overlay->y(), 12);
    QCOMPARE(overlay->x(), (app.width() - overlay->width()) / 2);
    QVERIFY(!backOnlineTimer->isActive());

    // "Back Online" for two seconds, then the bar slides away.
    report(Reachability::Online);
    QCOMPARE(overlay->text(), u"Back Online"_s);
    QVERIFY(!overlay->findChild<ProgressSpinner *>()->isVisible());
    QVERIFY(overlay->findChild<QLabel *>(u"connectivityIcon"_s)->isVisible());
    QVERIFY(backOnlineTimer->isActive());
    QCOMPARE(backOnlineTimer->intervalAsDuration(), ConnectivityOverlay::backOnlineShown);
    backOnlineTimer->start(0); // its two seconds are over
    QTRY_VERIFY(!overlay->isVisible());

    // A loss while "Back Online" shows turns the bar red again, and it stays.
    report(Reachability::Disconnected);
    report(Reachability::Online);
    QVERIFY(backOnlineTimer->isActive());
    report(Reachability::Disconnected);
    QCOMPARE(overlay->text(), u"Retrying"_s);
    QVERIFY(overlay->isVisible());
    QVERIFY(!backOnlineTimer->isActive());
    report(Reachability::Online);
}

void TestConnectivity::overlayOfflineAtStart()
{
    // The application is made before its window gives it a size, as at start-up: the bar that
    // comes up then must still end at the top centre of the window.
    report(Reachability::Disconnected);
    RestartApp root(new MyApp);
    auto *app = qobject_cast<MyApp *>(root.child());
    ConnectivityOverlay *overlay = app->connectivityOverlay();
    QCOMPARE(overlay->isHidden(), false);
    root.resize(1280, 720);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    QCOMPARE(app->width(), 1280);
    QTRY_COMPARE(overlay->y(), 12);
    QCOMPARE(overlay->x(), (1280 - overlay->width()) / 2);
    QCOMPARE(overlay->text(), u"Retrying"_s);

    // A resize while it slides in retargets the slide: it goes on straight down to the new top
    // centre. The slide is held halfway, so that the resize lands in it however busy the machine.
    report(Reachability::Online);
    overlay->findChild<QTimer *>(u"backOnlineTimer"_s)->start(0);
    QTRY_VERIFY(overlay->isHidden());
    report(Reachability::Disconnected);
    auto *slide = overlay->findChild<QAbstractAnimation *>(u"barSlide"_s);
    QCOMPARE(slide->state(), QAbstractAnimation::Running);
    slide->pause();
    slide->setCurrentTime(slide->totalDuration() / 2);
    const int startY = overlay->y();
    QVERIFY(startY < 12);
    root.resize(900, 700);
    QTRY_COMPARE(app->width(), 900);
    QCOMPARE(overlay->x(), (900 - overlay->width()) / 2);
    slide->setCurrentTime(slide->totalDuration() * 3 / 4);
    QCOMPARE(overlay->x(), (900 - overlay->width()) / 2);
    QVERIFY(overlay->y() > startY && overlay->y() < 12);
    slide->resume();
    QTRY_COMPARE(overlay->y(), 12);
    QCOMPARE(overlay->x(), (900 - overlay->width()) / 2);
    if (const QString folder = qEnvironmentVariable("SHELL_SCREENSHOTS"); !folder.isEmpty())
        root.grab().save(folder + u"/retrying.png"_s);
    report(Reachability::Online);
}

void TestConnectivity::permissions_data()
{
    QTest::addColumn<PermissionStatus>("requestAnswer");
    QTest::addColumn<PermissionStatus>("status");
    QTest::addColumn<bool>("granted");
    QTest::newRow("granted") << PermissionStatus::Granted << PermissionStatus::Granted << true;
    QTest::newRow("denied") << PermissionStatus::Denied << PermissionStatus::Denied << false;
    QTest::newRow("permanently denied")
        << PermissionStatus::PermanentlyDenied << PermissionStatus::PermanentlyDenied << false;
    QTest::newRow("limited") << PermissionStatus::Granted << PermissionStatus::Limited << false;
    // The status asked afterwards decides, not the request's own answer.
    QTest::newRow("granted afterwards") << PermissionStatus::Denied << PermissionStatus::Granted << true;
}

void TestConnectivity::permissions()
{
    QFETCH(PermissionStatus, requestAnswer);
    QFETCH(PermissionStatus, status);
    QFETCH(bool, granted);

    auto facility = fakes::publish<fakes::Permissions>();
    facility->requestAnswer = requestAnswer;
    facility->statusAnswer = status;
    int denied = 0;
    const bool answer = QCoro::waitFor(PermissionsService().requestPermission([&denied] { ++denied; }));
    QCOMPARE(answer, granted);
    QCOMPARE(denied, granted ? 0 : 1);
    QCOMPARE(facility->calls, (QStringList{u"request"_s, u"status"_s}));
}

void TestConnectivity::permissionsWithoutTheFacility()
{
    engine::ServiceRegistry::instance().remove(engine::Permissions::identifier);
    int denied = 0;
    QTest::ignoreMessage(QtWarningMsg, "no permissions facility; storage permission not granted");
    QVERIFY(!QCoro::waitFor(PermissionsService().requestPermission([&denied] { ++denied; })));
    QCOMPARE(denied, 1);
}

QTEST_MAIN(TestConnectivity)
#include "test_connectivity.moc"
