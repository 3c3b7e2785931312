// An attempt at a quiz against the fake backend, on a clock moved by the test.

#include "quiz_fixture.h"

using namespace Qt::StringLiterals;

// Runs attempts at seeded quizzes through QuestionController, which counts down, moves between
// questions, sends answers and submits the attempt. A test first calls startAttempt to load and
// start a quiz, then hands that quiz to startController, and after that drives time with advance.
// Requests really run through the event loop while the countdown follows the fake clock, so a test
// can end a countdown in the middle of a request. Results are read back from the controller's
// state, its summaryRequested signal and the requests the backend recorded.
class TestQuestionController : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fixture.start(); }
    // The order matters: the sign-in comes before the QuizController because its first list load
    // starts with it, and settle lets that load finish. Clearing the requests last keeps this
    // setup traffic out of the path lists the tests compare.
    void init()
    {
        m_fixture.reset();
        m_fixture.signIn();
        obtainController<QuizController>();
        m_fixture.settle();
        m_clock = std::make_shared<FakeClock>();
        m_question = questionControllerOn(m_clock);
        m_fixture.backend().clearRequests();
    }
    // Lets work still in flight finish before the next init resets the fixture under it.
    void cleanup() { m_fixture.settle(); }

    void wholeQuizCountdownEndsInTheSummary();
    void perQuestionChain();
    void aStoppedRunNeverFires();
    void verdictPause();
    void countdownEndWhileSending_data();
    void countdownEndWhileSending();
    void seededShuffle();
    void refusedFinalSubmission();
    void signedOutDuringAnAttemptSendsNothing();
    void quizzesThatCannotRun();
    void timeTexts_data();
    void timeTexts();

private:
    // Moving the clock alone does nothing; the controller notices the new time in tick. However
    // long the jump, there is one tick, so a jump past the end gives one end of the countdown to
    // handle.
    void advance(qint64 ms)
    {
        m_clock->now += ms;
        m_question->tick();
    }
    // The body of the latest final submission, compared as raw bytes, so key order and spacing
    // count too.
    QByteArray finalBody() const { return m_fixture.lastJsonBodyTo(u"/api/quiz-final-submit"_s); }

    ControllerFixture m_fixture;
    // Shared with the controller through setClock, and replaced in init, so a test starts with a
    // clock no earlier test has moved.
    std::shared_ptr<FakeClock> m_clock;
    // Not owned here: obtainController hands it out, and init fetches it again before each test.
    QuestionController *m_question = nullptr;
};

void TestQuestionController::wholeQuizCountdownEndsInTheSummary()
{
    const std::shared_ptr<Quiz> quiz = startAttempt(QuizSeeds::wholeQuiz);
    QVERIFY(quiz);
    // startAttempt loaded these attempts before it started the new one, so this is the count
    // without the running attempt.
    const qsizetype earlierAttempts = obtainController<QuizController>()->myQuizResults().data->size();
    // The spy has to exist before the countdown can end, or it would miss the signal.
    QSignalSpy summary(m_question, &QuestionController::summaryRequested);
    QVERIFY(m_question->startController(quiz));
    QCOMPARE(m_question->animation(), 600);
    QCOMPARE(m_question->questionNumber(), 1);
    QVERIFY(!m_question->isLastQuestion());
    // After 16 ms 599.984 seconds are left, and the display rounds down to 599. A further 1000 ms
    // leaves 598.984, shown as 598.
    advance(16);
    QCOMPARE(m_question->animation(), 599);

    // Moves do not touch a whole-quiz countdown.
    m_question->questionSelect(2);
    QVERIFY(m_question->isLastQuestion());
    advance(1000);
    QCOMPARE(m_question->animation(), 598);

    // The total is now 601016 ms, which is 1016 ms past the end. The display stops at 0 instead of
    // going negative.
    advance(600 * 1000);
    QCOMPARE(m_question->animation(), 0);
    // The end was noticed inside tick, but the submission and the reloads after it are
    // asynchronous, so the signal has to be waited for.
    QTRY_COMPARE(summary.size(), 1);
    QVERIFY(!m_question->isResultProcessing());
    const qint64 id = attemptId();
    QCOMPARE(finalBody(), QByteArray(R"({"quiz_test_id":)" + QByteArray::number(id) + R"(,"type":["M","M","M"]})"));
    const QStringList paths = m_fixture.requestedPaths();
    const qsizetype submitted = paths.indexOf(u"/api/quiz-final-submit"_s);
    QVERIFY(submitted >= 0);
    // Cutting the list at the submission drops the requests that loaded and started the quiz. What
    // remains must match exactly: the submission, its preview, then the details and the attempts
    // again.
    QCOMPARE(paths.mid(submitted), (QStringList{u"/api/quiz-final-submit"_s,
                                                u"/api/quiz-result-preview/%1"_s.arg(id),
                                                u"/api/get-quiz-details/21"_s, u"/api/quiz-result/21/1"_s}));
    QVERIFY(m_question->quizResult().data);
    QCOMPARE(m_question->quizResult().data->questions->size(), 3);
    // The reloaded attempts include this one.
    QCOMPARE(obtainController<QuizController>()->myQuizResults().data->size(), earlierAttempts + 1);

    // Nothing fires twice.
    advance(60 * 1000);
    // Gives a second submission, had one been started, time to reach the backend before the counts
    // are checked.
    m_fixture.settle();
    QCOMPARE(summary.size(), 1);
    QCOMPARE(m_fixture.requestedPaths().count(u"/api/quiz-final-submit"_s), 1);
}

