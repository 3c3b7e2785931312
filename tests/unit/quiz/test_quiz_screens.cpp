// The quiz screens with the fake backend: taking a quiz page by page, leaving it, the summary and
// the results. SHELL_SCREENSHOTS names a folder to keep pictures of each screen in.

#include "quiz_fixture.h"
#include "unit/shell/shell_fixture.h"

#include "core/i18n/translations.h"
#include "features/quiz/views/my_quiz_result_summary.h"
#include "features/quiz/views/question_card.h"
#include "features/quiz/views/quiz_opening.h"
#include "features/quiz/views/quiz_page_widgets.h"
#include "features/quiz/views/quiz_result_screen.h"
#include "features/quiz/views/start_quiz_page.h"
#include "support/fake_clock.h"
#include "support/ink.h"
#include "support/layout_passes.h"
#include "support/theme_rows.h"
#include "ui/html_view.h"
#include "e2e/automation_client.h"
#include "ui/automation.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Looks through the descendants of root, not root itself, and prefers the first visible match,
// because several question cards hold controls with the same name. With no visible match it falls
// back to the first hidden one, and to null when the name is absent. A non-null result therefore
// does not prove that the widget shows, while a null one proves that it does not exist.
template <class T = QWidget> T *named(QWidget *root, const QString &name)
{
    const QList<T *> all = root->findChildren<T *>(name);
    for (T *widget : all) {
        if (widget->isVisible())
            return widget;
    }
    return all.value(0);
}

// A missing label gives a null string, which compares equal to an empty one, so comparing with a
// non-empty text also proves that the label exists.
QString labelText(QWidget *root, const QString &name)
{
    auto *label = named<QLabel>(root, name);
    return label ? label->text() : QString();
}

// A preview answer whose "data" gets the members every answer carries, where the case has none.
QuizResultModel resultOf(const char *text)
{
    Json answer = *json::parse(QByteArray(text));
    // An answer without "data" becomes a default model, which lets a case cover a refused result
    // without going through the decoder.
    if (!answer.contains("data"))
        return QuizResultModel();
    {
        Json &data = answer["data"];
        // Only absent members are filled in, so a case can still set its own times.
        for (const char *key : {"created_at", "start_at"}) {
            if (!data.contains(key))
                data[key] = "2026-12-01T10:00:00.000000Z";
        }
        if (!data.contains("questions"))
            data["questions"] = Json::array();
    }
    Decoded<QuizResultModel> result = QuizResultModel::fromJson(answer);
    // A row the decoder refuses stops the whole run with the decoder's message, since no
    // comparison after it would mean anything.
    if (!result)
        qFatal("%s", qPrintable(result.error().toString()));
    return *result;
}

} // namespace

// One object runs all the cases, so whatever a case changes must be rebuilt in init() or undone in
// cleanup(). Time moves only by hand on two separate fake clocks: advance() for the countdown and
// m_waits for the page's own delays.
class TestQuizScreens : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_fixture.start();
    }
    // Leaves a signed-in student on a blank page with fresh controllers. That blank page is the
    // bottom of the stack, so an open quiz sits at index 1 and its summary at index 2, and a depth
    // of 1 means that the quiz is gone.
    void init()
    {
        m_fixture.reset();
        m_fixture.storeStudentToken();
        ControllerFixture::bindControllers();
        obtainController<QuizController>();
        m_fixture.settle();
        m_fixture.navigator()->push(new QWidget);
        m_clock = std::make_shared<FakeClock>();
        // The controller gets its clock here, before any page opens, so the countdown starts from
        // a time the test controls.
        m_question = questionControllerOn(m_clock);
        m_onTheWaits.emplace(m_waits);
        // Clearing comes last, so that requests made while setting up cannot satisfy a check in
        // the case.
        m_fixture.backend().clearRequests();
    }
    // The locale, the translation map and the theme outlive a case, so they go back to their
    // defaults here even when the case failed halfway. The clock for the waits is uninstalled
    // first.
    void cleanup()
    {
        m_onTheWaits.reset();
        i18n::uiLocale().set(QString());
        i18n::map().set({});
        Themes::apply(ThemeMode::Light);
    }

    void takeAWholeQuiz();
    void tickOrder();
    void reviewOnAndOff_data();
    void reviewOnAndOff();
    void writtenAnswers();
    void leaveCounting_data();
    void leaveCounting();
    void leavingUnderTheSummaryCountsNothing();
    void refusedFinalSubmissionKeepsThePage();
    void summaryCounts_data();
    void summaryCounts();
    void resultScreenVariants();
    void drivenFromTheAutomationHook();
    void tabStopsAreTheControls();
    void captionFollowsANewMap();
    void dialogTitlesRead_data();
    void dialogTitlesRead();
    void settledQuestionLaysNothingOut();
    void questionStripShowsTheCurrentQuestion_data();
    void questionStripShowsTheCurrentQuestion();
    void screenshots();

