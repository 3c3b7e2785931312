// The student's class page against the fake backend: its tabs, the review sheet, and joining live
// Zoom, Jitsi and BigBlueButton meetings (the meeting pages open without a browser engine here;
// tests/unit/live_classes/test_meeting_web_view.cpp runs them with one).

#include "unit/details_views/details_fixture.h"
#include "support/engine_stand_ins.h"

#include "core/i18n/translations.h"
#include "core/storage/session_token.h"
#include "features/catalogue/views/review_widget.h"
#include "features/learning/controllers/live_class_controller.h"
#include "features/learning/views/classes/my_class_details_page.h"
#include "features/learning/views/meetings/jitsi_meet.h"
#include "features/learning/views/meetings/jitsi_meet_class.h"
#include "features/learning/views/meetings/meeting_pages.h"
#include "services/remote_services.h"
#include "ui/notice_host.h"

#include <engine/service.h>
#include <engine/services/web_view.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A browser that loads every page at once and remembers the addresses.
class FakeWebView : public engine::WebView {
public:
    using WebView::WebView;
    // The pages under test make their own views through the factory, so a test has no pointer to
    // them; a static list lets it read the addresses anyway. It outlives the views and the tests,
    // and init() clears it.
    static inline QList<QUrl> loaded;

    void setHandlers(engine::WebViewHandlers handlers) override { m_handlers = std::move(handlers); }
    void load(const QUrl &url) override
    {
        loaded << url;
        m_url = url;
        // The handlers run on the next turn of the event loop, after load() has returned, and are
        // looked up then, so handlers set just after load() are still called. With the view as the
        // timer's context, a view deleted in the meantime gets no call.
        QTimer::singleShot(0, this, [this, url] {
            // An unset handler is skipped, so a page may fill in just those it needs.
            if (m_handlers.loadStarted)
                m_handlers.loadStarted(url);
            if (m_handlers.progress)
                m_handlers.progress(100);
            if (m_handlers.loadFinished)
                m_handlers.loadFinished(url, true);
        });
    }
    QUrl url() const override { return m_url; }
    // Neither runs the script nor calls back, so a test that waits for a script's result cannot
    // use this view.
    void runJavaScript(const QString &, std::function<void(const QVariant &)>) override {}

private:
    engine::WebViewHandlers m_handlers;
    QUrl m_url;
};

class FakeWebViewFactory : public engine::WebViewFactory {
public:
    // The settings are ignored; the parent is handed to the view, and the caller gets the raw
    // pointer.
    engine::WebView *create(const engine::WebViewSettings &, QWidget *parent) override
    {
        return new FakeWebView(parent);
    }
};

// Everything the application prints while it lives.
class PrintedLines {
public:
    // A Qt message handler is a plain function pointer, so the lambda cannot capture the object
    // and finds the list through the static s_lines. That allows one living PrintedLines at a
    // time. Lines caught here are not passed on to the previous handler.
    PrintedLines()
    {
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            if (s_lines)
                s_lines->append(text);
        });
    }
    // Puts the previous handler back before the list goes away, so no later message is appended to
    // a destroyed list.
    ~PrintedLines()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    // Refers to the list that is still growing, so a QTRY check that calls this again on every
    // attempt sees lines printed since the last one.
    const QStringList &lines() const { return m_lines; }

private:
    static inline QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous;
};

// Collects the buttons whose object name ends in MeetingRow, whatever comes before it, so the rows
// of different providers are all found. The order is that of the widget tree, which
// scheduleFollowsTheClock() relies on when it compares the states as a list.
QList<QAbstractButton *> rowsOf(QWidget *page)
{
    QList<QAbstractButton *> rows;
    for (QAbstractButton *row : page->findChildren<QAbstractButton *>(QRegularExpression(u"MeetingRow$"_s)))
        rows << row;
    return rows;
}