void TestQuestionController::perQuestionChain()
{
    const std::shared_ptr<Quiz> quiz = startAttempt(QuizSeeds::perQuestion);
    QVERIFY(quiz);
    QSignalSpy summary(m_question, &QuestionController::summaryRequested);
    QVERIFY(m_question->startController(quiz));
    QCOMPARE(m_question->animation(), 120);
    QCOMPARE(m_question->questions.size(), 4);

    // Selection and paging count from 0, while questionNumber counts from 1: index 1 is question
    // 2.
    m_question->questionSelect(1);
    advance(30 * 1000);
    QCOMPARE(m_question->animation(), 89);
    // skipPress takes the index of the question being left, so leaving index 1 shows question 3 on
    // page 2.
    QCoro::waitFor(m_question->skipPress(1));
    // No verdicts in this quiz: the next question shows at once, with a full countdown.
    QCOMPARE(m_question->questionNumber(), 3);
    QCOMPARE(m_question->pageController->page(), 2);
    QVERIFY(m_question->checkSelected(2));
    QCOMPARE(m_question->animation(), 120);
    // Passing a question over is not answering it, so the flags stay false.
    QCOMPARE(m_question->answered.value(), (QList<bool>{false, false, false, false}));

    // The countdown's end moves on from the question shown.
    advance(120 * 1000);
    QCOMPARE(m_question->questionNumber(), 4);
    QVERIFY(m_question->isLastQuestion());
    QCOMPARE(m_question->animation(), 120);
    QCOMPARE(summary.size(), 0);

    // On the last question the end submits the attempt.
    advance(120 * 1000);
    // Three ends or skips lead here: question 2 was skipped, question 3 ran out and now question 4
    // has too. The body still lists four types, although nothing was answered.
    QTRY_COMPARE(summary.size(), 1);
    QCOMPARE(finalBody(), QByteArray(R"({"quiz_test_id":)" + QByteArray::number(attemptId()) +
                                     R"(,"type":["M","M","S","L"]})"));
}

// Tests CountdownController on its own, without a QuestionController. The two callbacks add 1 and
// 10, so the total tells which one ran.
void TestQuestionController::aStoppedRunNeverFires()
{
    int ends = 0;
    CountdownController countdown(m_clock.get());
    countdown.start(1000, [&] { ++ends; });
    m_clock->now += 500;
    // Restarting at 500 ms gives the full 1000 ms again, so the end moves from 1000 to 1500. At
    // 1499 poll still returns false, and at 1500 it runs the new callback. A total of 11 would
    // mean the replaced callback had run as well.
    countdown.restart([&] { ends += 10; });
    m_clock->now += 999;
    QVERIFY(!countdown.poll());
    m_clock->now += 1;
    QVERIFY(countdown.poll());
    QCOMPARE(ends, 10);

    countdown.start(1000, [&] { ++ends; });
    // A stopped countdown forgets its callback's turn: 5000 ms later poll still returns false, and
    // no seconds are left to show.
    countdown.stop();
    m_clock->now += 5000;
    QVERIFY(!countdown.poll());
    QCOMPARE(ends, 10);
    QCOMPARE(countdown.secondsLeft(), 0);
}