private:
    // Opens the quiz page for a quiz record the way the quiz list does, past its placeholder.
    StartQuizPage *openPage(int record)
    {
        // Blocks until the opening coroutine has finished, which may still leave the page behind
        // its placeholder.
        StartQuizPage *page = QCoro::waitFor(quiz_opening::openQuiz(record));
        if (!page)
            return nullptr;
        // Fetched again so that m_question is the controller registered for this quiz; closing a
        // quiz unregisters the one it used.
        m_question = obtainController<QuestionController>();
        m_waits.advance(StartQuizPage::placeholderTime);
        // A page still loading is reported as null too, so the callers' single check covers both a
        // failed opening and a stuck placeholder.
        return page->isLoading() ? nullptr : page;
    }
    // The index counts from 0, as the pager does. The cast is unchecked and relies on the pager
    // holding question cards alone.
    QuestionCard *card(StartQuizPage *page, int index) { return static_cast<QuestionCard *>(page->pager()->widget(index)); }
    void clickOption(QuestionCard *card, int option)
    {
        // The option is a position among the card's rows, not the option id that is sent to the
        // server; a position past the last row is a mistake in the test.
        const QList<QWidget *> rows = card->findChildren<QWidget *>(u"optionRow"_s);
        QTest::mouseClick(rows.at(option), Qt::LeftButton);
    }
    // Moves the countdown's clock and then runs one tick by hand, so a jump of any length is
    // handled in a single tick and the waits on m_waits stay where they are.
    void advance(qint64 ms)
    {
        m_clock->now += ms;
        m_question->tick();
    }
    QWidget *topPage() const { return m_fixture.navigator()->rootStack()->top(); }
    void shot(const QString &name) { m_fixture.screenshot(name); }

    ShellFixture m_fixture;
    // The countdown's clock; the page's waits (its placeholder, a warning) run on m_waits, so that
    // passing them leaves the countdown where it is.
    std::shared_ptr<FakeClock> m_clock;
    FakeClock m_waits;
    // Optional so that the clock can be installed in init() and removed in cleanup() around each
    // case, while the fixture object itself lives on.
    std::optional<ClockInstalled> m_onTheWaits;
    // Not owned. It goes stale once the quiz closes, and openPage() refreshes it.
    QuestionController *m_question = nullptr;
};

// Walks one attempt from opening to closing with a single countdown, so the amounts passed to
// advance() add up from step to step.
void TestQuizScreens::takeAWholeQuiz()
{
    StartQuizPage *page = nullptr;
    // The task is kept rather than awaited, because the placeholder can only be seen while the
    // opening is still under way; it is awaited further down.
    QCoro::Task<StartQuizPage *> opening = quiz_opening::openQuiz(QuizSeeds::wholeQuiz);
    QTRY_VERIFY((page = qobject_cast<StartQuizPage *>(topPage())));
    // The placeholder shows first, while the countdown already runs.
    QCOMPARE(labelText(page, u"quizPlaceholder"_s), u"data-------->"_s);
    QCOMPARE(labelText(page, u"quizTitle"_s), u"HTML & CSS Basics Quiz"_s);
    QCoro::waitFor(std::move(opening));
    // Stopping one millisecond short and then adding it pins the placeholder's length exactly.
    m_waits.advance(StartQuizPage::placeholderTime - 1ms);
    QVERIFY(page->isLoading());
    m_waits.advance(1ms);
    QVERIFY(!page->isLoading());

    QCOMPARE(labelText(page, u"questionCounter"_s), u"Question 1/3"_s);
    QCOMPARE(labelText(page, u"quizTimeLeft"_s), u"10:00 minute(s)"_s);
    QCOMPARE(labelText(page, u"quizTimeCaption"_s), u"Left for the quiz"_s);
    // The countdown shows whole seconds rounded down: 600 s less 16 ms is 599.984 s, which reads
    // 09:59.
    advance(16);
    QCOMPARE(labelText(page, u"quizTimeLeft"_s), u"09:59 minute(s)"_s);

    // Answer the first question right: its verdicts show during the pause.
    QuestionCard *first = card(page, 0);
    clickOption(first, 0);
    QTest::mouseClick(named<QPushButton>(first, u"continueButton"_s), Qt::LeftButton);
    QTRY_COMPARE(m_question->answered.value(), (QList<bool>{true, false, false}));
    QTRY_COMPARE(first->findChildren<QLabel *>(u"optionVerdict"_s).first()->property("verdict").toString(),
                 u"right"_s);
    // The second option was never ticked and still gets a verdict, so the marking covers the
    // options and not just the choice.
    QCOMPARE(first->findChildren<QLabel *>(u"optionVerdict"_s).at(1)->property("verdict").toString(), u"wrong"_s);
    QCOMPARE(named<QuestionCircle>(page, u"questionCircle1"_s)->look(), QuestionCircle::Look::Answered);
    // Before the pager moves on, the pause that shows the verdicts has to run out on the
    // countdown's clock.
    advance(3000);
    QCOMPARE(page->pager()->currentIndex(), 1);
    QCOMPARE(labelText(page, u"questionCounter"_s), u"Question 2/3"_s);

    // Skip the second, jump back to it from the selector, then skip on to the last.
    QTest::mouseClick(named<QPushButton>(card(page, 1), u"skipQuestionButton"_s), Qt::LeftButton);
    advance(3000);
    QCOMPARE(page->pager()->currentIndex(), 2);
    // The circles' names count from 1 and the pager from 0, so circle 2 leads to index 1.
    named<QuestionCircle>(page, u"questionCircle2"_s)->click();
    QCOMPARE(page->pager()->currentIndex(), 1);
    QCOMPARE(named<QuestionCircle>(page, u"questionCircle2"_s)->look(), QuestionCircle::Look::Current);
    named<QuestionCircle>(page, u"questionCircle3"_s)->click();
    QCOMPARE(labelText(page, u"questionCounter"_s), u"Question 3/3"_s);
    // The last question offers Submit alone.
    QVERIFY(named<QPushButton>(card(page, 2), u"submitAnswerButton"_s)->isVisible());
    QVERIFY(!named<QPushButton>(card(page, 2), u"continueButton"_s)->isVisible());

    // Every back action asks first; "No" keeps the question and the countdown.
    QTest::keyClick(page, Qt::Key_Escape);
    QTRY_VERIFY(named(&m_fixture.window(), u"leaveQuizDialog"_s));
    shot(u"quiz_leave_dialog"_s);
    QTest::mouseClick(named<QPushButton>(&m_fixture.window(), u"leaveQuizNo"_s), Qt::LeftButton);
    QTRY_COMPARE(topPage(), page);
    QCOMPARE(page->pager()->currentIndex(), 2);
    advance(1000);
    // The calls so far add up to 16 + 3000 + 3000 + 1000 = 7016 ms. 600 s less that is 592.984 s,
    // shown as 592, so neither the pauses nor the dialog stopped or restarted the countdown.
    QCOMPARE(m_question->animation(), 592);
    QTest::mouseClick(named<QWidget>(page, u"quizBackButton"_s), Qt::LeftButton);
    QTRY_VERIFY(named<QPushButton>(&m_fixture.window(), u"leaveQuizYes"_s));
    named<QPushButton>(&m_fixture.window(), u"leaveQuizYes"_s)->click();

    // "Yes" submits; the summary follows with the counts of the published marking.
    QTRY_VERIFY(qobject_cast<MyQuizResultSummary *>(topPage()));
    auto *summary = topPage();
    QTRY_VERIFY(named(summary, u"summaryCounts"_s));
    // One question was answered right and two were not answered. The unanswered ones count as
    // wrong and as skipped, so the three figures add up to more than 3. The space in "2/ 3" is
    // part of the expected text.
    QCOMPARE(labelText(summary, u"summaryCorrectCount"_s), u"1/3"_s);
    QCOMPARE(labelText(summary, u"summaryWrongCount"_s), u"2/ 3"_s);
    QCOMPARE(labelText(summary, u"summarySkippedCount"_s), u"2/3"_s);
    // Only the minutes are compared; the seconds are left open.
    QVERIFY(labelText(summary, u"summaryTimeTaken"_s).startsWith(u"Time taken: 00:"_s));

    named<QPushButton>(summary, u"showResultsButton"_s)->click();
    QTRY_VERIFY(qobject_cast<QuizResultScreen *>(topPage()));
    QCOMPARE(topPage()->findChildren<QWidget *>(u"resultQuestion"_s).size(), 3);
    QTest::keyClick(topPage(), Qt::Key_Escape);
    QTRY_COMPARE(topPage(), summary);

    // Back on the summary closes it and the quiz together.
    QPointer<QWidget> quizPage(page);
    QTest::keyClick(summary, Qt::Key_Escape);
    QTRY_VERIFY(!quizPage);
    QCOMPARE(m_fixture.navigator()->rootStack()->depth(), 1);
    // The controller goes with the quiz, so m_question must not be used after this point.
    QVERIFY(!Locator::instance().isRegistered<QuestionController>());
}