// The first row, in the order of rowsOf(), whose "state" property equals the given text, or null
// when there is none. Callers pass the result straight on, so the class they open needs a row in
// that state.
QAbstractButton *firstRowIn(QWidget *page, const QString &state)
{
    for (QAbstractButton *row : rowsOf(page)) {
        if (row->property("state").toString() == state)
            return row;
    }
    return nullptr;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and each row of its data, so every
// case starts with a new launcher, an empty list of loaded addresses and a signed-in shell. Most
// tests open a class with openClass(), act on its widgets and then look at top(), the fake's
// recorded requests and the addresses the fake browser was given.
class TestLiveClasses : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pageShowsSpinnerThenTheTabs();
    void scheduleFollowsTheClock();
    void reviewSheet();
    void guestGetsTheSignInPrompt();
    void bigBlueButtonAnswers_data();
    void bigBlueButtonAnswers();
    void bigBlueButtonNameIsOnePathSegment();
    void secondJoinWhileOneRunsIsIgnored();
    void zoomJoins_data();
    void zoomJoins();
    void jitsiJoinWithOptions();
    void emptyJitsiRoomDoesNotJoin();
    void screenshots();

private:
    void signInAsLiveStudent();
    // An empty clock leaves the page with its own.
    MyClassDetailsPage *openClass(int id, schedule::Clock clock = {});
    live_class::LiveMeeting bbbMeeting(const QString &id) const;
    QWidget *top() const { return m_fx.rootTop(); }

    DetailsFixture m_fx;
    // Shared with the service registry; the test keeps its own pointer to set canOpen and to read
    // which addresses were asked about and launched.
    std::shared_ptr<FakeLauncher> m_launcher;
};

void TestLiveClasses::initTestCase()
{
    m_fx.startDetails();
}

void TestLiveClasses::init()
{
    // A new launcher starts with empty lists of addresses. With canOpen false a Zoom join falls
    // back to the web client, unless the test changes it before it joins.
    m_launcher = std::make_shared<FakeLauncher>();
    m_launcher->canOpen = false;
    engine::ServiceRegistry::instance().publish(engine::UrlLauncher::identifier, m_launcher);
    engine::ServiceRegistry::instance().publish(engine::WebViewFactory::identifier,
                                                std::make_shared<FakeWebViewFactory>());
    // The list is static and would otherwise still hold the addresses of the previous test.
    FakeWebView::loaded.clear();
    signInAsLiveStudent();
}

// Starts over as the student whose name and email the tests expect. The token is stored before the
// shell opens, so that the shell comes up signed in. screenshots() calls this again to begin a
// pass with a new shell.
void TestLiveClasses::signInAsLiveStudent()
{
    m_fx.reset();
    m_fx.storeStudentToken(fake::liveClassStudentEmail, fake::liveClassStudentPassword);
    m_fx.openShell();
}

// The registry and JitsiMeet are shared by the whole process. Qt Test runs this after a failed
// test too, so a Jitsi test that stops halfway leaves no listener behind for the next one.
void TestLiveClasses::cleanup()
{
    engine::ServiceRegistry::instance().remove(engine::UrlLauncher::identifier);
    engine::ServiceRegistry::instance().remove(engine::WebViewFactory::identifier);
    JitsiMeet::instance().removeAllListeners();
}

// Starts the load through the controller, pushes the page and waits until it has its scroll view,
// which is null while the spinner shows. After 5 seconds without one it prints a warning and still
// returns the page, so the failure shows up in the caller's own checks.
MyClassDetailsPage *TestLiveClasses::openClass(int id, schedule::Clock clock)
{
    ClassController *classes = obtainController<ClassController>();
    // Lets whatever began with obtaining the controller finish before the class is chosen.
    m_fx.settle();
    // The id must be set first: getClassDetails() takes no argument.
    classes->classId.set(id);
    classes->getClassDetails();
    auto *page = new MyClassDetailsPage;
    // Set before the push, so the page has the test's time before it is shown.
    if (clock)
        page->setClock(std::move(clock));
    m_fx.navigator()->push(page);
    if (!QTest::qWaitFor([page] { return page->scrollView(); }, 5000))
        qWarning("the class page kept its spinner");
    // Forgets the requests made by loading, so that tests count just those caused by their own
    // taps.
    m_fx.backend().clearRequests();
    return page;
}

// Carries the provider and the id and leaves the rest empty. It goes straight to the controller,
// so a test can join a meeting without a live row on the page.
live_class::LiveMeeting TestLiveClasses::bbbMeeting(const QString &id) const
{
    return {.provider = live_class::Provider::BigBlueButton,
            .times = {},
            .meetingId = id,
            .password = {},
            .topic = {}};
}