void TestQuestionController::verdictPause()
{
    const std::shared_ptr<Quiz> quiz = startAttempt(QuizSeeds::wholeQuiz);
    QVERIFY(quiz && m_question->startController(quiz));
    // The question is named twice: assign_id in the body is for the backend, while the second
    // argument of singleSubmit is the position whose answered flag changes.
    Json body{{"type", "M"}, {"assign_id", 1}, {"quiz_test_id", attemptId()}, {"ans", Json::array({1})}};
    QVERIFY(awaitTask(m_question->singleSubmit(body, 0)));
    QCOMPARE(m_question->answered.value(), (QList<bool>{true, false, false}));
    // This quiz has verdicts on, so the move splits in two: the selection goes to index 1 at once,
    // while page and question number wait for the pause to end.
    QCoro::waitFor(m_question->skipPress(0));

    // The verdict stays for 3 seconds while the next question is already the current one.
    QVERIFY(m_question->checkSelected(1));
    QCOMPARE(m_question->questionNumber(), 1);
    QCOMPARE(m_question->pageController->page(), 0);
    // A second move during the pause would pass a question over unseen.
    QCoro::waitFor(m_question->skipPress(0));
    // The pause runs on the fake clock as well. The ignored second skip neither lengthens it nor
    // adds a move: page 0 holds at 2999 ms and page 1 appears at 3000.
    advance(2999);
    QCOMPARE(m_question->pageController->page(), 0);
    advance(1);
    QCOMPARE(m_question->pageController->page(), 1);
    QCOMPARE(m_question->questionNumber(), 2);

    // A refused second answer clears the flag.
    m_fixture.backend().overrideRoute({.method = "POST", .path = u"/api/quiz-single-submit"_s, .status = 500});
    QVERIFY(!awaitTask(m_question->singleSubmit(body, 0)));
    QCOMPARE(m_question->answered.value(), (QList<bool>{false, false, false}));
    QVERIFY(!m_question->isSingleSubmitLoading());
}

// Three outcomes of an answer that is still on its way when the countdown ends. Each must end on
// question 2, since question 3 would mean that both the answer and the countdown had moved on.
void TestQuestionController::countdownEndWhileSending_data()
{
    QTest::addColumn<bool>("showResults");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("shownAfter");

    // The accepted answer's own move is the only move.
    QTest::newRow("accepted") << false << 200 << 2;
    QTest::newRow("accepted, verdict pause") << true << 200 << 2;
    // The refused answer leaves the question; the ended countdown moves on once.
    QTest::newRow("refused") << false << 500 << 2;
}

void TestQuestionController::countdownEndWhileSending()
{
    QFETCH(bool, showResults);
    QFETCH(int, status);
    QFETCH(int, shownAfter);

    const std::shared_ptr<Quiz> quiz = startAttempt(QuizSeeds::perQuestion);
    QVERIFY(quiz);
    // Changed on the loaded quiz before startController, so one seeded quiz serves both with and
    // without the verdict pause.
    quiz->showResultEachSubmit = showResults ? 1 : 0;
    QVERIFY(m_question->startController(quiz));
    // The 400 ms are real time, not fake clock time. They keep the request open while the test
    // moves the clock past the end of the countdown.
    m_fixture.backend().overrideRoute({.method = "POST",
                                       .path = u"/api/quiz-single-submit"_s,
                                       .status = status,
                                       .body = QByteArray(R"({"success":true})"),
                                       .delay = std::chrono::milliseconds(400)});
    Json body{{"type", "M"}, {"assign_id", 4}, {"quiz_test_id", attemptId()}, {"ans", Json::array({13})}};
    // A QCoro task runs up to its first suspension when called, so the loading flag is already set
    // before anything waits for the task.
    QCoro::Task<bool> sending = m_question->singleSubmit(body, 0);
    QVERIFY(m_question->isSingleSubmitLoading());
    // The whole 2 minutes pass while the answer is being sent. The question must stay, because
    // moving now would leave the reply to arrive for a question no longer shown.
    advance(120 * 1000);
    QCOMPARE(m_question->questionNumber(), 1);
    const bool accepted = awaitTask(std::move(sending));
    QCOMPARE(accepted, status == 200);
    // After an accepted answer the caller makes the move. After a refusal nobody calls skipPress,
    // so the move checked below comes from the countdown that ended during the request.
    if (accepted)
        QCoro::waitFor(m_question->skipPress(0));
    if (showResults) {
        QCOMPARE(m_question->questionNumber(), 1);
        // Ends the verdict pause, which starts with the move and not with the countdown's end.
        advance(3000);
    }
    QCOMPARE(m_question->questionNumber(), shownAfter);
    QCOMPARE(m_question->animation(), 120);
    // One more second and tick must not bring a delayed second move. The full 120 seconds above
    // show that the new question got its own countdown.
    advance(1000);
    QCOMPARE(m_question->questionNumber(), shownAfter);
}