// The answer keeps the order in which options were ticked, not their order on the card, and
// unticking forgets the old place. Ticking 5 and 6, then unticking 5, leaves 6; ticking 5 again
// puts it last, giving 6, 5.
void TestQuizScreens::tickOrder()
{
    StartQuizPage *page = openPage(QuizSeeds::wholeQuiz);
    QVERIFY(page);
    // Question 2 has the options 5, 6, 7 and 8.
    m_question->questionSelect(1);
    QuestionCard *second = card(page, 1);
    clickOption(second, 0);
    clickOption(second, 1);
    clickOption(second, 0);
    QCOMPARE(second->selectedOptionIds(), (QList<qint64>{6}));
    clickOption(second, 0);
    QCOMPARE(second->selectedOptionIds(), (QList<qint64>{6, 5}));
    QTest::mouseClick(named<QPushButton>(second, u"continueButton"_s), Qt::LeftButton);
    QTRY_VERIFY(!m_fixture.backend().requests().isEmpty() &&
                m_fixture.lastRequestTo(u"/api/quiz-single-submit"_s));
    const Json sent = *json::parse(m_fixture.lastRequestTo(u"/api/quiz-single-submit"_s)->body);
    // The comparison is on the serialised text, so the order of the members counts as well as the
    // order inside "ans".
    QCOMPARE(QByteArray::fromStdString(sent.dump()),
             QByteArray(R"({"type":"M","assign_id":2,"quiz_test_id":)" + QByteArray::number(attemptId()) +
                        R"(,"ans":[6,5]})"));

    // Continue without a tick sends nothing and shows the amber notice at the bottom (once the
    // answer above is answered: a press while it is sent does nothing).
    QTRY_VERIFY(!m_question->isSingleSubmitLoading());
    // Without this the request for question 2 would still be on record, and the check below that
    // nothing was sent would fail.
    m_fixture.backend().clearRequests();
    QuestionCard *third = card(page, 2);
    m_question->questionSelect(2);
    QTest::mouseClick(named<QPushButton>(third, u"submitAnswerButton"_s), Qt::LeftButton);
    QTRY_COMPARE(m_fixture.noticeTitle(), u"Error"_s);
    QVERIFY(!m_fixture.lastRequestTo(u"/api/quiz-single-submit"_s));
}

void TestQuizScreens::reviewOnAndOff_data()
{
    QTest::addColumn<int>("record");
    QTest::addColumn<bool>("changeable");

    QTest::newRow("review allowed") << QuizSeeds::wholeQuiz << true;
    QTest::newRow("no review") << QuizSeeds::perQuestion << false;
}

// Option 1 is submitted and option 2 is clicked afterwards. Where review is allowed the click adds
// a second tick; where it is not, the answered card ignores it and one tick remains.
void TestQuizScreens::reviewOnAndOff()
{
    QFETCH(int, record);
    QFETCH(bool, changeable);

    StartQuizPage *page = openPage(record);
    QVERIFY(page);
    QuestionCard *first = card(page, 0);
    clickOption(first, 1);
    QTest::mouseClick(named<QPushButton>(first, u"continueButton"_s), Qt::LeftButton);
    QTRY_VERIFY(m_question->answered.at(0));
    clickOption(first, 2);
    QCOMPARE(first->selectedOptionIds().size(), changeable ? 2 : 1);
    // Without verdicts per answer, no icon shows.
    const bool verdicts = m_question->quiz().showResultEachSubmit == 1;
    // The verdict label exists either way; it is an empty "verdict" property that stands for no
    // icon.
    QCOMPARE(!first->findChildren<QLabel *>(u"optionVerdict"_s).first()->property("verdict").toString().isEmpty(),
             verdicts);
}