void TestLiveClasses::pageShowsSpinnerThenTheTabs()
{
    // The delay keeps the answer away long enough for the spinner to be seen; an immediate answer
    // could replace it before the check.
    m_fx.backend().overrideRoute({.method = "GET", .path = u"/api/get-class-details/11"_s, .delay = 400ms});
    // Opened through the page's own open(), not openClass(), which would return after the spinner
    // has gone.
    MyClassDetailsPage *page = MyClassDetailsPage::open(11);
    QTRY_VERIFY(page->isVisible());
    QVERIFY(page->isShowingIndicator());
    QTRY_VERIFY_WITH_TIMEOUT(page->scrollView(), 5000);
    QCOMPARE(page->objectName(), u"myClassDetailsPage"_s);
    QCOMPARE(rowsOf(page).size(), 3);

    DetailsFixture::tap(DetailsFixture::shown(page, u"instructorTab"_s));
    QCOMPARE(DetailsFixture::shown<QLabel>(page, u"instructorName"_s)->text(), u"Karim Benali"_s);
    DetailsFixture::tap(DetailsFixture::shown(page, u"reviewsTab"_s));
    QCOMPARE(page->findChildren<QWidget *>(u"reviewCard"_s).size(), 1);
    QCOMPARE(DetailsFixture::shown<QLabel>(page, u"reviewerName"_s)->text(), u"Yacine Ould"_s);

    // The empty record of a failed load: no meetings, no instructor, "No Review Found".
    m_fx.backend().overrideRoute({.method = "GET", .path = u"/api/get-class-details/12"_s, .status = 404});
    page = openClass(12);
    QVERIFY(rowsOf(page).isEmpty());
    DetailsFixture::tap(DetailsFixture::shown(page, u"reviewsTab"_s));
    QVERIFY(DetailsFixture::shown(page, u"noReviewFound"_s));
}