void TestQuestionController::seededShuffle()
{
    // This quiz suits the test because its types differ: 4 and 5 are M, 6 is S and 9 is L, so
    // types left in the old order would show.
    const std::shared_ptr<Quiz> quiz = startAttempt(QuizSeeds::perQuestion);
    QVERIFY(quiz);
    quiz->randomQuestion = 1;
    QVERIFY(m_question->startController(quiz));

    // Drawing 0 each time turns 4 5 6 9 into 5 6 9 4.
    QList<QString> ids;
    for (const Assign &question : m_question->questions)
        ids << json::textOf(*question.id);
    // Swapping from the back with position 0 gives 9 5 6 4, then 6 5 9 4, then 5 6 9 4.
    QCOMPARE(ids, (QList<QString>{u"5"_s, u"6"_s, u"9"_s, u"4"_s}));
    // Every holder of the quiz sees that order.
    const std::shared_ptr<Quiz> held = obtainController<QuizController>()->quizDetails().quiz;
    QCOMPARE(json::textOf(*held->assign->first().id), u"5"_s);
    QCOMPARE(m_question->questionTypes.value(),
             (QList<std::optional<QString>>{u"M"_s, u"S"_s, u"L"_s, u"M"_s}));

    Json body{{"type", "S"}, {"assign_id", 6}, {"quiz_test_id", attemptId()}, {"ans", "It keeps order."}};
    // Position 1 is the shuffled place of question 6, so the flag follows the order shown and not
    // the order loaded.
    QVERIFY(awaitTask(m_question->singleSubmit(body, 1)));
    QCOMPARE(m_question->answered.value(), (QList<bool>{false, true, false, false}));

    QSignalSpy summary(m_question, &QuestionController::summaryRequested);
    QCoro::waitFor(m_question->finalSubmit());
    QCOMPARE(summary.size(), 1);
    // Every question's type, answered or not, in the order shown.
    QCOMPARE(finalBody(), QByteArray(R"({"quiz_test_id":)" + QByteArray::number(attemptId()) +
                                     R"(,"type":["M","S","L","M"]})"));
    // A written answer keeps the marking pending.
    QVERIFY(m_question->quizResult().data->publish == Json(0));
}

void TestQuestionController::refusedFinalSubmission()
{
    const std::shared_ptr<Quiz> quiz = startAttempt(QuizSeeds::wholeQuiz);
    QVERIFY(quiz && m_question->startController(quiz));
    QSignalSpy summary(m_question, &QuestionController::summaryRequested);
    m_fixture.backend().overrideRoute({.method = "POST", .path = u"/api/quiz-final-submit"_s, .status = 500});
    // Held instead of awaited so that the flags can be checked while the request is open.
    QCoro::Task<> finishing = m_question->finalSubmit();
    QVERIFY(m_question->isResultProcessing());
    QVERIFY(m_question->isFinishing());
    QCoro::waitFor(std::move(finishing));

    QCOMPARE(summary.size(), 0);
    // A refusal leaves the attempt open: the busy flags drop, isFinished stays false and no
    // summary is requested, which is what allows the second try below.
    QVERIFY(m_question->finalSubmitFailed());
    QVERIFY(!m_question->isResultProcessing());
    QVERIFY(!m_question->isFinishing());
    QVERIFY(!m_question->isFinished());
    QTRY_VERIFY(m_fixture.noticeShowing());
    QCOMPARE(m_fixture.noticeTitle(), u"Error"_s);
    // The preview belongs to an accepted submission, so a refused one must not ask for it.
    QVERIFY(!m_fixture.requestedPaths().contains(u"/api/quiz-result-preview/%1"_s.arg(attemptId())));

    // Trying again once the backend accepts it finishes the attempt.
    m_fixture.backend().clearOverrides();
    QCoro::waitFor(m_question->finalSubmit());
    QCOMPARE(summary.size(), 1);
    QVERIFY(!m_question->finalSubmitFailed());
    QVERIFY(m_question->isFinished());
}