// In this quiz the question at index 2 takes a short answer and the one at index 3 a long one. An
// empty answer is stopped on the card with a message and no request; a filled one is sent as plain
// text and locks the field.
void TestQuizScreens::writtenAnswers()
{
    StartQuizPage *page = openPage(QuizSeeds::perQuestion);
    QVERIFY(page);
    QCOMPARE(labelText(page, u"quizTimeCaption"_s), u"Left for this section"_s);
    m_question->questionSelect(2);
    QuestionCard *shortCard = card(page, 2);
    auto *field = named<QPlainTextEdit>(shortCard, u"shortAnswerField"_s);
    QVERIFY(field);
    QTest::mouseClick(named<QPushButton>(shortCard, u"continueButton"_s), Qt::LeftButton);
    QVERIFY(named<QLabel>(shortCard, u"answerValidation"_s)->isVisible());
    QCOMPARE(named<QLabel>(shortCard, u"answerValidation"_s)->text(), u"Please type something"_s);
    QVERIFY(!m_fixture.lastRequestTo(u"/api/quiz-single-submit"_s));

    field->setFocus();
    QTest::keyClicks(field, u"A tuple cannot change."_s);
    QTest::mouseClick(named<QPushButton>(shortCard, u"continueButton"_s), Qt::LeftButton);
    QTRY_VERIFY(m_question->answered.at(2));
    QVERIFY(field->isReadOnly());
    const Json sent = *json::parse(m_fixture.lastRequestTo(u"/api/quiz-single-submit"_s)->body);
    QVERIFY(sent["ans"] == Json("A tuple cannot change."));
    QVERIFY(sent["type"] == Json("S"));
    // The next (long) question shows at once with a fresh countdown.
    QTRY_COMPARE(page->pager()->currentIndex(), 3);
    QVERIFY(named<QPlainTextEdit>(card(page, 3), u"longAnswerField"_s));
    // Each question here has its own 120 seconds. The fake clock has not moved in this case, so a
    // countdown that has just started must show the full amount.
    QCOMPARE(m_question->animation(), 120);
}

void TestQuizScreens::leaveCounting_data()
{
    QTest::addColumn<int>("record");
    QTest::addColumn<int>("limit");

    // The second row's quiz sets no limit, and the expected value is the default of 5.
    QTest::newRow("limit 2") << QuizSeeds::perQuestion << 2;
    QTest::newRow("no limit set: 5") << QuizSeeds::shuffled << 5;
}

// Every leave below the limit brings a warning, and the leave that reaches it submits the quiz.
// With a limit of 2 the loop runs once and the second leave submits; with 5 there are four
// warnings first.
void TestQuizScreens::leaveCounting()
{
    QFETCH(int, record);
    QFETCH(int, limit);

    StartQuizPage *page = openPage(record);
    QVERIFY(page);
    LeaveWatcher *watcher = page->leaveWatcher();

    // Coming back without having left warns of nothing.
    watcher->applicationStateChanged(Qt::ApplicationActive);
    // There is no signal for a dialog that does not come, so the test waits a short real time
    // before looking.
    QTest::qWait(50);
    QVERIFY(!named(&m_fixture.window(), u"quizWarningDialog"_s));

    for (int leave = 1; leave < limit; ++leave) {
        // Minimising and another application's window both count once per leave.
        if (leave % 2) {
            // Minimising a window usually takes the application out of focus too, so both signals
            // arrive for one leave. They are nested here and must raise the count by one, not two.
            watcher->windowStateChanged(Qt::WindowMinimized);
            watcher->applicationStateChanged(Qt::ApplicationInactive);
            watcher->applicationStateChanged(Qt::ApplicationActive);
            watcher->windowStateChanged(Qt::WindowNoState);
        } else {
            watcher->applicationStateChanged(Qt::ApplicationInactive);
            watcher->applicationStateChanged(Qt::ApplicationActive);
        }
        QTRY_VERIFY(named(&m_fixture.window(), u"quizWarningDialog"_s));
        // The trailing space belongs to the expected text.
        QCOMPARE(labelText(&m_fixture.window(), u"quizWarningText"_s),
                 u"You have been out of Quiz %1 times "_s.arg(leave));
        QCOMPARE(page->pauseCount(), leave);
        // The warning closes itself.
        m_waits.advance(StartQuizPage::warningTime - 1ms);
        QVERIFY(named(&m_fixture.window(), u"quizWarningDialog"_s));
        m_waits.advance(1ms);
        QTRY_VERIFY(!named(&m_fixture.window(), u"quizWarningDialog"_s));
        QVERIFY(!m_fixture.lastRequestTo(u"/api/quiz-final-submit"_s));
    }

    watcher->applicationStateChanged(Qt::ApplicationInactive);
    watcher->applicationStateChanged(Qt::ApplicationActive);
    QTRY_VERIFY(named(&m_fixture.window(), u"quizWarningDialog"_s));
    QVERIFY(m_fixture.lastRequestTo(u"/api/quiz-final-submit"_s));
    // The summary is looked up by its place, above the blank page and the quiz, because the
    // warning is on show at the same moment.
    QVERIFY(qobject_cast<MyQuizResultSummary *>(m_fixture.navigator()->rootStack()->at(2)));
    QCOMPARE(labelText(&m_fixture.window(), u"quizWarningText"_s),
             u"You have been out of Quiz %1 times , Your answer has been submitted."_s.arg(limit));
}