void TestLiveClasses::scheduleFollowsTheClock()
{
    // Class 13's meetings start 3 days ago, 30 and 5 minutes ago and in 3 hours, for 90, 90, 60
    // and 90 minutes. Two days on, every one of them is over.
    MyClassDetailsPage *page = openClass(13);
    QStringList states;
    for (QAbstractButton *row : rowsOf(page))
        states << row->property("state").toString();
    // The first meeting ended 90 minutes after its start three days ago. The second has 60 of its
    // 90 minutes left, the third 55 of its 60, and the fourth has yet to start.
    QCOMPARE(states, (QStringList{u"ended"_s, u"live"_s, u"live"_s, u"upcoming"_s}));
    // A live row can be reached with the keyboard, which zoomJoins() uses to join with Enter; an
    // ended row cannot take the focus at all.
    QCOMPARE(firstRowIn(page, u"live"_s)->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(firstRowIn(page, u"ended"_s)->focusPolicy(), Qt::NoFocus);

    // The last meeting starts in 3 hours and runs for 90 minutes, so it is over after 4.5 hours,
    // well within the 48 that the clock is moved on.
    page = openClass(13, [] { return DateTime::currentDateTime().addSecs(2 * 24 * 3600); });
    states.clear();
    for (QAbstractButton *row : rowsOf(page))
        states << row->property("state").toString();
    QCOMPARE(states, QStringList(4, u"ended"_s));

    // Taps on rows that are not live do nothing, not even a notice.
    page = openClass(13);
    DetailsFixture::tap(firstRowIn(page, u"upcoming"_s));
    DetailsFixture::tap(firstRowIn(page, u"ended"_s));
    // Something that must not happen cannot be waited for, so a request or a notice gets 300 ms to
    // turn up before the checks.
    QTest::qWait(300);
    QVERIFY(m_fx.backend().requests().isEmpty());
    QCOMPARE(top(), page);
    QVERIFY(!m_fx.notices()->isShowing());
}

void TestLiveClasses::reviewSheet()
{
    MyClassDetailsPage *page = openClass(11);
    DetailsFixture::tap(DetailsFixture::shown(page, u"reviewsTab"_s));
    QAbstractButton *rate = DetailsFixture::shown<QAbstractButton>(page, u"rateRow"_s);
    DetailsFixture::tap(rate);
    auto *sheet = qobject_cast<ReviewSheet *>(top()->findChild<ReviewSheet *>(u"reviewSheet"_s));
    QVERIFY(sheet);
    QCOMPARE(sheet->rating(), 5.0);

    // A tap on the left half of the first star gives 1; typing fills the controller's text.
    QTest::mouseClick(sheet->ratingBar(), Qt::LeftButton, {}, QPoint(3, 15));
    // The bar counts in half stars, but its lowest value is 1, so the half star under this click
    // is raised to a whole one.
    QCOMPARE(sheet->rating(), 1.0);
    // With stars 30 pixels wide, the first four end at 120. The click at 130 is 10 pixels into the
    // fifth, in its left half, which makes 4.5.
    QTest::mouseClick(sheet->ratingBar(), Qt::LeftButton, {}, QPoint(4 * 30 + 10, 15));
    QCOMPARE(sheet->rating(), 4.5);
    QTest::keyClicks(sheet->field(), u"Clear and lively"_s);

    // Two taps while the first review is on its way send one.
    m_fx.backend().overrideRoute({.method = "POST", .path = u"/api/submit-review"_s, .delay = 300ms});
    QAbstractButton *send = sheet->findChild<QAbstractButton *>(u"submitReviewButton"_s);
    DetailsFixture::tap(send);
    DetailsFixture::tap(send);
    // The sheet closes when the review has been answered, so its disappearance marks the end of
    // the delayed request.
    QTRY_VERIFY_WITH_TIMEOUT(!top()->findChild<ReviewSheet *>(u"reviewSheet"_s), 5000);
    // A second request sent late would still arrive here and be counted below.
    m_fx.settle();
    QCOMPARE(m_fx.requestCount(u"/api/submit-review"_s), 1);
    const std::optional<fake::RecordedRequest> review = m_fx.lastRequestTo(u"/api/submit-review"_s);
    QVERIFY(review);
    QStringList fields;
    for (const fake::FormField &field : review->fields)
        fields << field.name + u'=' + QString::fromUtf8(field.value);
    // Compares names, values and order at once, so an extra or missing field fails as well. The
    // course_id is the id of the open class, and the rating keeps its half star.
    QCOMPARE(fields, (QStringList{u"course_id=11"_s, u"review=Clear and lively"_s, u"rating=4.5"_s}));
    // The class was reloaded and shows the new review; the sheet opens again empty, at 5.
    QTRY_VERIFY_WITH_TIMEOUT(page->scrollView(), 5000);
    DetailsFixture::tap(DetailsFixture::shown<QAbstractButton>(page, u"rateRow"_s));
    sheet = top()->findChild<ReviewSheet *>(u"reviewSheet"_s);
    QVERIFY(sheet);
    QCOMPARE(sheet->rating(), 5.0);
    QVERIFY(sheet->field()->toPlainText().isEmpty());
}

void TestLiveClasses::guestGetsTheSignInPrompt()
{
    // Replaces the signed-in shell that init() opened with a guest's.
    m_fx.openShellAs(false);
    MyClassDetailsPage *page = openClass(11);
    DetailsFixture::tap(DetailsFixture::shown(page, u"reviewsTab"_s));
    DetailsFixture::tap(DetailsFixture::shown<QAbstractButton>(page, u"rateRow"_s));
    QVERIFY(!top()->findChild<ReviewSheet *>(u"reviewSheet"_s));
    QVERIFY(top() != page); // the sign-in prompt
}

void TestLiveClasses::bigBlueButtonAnswers_data()
{
    QTest::addColumn<QString>("meeting");
    // The word drop is no answer body either: the test turns it into a connection closed without
    // an answer.
    QTest::addColumn<QByteArray>("answer"); // empty: the seeded answer
    // The word none stands for a meeting page that opens but loads nothing, unlike the empty text,
    // where no page opens.
    QTest::addColumn<QString>("opens");     // the address of the page, "" for none
    QTest::addColumn<QString>("notice");    // title, "" for none

    QTest::newRow("running") << u"marvessa-bbb-3"_s << QByteArray() << u"/bbb/join/marvessa-bbb-3"_s
                             << QString();
    QTest::newRow("not started") << u"marvessa-bbb-2"_s << QByteArray() << QString() << u"Waiting"_s;
    QTest::newRow("server error") << u"marvessa-bbb-4"_s << QByteArray() << QString() << u"Error"_s;
    QTest::newRow("running without address")
        << u"marvessa-bbb-3"_s << QByteArray(R"({"success":true,"status":"running"})") << u"none"_s
        << QString();
    QTest::newRow("answer that is not JSON")
        << u"marvessa-bbb-3"_s << QByteArray("<html>") << QString() << u"Error"_s;
    // Only web addresses load in a meeting page.
    QTest::newRow("running at a local file")
        << u"marvessa-bbb-3"_s
        << QByteArray(R"({"success":true,"status":"running","url":"file:///etc/passwd"})") << u"none"_s
        << QString();
    QTest::newRow("no answer at all") << u"marvessa-bbb-3"_s << QByteArray("drop") << QString() << QString();
}

void TestLiveClasses::bigBlueButtonAnswers()
{
    QFETCH(QString, meeting);
    QFETCH(QByteArray, answer);
    QFETCH(QString, opens);
    QFETCH(QString, notice);

    MyClassDetailsPage *page = openClass(13);
    if (answer == "drop")
        m_fx.backend().overrideRoute({.method = "GET",
                                      .path = u"/api/get-bbb-start-url/"_s,
                                      .prefix = true,
                                      .failure = fake::RouteOverride::Failure::DroppedConnection});
    else if (!answer.isEmpty())
        m_fx.backend().overrideRoute({.method = "GET",
                                      .path = u"/api/get-bbb-start-url/"_s,
                                      .prefix = true,
                                      .status = 200,
                                      .body = answer});
    DashboardController *dashboard = obtainController<DashboardController>();
    // Runs the event loop until the join has finished, so the page and the notice can be checked
    // at once below. Calling the controller directly also reaches meetings that firstRowIn() would
    // not find as live.
    QCoro::waitFor(page->liveClassController()->joinMeeting(bbbMeeting(meeting), dashboard->profileData));
    // Qt sends a GET once more when the connection drops before an answer.
    const int requests = m_fx.requestCount(u"/api/get-bbb-start-url/"_s + meeting + u"/Yacine%20Ould"_s);
    QVERIFY(answer == "drop" ? requests >= 1 : requests == 1);

    auto *bbb = qobject_cast<BigBlueButtonTest *>(top());
    // A meeting page must be on top exactly when the row names something in its opens column.
    QCOMPARE(bool(bbb), !opens.isEmpty());
    if (bbb && opens == u"none"_s) {
        // Either the page got no address, or it got one that is not a web address, such as one
        // with the file scheme.
        QVERIFY(!bbb->url || !QUrl(*bbb->url).scheme().startsWith(u"http"_s));
        QTest::qWait(50);
        QVERIFY(FakeWebView::loaded.isEmpty()); // an empty page
    } else if (bbb) {
        // Only the path is compared, because the address also carries a query with the student's
        // name.
        QVERIFY(bbb->url && QUrl(*bbb->url).path().startsWith(opens));
        QTRY_COMPARE(FakeWebView::loaded, QList<QUrl>{QUrl(*bbb->url)});
    }
    QCOMPARE(m_fx.noticeTitle(), notice);
    if (notice == u"Waiting"_s)
        QCOMPARE(m_fx.noticeMessage(), u"The Live Class haven't started yet"_s);
    else if (notice == u"Error"_s)
        QCOMPARE(m_fx.noticeMessage(), u"Unable to start live class"_s);
}

void TestLiveClasses::bigBlueButtonNameIsOnePathSegment()
{
    MyClassDetailsPage *page = openClass(13);
    // Set before the tap, since the join puts the profile's name into the request's path.
    obtainController<DashboardController>()->profileData.name = u"A/B ü"_s;
    // Through the live row, as the student taps it.
    DetailsFixture::tap(firstRowIn(page, u"live"_s));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<BigBlueButtonTest *>(top()), 5000);
    // The slash becomes %2F, the space %20 and the ü its two UTF-8 bytes, %C3%BC. A bare slash
    // would split the name into two segments, and the request would not match this path.
    const std::optional<fake::RecordedRequest> request =
        m_fx.lastRequestTo(u"/api/get-bbb-start-url/marvessa-bbb-3/A%2FB%20%C3%BC"_s);
    QVERIFY(request);
    QVERIFY(request->header("Authorization").startsWith("Bearer "));
    // The token sent is the one in storage, not just any text after the word Bearer.
    QCOMPARE(request->header("Authorization"), "Bearer " + SessionToken::read().value_or(QString()).toUtf8());
    // The fake decoded the name from its one segment.
    const QString url = *qobject_cast<BigBlueButtonTest *>(top())->url;
    QCOMPARE(QUrlQuery(QUrl(url)).queryItemValue(u"name"_s, QUrl::FullyDecoded), u"A/B ü"_s);
    // Its back arrow returns to the schedule.
    DetailsFixture::tap(top()->findChild<QAbstractButton *>(u"meetingBack"_s));
    QTRY_COMPARE(top(), page);
}

void TestLiveClasses::secondJoinWhileOneRunsIsIgnored()
{
    MyClassDetailsPage *page = openClass(13);
    // Half a second keeps the first join waiting for its answer while the second tap arrives.
    m_fx.backend().overrideRoute(
        {.method = "GET", .path = u"/api/get-bbb-start-url/"_s, .prefix = true, .delay = 500ms});
    QAbstractButton *live = firstRowIn(page, u"live"_s);
    DetailsFixture::tap(live);
    DetailsFixture::tap(live);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<BigBlueButtonTest *>(top()), 5000);
    // Gives a second join time to send its request or push its page before both are counted.
    m_fx.settle();
    QCOMPARE(m_fx.requestCount(u"/api/get-bbb-start-url/marvessa-bbb-3/Yacine%20Ould"_s), 1);
    QCOMPARE(m_fx.rootDepth(), 3); // shell, class, one meeting page
}