void TestQuestionController::signedOutDuringAnAttemptSendsNothing()
{
    const std::shared_ptr<Quiz> quiz = startAttempt(QuizSeeds::wholeQuiz);
    QVERIFY(quiz && m_question->startController(quiz));
    // The attempt starts while signed in, so a valid attempt id exists and the missing token alone
    // can stop the calls below.
    const qint64 attempt = attemptId();
    SessionToken::remove();
    m_fixture.backend().clearRequests();

    QVERIFY(!awaitTask(m_question->singleSubmit(Json{{"quiz_test_id", attempt}}, 0)));
    QVERIFY(!m_question->answered.at(0));
    QVERIFY(!awaitTask(m_question->getQuizResultPreview(attempt)).data);
    QVERIFY(!m_question->isResultProcessing());
    QCoro::waitFor(m_question->finalSubmit());
    // Without a token the submission counts as failed and shows a notice, the same outcome as a
    // refusal by the backend.
    QVERIFY(m_question->finalSubmitFailed());
    QVERIFY(!m_question->isFinished());
    QTRY_VERIFY(m_fixture.noticeShowing());
    QCOMPARE(m_fixture.noticeTitle(), u"Error"_s);

    // Waiting for idle first means that a request sent late would still be caught by the empty
    // list.
    QVERIFY(waitIdle());
    QCOMPARE(m_fixture.requestedPaths(), QStringList());
}

void TestQuestionController::quizzesThatCannotRun()
{
    QSignalSpy summary(m_question, &QuestionController::summaryRequested);
    // A quiz with no questions has a valid time of 5 minutes, so the refusal comes from the
    // missing questions. The later skipPress must cope with an empty list.
    auto empty = std::make_shared<Quiz>();
    empty->questionTime = 5;
    QVERIFY(!m_question->startController(empty));
    QVERIFY(!m_question->isTimed());
    QVERIFY(m_question->questions.isEmpty());
    QCoro::waitFor(m_question->skipPress(0));

    // A question time below one minute runs without a countdown rather than ending at once.
    const std::shared_ptr<Quiz> quiz = startAttempt(QuizSeeds::wholeQuiz);
    QVERIFY(quiz);
    quiz->questionTime = 0;
    QVERIFY(m_question->startController(quiz));
    QVERIFY(!m_question->isTimed());
    // An hour passes with no end to act on, so neither a summary nor a submission may follow.
    advance(60 * 60 * 1000);
    m_fixture.settle();
    QCOMPARE(summary.size(), 0);
    QVERIFY(!m_fixture.requestedPaths().contains(u"/api/quiz-final-submit"_s));
}

// Minutes with a fraction become minutes and whole seconds: 1.5 gives 01:30. Seconds are cut, not
// rounded, so 23.999, with 59.94 seconds, stays at 23:59. Negative values and NaN have no time to
// show and get the fixed text.
void TestQuestionController::timeTexts_data()
{
    QTest::addColumn<double>("minutes");
    QTest::addColumn<QString>("text");

    QTest::newRow("negative") << -0.5 << u"Invalid Value"_s;
    QTest::newRow("zero") << 0.0 << u"00:00"_s;
    QTest::newRow("one and a half") << 1.5 << u"01:30"_s;
    QTest::newRow("just under a day") << 23.999 << u"23:59"_s;
    QTest::newRow("past 24, not wrapped") << 25.25 << u"25:15"_s;
    QTest::newRow("not a number") << std::nan("") << u"Invalid Value"_s;
}

void TestQuestionController::timeTexts()
{
    QFETCH(double, minutes);
    QFETCH(QString, text);
    QCOMPARE(QuestionController::getTimeStringFromDouble(minutes), text);
    // The countdown is never wrapped at an hour either.
    QCOMPARE(QuestionController::countdownText(62 * 60 + 5), u"62:05"_s);
    QCOMPARE(QuestionController::countdownText(599), u"09:59"_s);
}

QTEST_MAIN(TestQuestionController)
#include "test_question_controller.moc"