// Once the final submission has gone through, the quiz page still exists beneath the summary. Its
// watcher still receives window changes and must neither count them, warn, nor submit a second
// time.
void TestQuizScreens::leavingUnderTheSummaryCountsNothing()
{
    StartQuizPage *page = openPage(QuizSeeds::wholeQuiz);
    QVERIFY(page);
    QCoro::waitFor(m_question->finalSubmit());
    QTRY_VERIFY(qobject_cast<MyQuizResultSummary *>(topPage()));
    m_fixture.backend().clearRequests();
    page->leaveWatcher()->windowStateChanged(Qt::WindowMinimized);
    page->leaveWatcher()->windowStateChanged(Qt::WindowNoState);
    QTest::qWait(200);
    QCOMPARE(page->pauseCount(), 0);
    QVERIFY(m_fixture.backend().requests().isEmpty());
    // The blank page, the quiz and a single summary; a second submission could have put another
    // page on top.
    QCOMPARE(m_fixture.navigator()->rootStack()->depth(), 3);
    QVERIFY(!named(&m_fixture.window(), u"quizWarningDialog"_s));
}

// A server error on the final submission must not cost the student the attempt: the page stays on
// top with its questions, and the processing state ends so that another try is possible.
void TestQuizScreens::refusedFinalSubmissionKeepsThePage()
{
    StartQuizPage *page = openPage(QuizSeeds::wholeQuiz);
    QVERIFY(page);
    m_fixture.backend().overrideRoute({.method = "POST", .path = u"/api/quiz-final-submit"_s, .status = 500});
    page->_showQuizEndDialog();
    named<QPushButton>(&m_fixture.window(), u"leaveQuizYes"_s)->click();
    QTRY_COMPARE(m_fixture.noticeTitle(), u"Error"_s);
    // The notice can show before the controller has finished, so the state is awaited before the
    // page is judged.
    QTRY_VERIFY(!m_question->isResultProcessing());
    QCOMPARE(topPage(), page);
    QVERIFY(named(page, u"questionPager"_s)->isVisible());

    // The leave dialog now offers to try again or to leave; leaving is never refused.
    m_fixture.notices()->close();
    QTest::keyClick(page, Qt::Key_Escape);
    QTRY_VERIFY(named<QPushButton>(&m_fixture.window(), u"leaveQuizRetry"_s));
    shot(u"quiz_leave_after_refusal"_s);
    QPointer<QWidget> quizPage(page);
    named<QPushButton>(&m_fixture.window(), u"leaveQuizLeave"_s)->click();
    QTRY_VERIFY(!quizPage);
    QCOMPARE(m_fixture.navigator()->rootStack()->depth(), 1);
}

// An empty "counts" means that the result is not published and the summary must show its waiting
// state. Durations are decimal minutes given as text: "1.5" is 01:30, and "25.25" is 25 minutes
// and a quarter, or 25:15.
void TestQuizScreens::summaryCounts_data()
{
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QString>("time");

    QTest::newRow("one wrong") << QByteArray(R"({"data":{"publish":1,"duration":"1.5","questions":[
        {"isSubmit":true,"isWrong":false},{"isSubmit":true,"isWrong":true},{"isSubmit":true,"isWrong":false}]}})")
                               << u"2/3 1/ 3 0/3"_s << u"01:30"_s;
    // The unsubmitted question counts as wrong and as skipped, so 2 right, 1 wrong and 1 skipped
    // come from three questions.
    QTest::newRow("one skipped") << QByteArray(R"({"data":{"publish":1,"duration":"25.25","questions":[
        {"isSubmit":true,"isWrong":false},{"isSubmit":false,"isWrong":true},{"isSubmit":true,"isWrong":false}]}})")
                                 << u"2/3 1/ 3 1/3"_s << u"25:15"_s;
    // The two defaults differ. A question without "isWrong" counts as wrong, but one without
    // "isSubmit" does not count as skipped, which gives 1 right, 1 wrong and 0 skipped. A duration
    // that is no number reads as zero.
    QTest::newRow("correctness absent is wrong")
        << QByteArray(R"({"data":{"publish":1,"duration":"x","questions":[{"isSubmit":true},{"isWrong":false}]}})")
        << u"1/2 1/ 2 0/2"_s << u"00:00"_s;
    QTest::newRow("negative duration") << QByteArray(R"({"data":{"publish":1,"duration":"-1","questions":[]}})")
                                       << u"0/0 0/ 0 0/0"_s << u"Invalid Value"_s;
    QTest::newRow("publish 0") << QByteArray(R"({"data":{"publish":0,"duration":"2"}})") << QString() << u"02:00"_s;
    QTest::newRow("publish absent") << QByteArray(R"({"data":{"duration":"2"}})") << QString() << u"02:00"_s;
    // Only the number 1 publishes a result; the text "1" leaves it waiting like 0 or an absent
    // member.
    QTest::newRow("publish as text") << QByteArray(R"({"data":{"publish":"1"}})") << QString() << u"00:00"_s;
    QTest::newRow("no data") << QByteArray(R"({"success":false})") << QString() << u"00:00"_s;
}

void TestQuizScreens::summaryCounts()
{
    QFETCH(QByteArray, result);
    QFETCH(QString, counts);
    QFETCH(QString, time);

    // The result is set before the summary is built, since the summary reads it from the
    // controller.
    m_question->quizResult.set(resultOf(result.constData()));
    auto *summary = new MyQuizResultSummary;
    m_fixture.navigator()->push(summary);
    QCOMPARE(labelText(summary, u"summaryTimeTaken"_s), u"Time taken: %1 minute(s)"_s.arg(time));
    if (counts.isEmpty()) {
        QVERIFY(named(summary, u"summaryWaiting"_s));
        // The button must not exist at all here; a hidden one would still be found and fail the
        // check.
        QVERIFY(!named(summary, u"showResultsButton"_s));
        return;
    }
    QCOMPARE(QStringList({labelText(summary, u"summaryCorrectCount"_s), labelText(summary, u"summaryWrongCount"_s),
                          labelText(summary, u"summarySkippedCount"_s)})
                 .join(u' '),
             counts);
    QVERIFY(named(summary, u"showResultsButton"_s));
}