void TestLiveClasses::zoomJoins_data()
{
    QTest::addColumn<bool>("applicationInstalled");
    QTest::newRow("Zoom application installed") << true;
    QTest::newRow("no Zoom application") << false;
}

void TestLiveClasses::zoomJoins()
{
    QFETCH(bool, applicationInstalled);
    // Has to be set before the tap, as the join asks the launcher whether it can open the address.
    m_launcher->canOpen = applicationInstalled;
    MyClassDetailsPage *page = openClass(11);
    QCOMPARE(firstRowIn(page, u"live"_s)->property("state"), u"live"_s);
    // Keyboard: the live row takes the focus and Enter joins.
    firstRowIn(page, u"live"_s)->setFocus();
    QTest::keyClick(firstRowIn(page, u"live"_s), Qt::Key_Return);

    // The fake serves as the Zoom host here, so its address and port appear in the application's
    // link, with the scheme changed to zoomus.
    const QUrl root(m_fx.backend().rootUrl());
    const QString application =
        u"zoomus://127.0.0.1:%1/join?confno=85011110002&pwd=mv0002"_s.arg(root.port());
    QTRY_COMPARE(m_launcher->asked, QList<QUrl>{QUrl(application)});
    if (applicationInstalled) {
        QTRY_COMPARE(m_launcher->launched, QList<QUrl>{QUrl(application)});
        // A web page opened in addition to the application would show up in this time.
        QTest::qWait(100);
        QCOMPARE(top(), page);
        return;
    }
    QTRY_VERIFY(qobject_cast<ZoomLaunchMeeting *>(top()));
    // The meeting number goes into the path and the pass code into the query.
    QCOMPARE(qobject_cast<ZoomLaunchMeeting *>(top())->url,
             m_fx.backend().rootUrl() + u"/wc/85011110002/join?pwd=mv0002"_s);
    QVERIFY(m_launcher->launched.isEmpty());
    QTRY_COMPARE(FakeWebView::loaded, QList<QUrl>{QUrl(qobject_cast<ZoomLaunchMeeting *>(top())->url)});
    // The web client's address comes from the same setting, with its scheme.
    QCOMPARE(RemoteServices::getJoinMeetingUrlWeb(u"1 2"_s, u"p&q"_s),
             m_fx.backend().rootUrl() + u"/wc/1%202/join?pwd=p%26q"_s);

    // The page's own way back: a small button over the meeting's top corner, above the web view.
    QWidget *meeting = top();
    auto *back = DetailsFixture::shown<QAbstractButton>(meeting, u"zoomMeetingBack"_s);
    QVERIFY(back);
    // The button may sit inside another widget, so its corner is converted to the meeting page's
    // coordinates.
    const QRect backBox(back->mapTo(meeting, QPoint(0, 0)), back->size());
    QVERIFY2(backBox.left() < 20 && backBox.top() < 20 && backBox.width() <= 48, qPrintable(u"%1,%2 %3x%4"_s
             .arg(backBox.left()).arg(backBox.top()).arg(backBox.width()).arg(backBox.height())));
    // childAt() gives the topmost visible child at a point, so this fails if the web view covers
    // the button.
    QCOMPARE(meeting->childAt(backBox.center()), back);
    DetailsFixture::tap(back);
    QTRY_COMPARE(top(), page);
}

void TestLiveClasses::jitsiJoinWithOptions()
{
    // Starts before the page opens, because the checks at the end look through all that was
    // printed for the student's name and email.
    PrintedLines printed;
    MyClassDetailsPage *page = openClass(12);
    DetailsFixture::tap(firstRowIn(page, u"live"_s));
    auto *options = qobject_cast<JitsiMeetClass *>(top());
    QVERIFY(options);
    QCOMPARE(options->meetingId, u"marvessa-class-2-1"_s);
    QCOMPARE(options->topic, u"Choosing the right chart"_s);
    QCOMPARE(options->userName, u"Yacine Ould"_s);
    QCOMPARE(options->userEmail, QString::fromLatin1(fake::liveClassStudentEmail));
    for (QCheckBox *box : {options->audioOnlyBox(), options->audioMutedBox(), options->videoMutedBox()})
        QVERIFY(box->isChecked());
    // The options page has registered its own listener by now; the count goes back to 0 when the
    // page is left.
    QCOMPARE(JitsiMeet::instance().listenerCount(), 1);

    // Aims at the left end, where the box itself is, and not at the middle of the widget.
    QTest::mouseClick(options->audioOnlyBox(), Qt::LeftButton, {},
                      QPoint(12, options->audioOnlyBox()->height() / 2));
    const JitsiMeetingOptions chosen = options->meetingOptions();
    QVERIFY(!chosen.audioOnly);
    QVERIFY(chosen.audioMuted && chosen.videoMuted);
    // Left empty here, so the meeting page takes the server from the settings, as the loaded
    // address shows further down.
    QVERIFY(chosen.serverURL.isEmpty());
    // The fallback is true, so a missing flag fails the check just like one that is switched on.
    QCOMPARE(chosen.featureFlags.value(u"welcomepage.enabled"_s, true), false);

    DetailsFixture::tap(options->watchButton());
    QVERIFY(qobject_cast<JitsiMeetingPage *>(top()));
    QVERIFY(printed.lines().join(u'\n').contains(u"room: marvessa-class-2-1"_s));
    // The meeting server of the settings, the room and the chosen options.
    QTRY_COMPARE(FakeWebView::loaded.size(), 1);
    const QUrl address = FakeWebView::loaded.first();
    QCOMPARE(address.adjusted(QUrl::RemoveFragment),
             QUrl(m_fx.backend().rootUrl() + u"/jitsi/marvessa-class-2-1"_s));
    // The options travel behind the # as name=value pairs joined by &, so the fragment can be read
    // like a query.
    const QUrlQuery fragment(address.fragment(QUrl::FullyEncoded));
    QCOMPARE(fragment.queryItemValue(u"config.startAudioOnly"_s), u"false"_s);
    QCOMPARE(fragment.queryItemValue(u"config.startWithAudioMuted"_s), u"true"_s);
    // The value is a JSON string, which is why the quotation marks belong to it.
    QCOMPARE(fragment.queryItemValue(u"userInfo.displayName"_s, QUrl::FullyDecoded), u"\"Yacine Ould\""_s);
    QTRY_VERIFY(printed.lines().join(u'\n').contains(u"marvessa-class-2-1 joined with message: "_s));
    // Checked without waiting: this line must already be there once the joined line has been
    // printed.
    QVERIFY(printed.lines().join(u'\n').contains(u"will join with message: {url: "_s));
    // Closing the meeting ends it; both listeners hear it.
    m_fx.navigator()->back();
    QTRY_COMPARE(top(), options);
    QTRY_VERIFY(printed.lines().join(u'\n').contains(u"marvessa-class-2-1 terminated with message: "_s));
    QTRY_VERIFY(printed.lines().join(u'\n').contains(u"terminated with message: {url: "_s));

    // Leaving the options removes every listener, also those of other screens.
    JitsiMeet::instance().addListener({});
    m_fx.navigator()->back();
    QTRY_COMPARE(top(), page);
    // Zero and not one: the listener added just above by the test has to go along with the page's
    // own.
    QTRY_COMPARE(JitsiMeet::instance().listenerCount(), 0);
    // The name and the email were handed to the options page, and the name is in the loaded
    // address, but neither may appear in a printed line.
    const QString all = printed.lines().join(u'\n');
    QVERIFY(!all.contains(u"Yacine"_s));
    QVERIFY(!all.contains(QString::fromLatin1(fake::liveClassStudentEmail)));
}