// One result holds the awkward shapes together: a skipped question, one without a type, a written
// one with null texts, and one without "isWrong". The same screen then gets a second result.
void TestQuizScreens::resultScreenVariants()
{
    m_question->quizResult.set(resultOf(R"({"data":{"questions":[
        {"qus":"<p>Pick two</p>","type":"M","isSubmit":false,"isWrong":true,
         "option":[{"title":"a","right":true},{"title":"b","right":false}]},
        {"qus":"<p>Pick one</p>","isSubmit":true,"isWrong":false,"option":[{"title":"c","right":true}]},
        {"qus":null,"type":"S","isSubmit":true,"isWrong":false,"answer":null},
        {"qus":"<p>Explain</p>","type":"L","isSubmit":true,"answer":"<p>Because</p>"}]}})"));
    auto *screen = new QuizResultScreen;
    m_fixture.navigator()->push(screen);
    // No duration: no time line.
    QVERIFY(!named(screen, u"resultTimeTaken"_s));
    const QList<QWidget *> entries = screen->findChildren<QWidget *>(u"resultQuestion"_s);
    QCOMPARE(entries.size(), 4);
    QStringList numbers;
    for (QWidget *entry : entries)
        numbers << labelText(entry, u"resultNumber"_s);
    QCOMPARE(numbers, (QStringList{u"1) "_s, u"2) "_s, u"3) "_s, u"4) "_s}));
    // A skipped question shows the right option and no verdict.
    QCOMPARE(entries[0]->findChildren<QLabel *>(u"resultOptionRight"_s).size(), 1);
    // Option b was never chosen and still carries the wrong mark, so the marks show which options
    // are right, not what the student picked.
    QCOMPARE(entries[0]->findChildren<QLabel *>(u"resultOptionWrong"_s).size(), 1);
    QVERIFY(named(entries[0], u"resultVerdictSkipped"_s));
    // No type reads as multiple choice.
    QVERIFY(named(entries[1], u"resultVerdictCorrect"_s));
    // Written answers: "_" for a missing text, no verdict picture.
    QCOMPARE(named<QTextBrowser>(entries[2], u"resultAnswer"_s)->toPlainText(), u"_"_s);
    QCOMPARE(named<QTextBrowser>(entries[2], u"resultQuestionText"_s)->toPlainText(), u"_"_s);
    QVERIFY(!entries[3]->findChild<QLabel *>(u"resultVerdictWrong"_s));
    QCOMPARE(named<QTextBrowser>(entries[3], u"resultAnswer"_s)->toPlainText(), u"Because"_s);

    // The screen is already open and must follow the new result by itself. 3.25 minutes is 3
    // minutes and 15 seconds.
    m_question->quizResult.set(resultOf(R"({"data":{"duration":"3.25","questions":[]}})"));
    QCOMPARE(labelText(screen, u"resultTimeTaken"_s), u"Time taken: 03:15 minute(s)"_s);
}

// Drives the same attempt through the automation socket, naming widgets as an outside client
// would. The fake clocks still apply, so the test itself moves time for the placeholder and for
// the third question.
void TestQuizScreens::drivenFromTheAutomationHook()
{
    QTemporaryDir dir;
    const QString socket = dir.filePath(u"automation.sock"_s);
    // The variable has to be set before the hook starts, because that call reads it to decide
    // whether to listen and where.
    qputenv(automation::socketVariable, socket.toUtf8());
    QVERIFY(automation::startIfRequested());
    AutomationClient hook;
    QVERIFY(hook.connectTo(socket, 5000));

    // Opening the quiz screen without an id must be refused, as there is no quiz to show.
    QVERIFY(!hook.call({{u"cmd"_s, u"open"_s}, {u"screen"_s, u"quiz"_s}}).value(u"ok"_s).toBool());
    QVERIFY(hook.call({{u"cmd"_s, u"open"_s}, {u"screen"_s, u"quiz"_s}, {u"id"_s, QuizSeeds::perQuestion}})
                .value(u"ok"_s)
                .toBool());
    QTRY_VERIFY(qobject_cast<StartQuizPage *>(topPage()));
    m_waits.advance(StartQuizPage::placeholderTime);
    QVERIFY(hook.wait(u"questionCounter"_s).value(u"ok"_s).toBool());
    QCOMPARE(hook.text(u"questionCounter"_s), u"Question 1/4"_s);

    // Answer the first question, skip the second, jump back to it, and let the third's time run out.
    QVERIFY(hook.click(u"optionRow"_s).value(u"ok"_s).toBool());
    QVERIFY(hook.click(u"continueButton"_s).value(u"ok"_s).toBool());
    QTRY_COMPARE(hook.text(u"questionCounter"_s), u"Question 2/4"_s);
    QVERIFY(hook.click(u"skipQuestionButton"_s).value(u"ok"_s).toBool());
    QTRY_COMPARE(hook.text(u"questionCounter"_s), u"Question 3/4"_s);
    QVERIFY(hook.click(u"questionCircle2"_s).value(u"ok"_s).toBool());
    QTRY_COMPARE(hook.text(u"questionCounter"_s), u"Question 2/4"_s);
    QVERIFY(hook.click(u"skipQuestionButton"_s).value(u"ok"_s).toBool());
    QTRY_COMPARE(hook.text(u"questionCounter"_s), u"Question 3/4"_s);
    // This quiz gives each question 120 seconds, so 120000 ms uses up the third question's time
    // and the page must move on unprompted.
    advance(120 * 1000);
    QTRY_COMPARE(hook.text(u"questionCounter"_s), u"Question 4/4"_s);

    // Leave with a final submission, then read the summary and the results.
    QVERIFY(hook.back().value(u"ok"_s).toBool());
    QVERIFY(hook.wait(u"leaveQuizYes"_s).value(u"ok"_s).toBool());
    QVERIFY(hook.click(u"leaveQuizYes"_s).value(u"ok"_s).toBool());
    QVERIFY(hook.wait(u"myQuizResultSummary"_s).value(u"ok"_s).toBool());
    QVERIFY(hook.exists(u"summaryWaiting"_s) || hook.exists(u"showResultsButton"_s));
    // Neither skipping a question nor running out of time marks it as answered.
    QCOMPARE(m_question->answered.value(), (QList<bool>{true, false, false, false}));
    // The final submission lists the types of all four questions in order, including the three
    // left without an answer.
    QCOMPARE(QByteArray::fromStdString((*json::parse(m_fixture.lastRequestTo(u"/api/quiz-final-submit"_s)->body))["type"].dump()),
             QByteArray(R"(["M","M","S","L"])"));
    QVERIFY(hook.back().value(u"ok"_s).toBool());
    QVERIFY(hook.waitHidden(u"myQuizResultSummary"_s));
    QVERIFY(!hook.exists(u"startQuizPage"_s));
}