void TestLiveClasses::emptyJitsiRoomDoesNotJoin()
{
    // The missing room is the point of the test; the topic and the name are filled in, so they
    // cannot be what stops the join.
    auto *options = new JitsiMeetClass(std::nullopt, u"Topic"_s, u"Sara"_s, std::nullopt);
    m_fx.navigator()->push(options);
    DetailsFixture::tap(options->watchButton());
    QTest::qWait(100);
    QCOMPARE(top(), options);
}

void TestLiveClasses::screenshots()
{
    const QString folder = qEnvironmentVariable("LIVE_CLASS_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("set LIVE_CLASS_SCREENSHOTS to a folder to keep pictures of the screens");
    qputenv("DETAILS_SCREENSHOTS", folder.toUtf8());
    // One pass through the screens; the suffix keeps the pictures of the passes apart. The back()
    // calls undo what was opened: one closes the review sheet, and two leave the Jitsi options and
    // then class 12.
    const auto pictures = [this](const QString &suffix) {
        MyClassDetailsPage *page = openClass(13);
        m_fx.picture(u"my-class-schedule"_s + suffix);
        DetailsFixture::tap(DetailsFixture::shown(page, u"instructorTab"_s));
        m_fx.picture(u"my-class-instructor"_s + suffix);
        DetailsFixture::tap(DetailsFixture::shown(page, u"reviewsTab"_s));
        m_fx.picture(u"my-class-reviews"_s + suffix);
        DetailsFixture::tap(DetailsFixture::shown<QAbstractButton>(page, u"rateRow"_s));
        m_fx.picture(u"my-class-review-sheet"_s + suffix);
        m_fx.navigator()->back();
        page = openClass(12);
        DetailsFixture::tap(firstRowIn(page, u"live"_s));
        m_fx.picture(u"jitsi-options"_s + suffix);
        m_fx.navigator()->back();
        m_fx.navigator()->back();
        // Makes the Zoom tap open the web page, which is what the picture shows.
        m_launcher->canOpen = false;
        DetailsFixture::tap(firstRowIn(openClass(11), u"live"_s));
        // On failure this macro returns from the lambda alone: the Zoom picture is skipped, but
        // the test function runs on.
        QTRY_VERIFY(qobject_cast<ZoomLaunchMeeting *>(top()));
        m_fx.picture(u"zoom-meeting"_s + suffix);
    };
    pictures(u"-light"_s);
    // Begins the dark pass from a new shell, without the pages the light pass left open.
    signInAsLiveStudent();
    Themes::apply(ThemeMode::Dark);
    pictures(u"-dark"_s);
    // The theme belongs to the whole process, so it is set back for the Arabic pictures and for
    // whatever runs later.
    Themes::apply(ThemeMode::Light);

    // Arabic: the map of the fake's Arabic language; the screens mirror.
    signInAsLiveStudent();
    QFile arabic(QStringLiteral(VELMORA_SOURCE_DIR "/tests/fake_backend/data/lang_ar.json"));
    QVERIFY(arabic.open(QIODevice::ReadOnly));
    m_fx.serveLanguage("ar", arabic.readAll());
    // Waits for the language to load; the check after it makes sure the pictures are not taken in
    // the previous language.
    QVERIFY(awaitTask(app_config::stctrl()->getLanguage()).isOk());
    QCOMPARE(i18n::uiLocale()(), u"ar"_s);
    pictures(u"-arabic"_s);
}

// Supplies main() with the application object and the run of the test slots. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestLiveClasses)
#include "test_live_classes.moc"