// Tab from nowhere starts at the page's first control and stops only on controls, each of
// which shows that it holds the focus; containers and the question's text are no stops.
void TestQuizScreens::tabStopsAreTheControls()
{
    StartQuizPage *page = openPage(QuizSeeds::perQuestion);
    QVERIFY(page);
    m_fixture.settle();
    // Focus left on a control after opening would make the walk start in the middle.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    QStringList stops;
    for (int presses = 0; presses < 12; ++presses) {
        QWidget *from = QApplication::focusWidget();
        // With nothing focused the key goes to the window; after that it goes to whichever widget
        // holds the focus.
        QTest::keyClick(from ? from : &m_fixture.window(), Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused && page->isAncestorOf(focused));
        // Dropping the trailing number turns questionCircle1, questionCircle2 and so on into one
        // name, so the list below does not depend on how many questions there are.
        stops << focused->objectName().remove(QRegularExpression(u"\\d+$"_s));
    }
    QCOMPARE(stops.first(), u"quizBackButton"_s);
    // Keeps the first occurrence of each name, so the comparison checks the order in which the
    // kinds of control are first reached, even if the walk goes round again.
    stops.removeDuplicates();
    QCOMPARE(stops, (QStringList{u"quizBackButton"_s, u"questionCircle"_s, u"optionRow"_s, u"continueButton"_s,
                                 u"skipQuestionButton"_s}));
}

// The countdown's caption follows a new map at once, not at the next second it shows.
void TestQuizScreens::captionFollowsANewMap()
{
    StartQuizPage *page = openPage(QuizSeeds::wholeQuiz);
    QVERIFY(page);
    QCOMPARE(labelText(page, u"quizTimeCaption"_s), u"Left for the quiz"_s);
    i18n::map().set({{u"Left for the quiz"_s, u"متبقي للاختبار"_s}});
    // No advance() comes in between, so only the new map can have changed the text.
    QCOMPARE(labelText(page, u"quizTimeCaption"_s), u"متبقي للاختبار"_s);
}

// The leave dialog's title reads in both themes: black on the light dialog, light on the dark
// grey one.
void TestQuizScreens::dialogTitlesRead_data()
{
    support::lightAndDarkRows();
}

void TestQuizScreens::dialogTitlesRead()
{
    QFETCH(ThemeMode, mode);
    // The theme is applied before the page opens, so that the page and the dialog are built under
    // it.
    Themes::apply(mode);
    StartQuizPage *page = openPage(QuizSeeds::wholeQuiz);
    QVERIFY(page);
    page->_showQuizEndDialog();
    QTRY_VERIFY(named(&m_fixture.window(), u"leaveQuizDialog"_s));
    auto *title = named<QLabel>(named(&m_fixture.window(), u"leaveQuizDialog"_s), u"customAlertDialogTitle"_s);
    QVERIFY(title);
    const double contrast = support::Ink(title).contrast();
    // 4.5 is the lowest contrast accepted, and a failure prints the measured value.
    QVERIFY2(contrast >= 4.5, qPrintable(u"contrast %1"_s.arg(contrast)));
}

void TestQuizScreens::settledQuestionLaysNothingOut()
{
    // A question with its HTML text waiting for an answer costs nothing while nothing changes.
    StartQuizPage *page = openPage(QuizSeeds::wholeQuiz);
    QVERIFY(page);
    // Without an HTML question on the page, a count of zero would prove nothing about it.
    QVERIFY(page->findChild<HtmlView *>(u"questionText"_s));
    // Layout work left over from opening has to finish first, or it would be counted as caused by
    // the idle page.
    QVERIFY(support::settleLayouts(&m_fixture.window()));
    QCOMPARE(support::layoutPassesOver(&m_fixture.window()), 0);
}

void TestQuizScreens::questionStripShowsTheCurrentQuestion_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<bool>("builtWhileShown");
    QTest::newRow("English") << Qt::LeftToRight << false;
    QTest::newRow("Arabic") << Qt::RightToLeft << false;
    QTest::newRow("Arabic, built into a shown window") << Qt::RightToLeft << true;
}

// A strip narrower than its circles keeps the current question's circle in view: when it
// opens, after a move, after Tab and after the window narrows, in both reading directions.
void TestQuizScreens::questionStripShowsTheCurrentQuestion()
{
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(bool, builtWhileShown);
    // The strip below is built on its own, but it follows the question controller, which needs an
    // open quiz to have questions and a current one.
    QVERIFY(openPage(QuizSeeds::wholeQuiz));
    QWidget holder;
    holder.setLayoutDirection(direction);
    holder.resize(110, 80);
    auto *column = new QVBoxLayout(&holder);
    column->setContentsMargins(0, 0, 0, 0);
    // In this row the strip joins a window that is already on screen, so its first layout comes
    // later than when the window is shown with the strip inside.
    if (builtWhileShown) {
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));
    }
    auto *strip = new QuestionSelectorWidget;
    column->addWidget(strip);
    holder.show();
    holder.activateWindow();
    // Tab moves the focus only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(&holder));
    QWidget *viewport = strip->findChild<QScrollArea *>()->viewport();
    // Gives an empty string when the circle lies wholly inside the view, and its position
    // otherwise, so a failed comparison prints the geometry. Events run first so that pending
    // layout and scrolling are done. QRect::right() is left + width - 1: in a view 110 wide, a
    // circle 40 wide at 70 ends at 109 and passes.
    const auto shown = [&](int index) {
        QCoreApplication::processEvents();
        QuestionCircle *circle = strip->circle(index);
        const QRect place(circle->mapTo(viewport, QPoint()), circle->size());
        return place.left() >= 0 && place.right() < viewport->width() ? QString() : u"circle %1 at %2..%3, the view 0..%4"_s.arg(index + 1)
                                                                  .arg(place.left()).arg(place.right()).arg(viewport->width());
    };
    QCOMPARE(shown(0), QString());
    m_question->questionSelect(2);
    QCOMPARE(shown(2), QString());
    m_question->questionSelect(0);
    QCOMPARE(shown(0), QString());
    // The current question stays the first one throughout the two Tabs, so it is the focus alone
    // that must bring the third circle into view.
    strip->circle(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(strip->circle(0), Qt::Key_Tab);
    QTest::keyClick(strip->circle(1), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), strip->circle(2));
    QCOMPARE(shown(2), QString());
    m_question->questionSelect(1);
    // Narrowing the window after the move checks that the strip scrolls again on a resize and not
    // just on a change of question.
    holder.resize(70, 80);
    QCOMPARE(shown(1), QString());
}

void TestQuizScreens::screenshots()
{
    if (qEnvironmentVariableIsEmpty("SHELL_SCREENSHOTS"))
        QSKIP("SHELL_SCREENSHOTS names no folder");
    const struct {
        QString name;
        ThemeMode theme;
        bool arabic;
    } variants[] = {{u"light"_s, ThemeMode::Light, false}, {u"dark"_s, ThemeMode::Dark, false},
                    {u"arabic"_s, ThemeMode::Light, true}};
    for (const auto &variant : variants) {
        // The test framework calls init() and cleanup() once per case, so each variant calls them
        // itself to start from a clean stack, theme and language.
        init();
        Themes::apply(variant.theme);
        if (variant.arabic) {
            m_fixture.serveLanguage("ar", R"json({"Question":"سؤال","minute(s)":"دقيقة",
                "Left for this section":"متبقي لهذا القسم","Left for the quiz":"متبقي للاختبار",
                "Continue":"متابعة","Skip Question":"تخطي السؤال","Submit":"إرسال",
                "Time taken":"الوقت المستغرق","Correct":"صحيح","Wrong":"خطأ","Skipped":"متروك",
                "Show Results":"عرض النتائج","Answer":"الإجابة",
                "Congratulations! You’ve completed Quiz Test":"تهانينا! لقد أكملت الاختبار",
                "Do you want to leave the Quiz?":"هل تريد مغادرة الاختبار؟"})json");
            // The map arrives through the controller's own request, so the page must not open
            // before the load has finished.
            QVERIFY(awaitTask(app_config::stctrl()->getLanguage()));
            QCOMPARE(i18n::uiLocale().value(), u"ar"_s);
        }
        StartQuizPage *page = openPage(QuizSeeds::perQuestion);
        QVERIFY(page);
        clickOption(card(page, 0), 1);
        shot(u"quiz_%1_multiple_choice"_s.arg(variant.name));
        m_question->questionSelect(2);
        QTest::keyClicks(named<QPlainTextEdit>(card(page, 2), u"shortAnswerField"_s), u"A tuple is fixed."_s);
        shot(u"quiz_%1_short"_s.arg(variant.name));
        m_question->questionSelect(3);
        shot(u"quiz_%1_long"_s.arg(variant.name));
        page->_showQuizEndDialog();
        shot(u"quiz_%1_leave_dialog"_s.arg(variant.name));
        // Sent to whatever is on top, this closes the leave dialog before the warning is brought
        // up.
        QTest::keyClick(topPage(), Qt::Key_Escape);
        // This quiz has a limit of 2 leaves, so a single one gives the warning picture without
        // submitting the attempt.
        page->leaveWatcher()->applicationStateChanged(Qt::ApplicationInactive);
        page->leaveWatcher()->applicationStateChanged(Qt::ApplicationActive);
        QTRY_VERIFY(named(&m_fixture.window(), u"quizWarningDialog"_s));
        shot(u"quiz_%1_warning"_s.arg(variant.name));
        m_waits.advance(StartQuizPage::warningTime);
        QTRY_VERIFY(!named(&m_fixture.window(), u"quizWarningDialog"_s));
        m_fixture.navigator()->pop();
        m_fixture.settle();

        // The first quiz has been popped and settled by now, so openPage() can pick up the
        // controller of the second.
        page = openPage(QuizSeeds::wholeQuiz);
        QVERIFY(page);
        clickOption(card(page, 0), 0);
        QTest::mouseClick(named<QPushButton>(card(page, 0), u"continueButton"_s), Qt::LeftButton);
        // The verdicts come with the server's answer, so the picture has to wait for it.
        QTRY_VERIFY(m_question->answered.at(0));
        shot(u"quiz_%1_verdicts"_s.arg(variant.name));
        QCoro::waitFor(m_question->finalSubmit());
        QTRY_VERIFY(qobject_cast<MyQuizResultSummary *>(topPage()));
        shot(u"quiz_%1_summary"_s.arg(variant.name));
        named<QPushButton>(topPage(), u"showResultsButton"_s)->click();
        shot(u"quiz_%1_results"_s.arg(variant.name));
        cleanup();
    }
}

QTEST_MAIN(TestQuizScreens)
#include "test_quiz_screens.moc"
