// The quiz controller against the fake backend.

#include "../controllers/controller_fixture.h"
#include "core/obtain_controller.h"
#include "core/storage/session_token.h"
#include "features/quiz/controllers/quiz_controller.h"

using namespace Qt::StringLiterals;

namespace {

const QString myQuizzesPath = u"/api/my-quizzes"_s;

// Builds a successful list answer in the given order, repeats included. Starting from
// Json::array() matters for an empty list, which must be sent as [] and not as null.
QByteArray listAnswer(const QList<int> &ids)
{
    Json data = Json::array();
    for (int id : ids)
        data.push_back(Json{{"id", id}, {"quiz_id", id}, {"title", "Quiz " + std::to_string(id)}});
    return QByteArray::fromStdString(Json{{"success", true}, {"data", data}}.dump());
}

// Keeps order and repeats, so a comparison also catches a duplicate or misplaced entry.
QList<int> idsOf(const RxList<MyQuizModel> &list)
{
    QList<int> ids;
    for (const MyQuizModel &quiz : list)
        ids << quiz.id;
    return ids;
}

} // namespace

// Checks what QuizController stores and sends when it lists quizzes, loads details, starts an
// attempt and posts a comment. Inputs such as courseId and lessonQuizId are set on the controller
// first, and its calls read them from there. Most tests then compare three things: the loading
// flags around the call, the stored records after it and the requests the backend saw. Failure
// cases matter as much as success, because stored records from an earlier call must not survive as
// if they were new.
class TestQuizController : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fixture.start(); }
    void init()
    {
        m_fixture.reset();
        m_fixture.signIn();
        m_quiz = obtainController<QuizController>();
        // The first list load starts with the controller.
        QTRY_VERIFY(!m_quiz->isLoading());
        m_fixture.settle();
        // Removes the first list load from the record, so tests can compare complete lists of
        // paths.
        m_fixture.backend().clearRequests();
    }

    void firstLoadListsTheStudentsQuizzes();
    void listMerge_data();
    void listMerge();
    void detailsWithAttempts();
    void failedDetailsStoreTheEmptyRecord();
    void lessonDetailsLoadNoAttempts();
    void start_data();
    void start();
    void lessonStartSendsCourseAndLessonQuiz();
    void comment_data();
    void comment();
    void aGuestSendsNothing();

private:
    ControllerFixture m_fixture;
    QuizController *m_quiz = nullptr;
};

void TestQuizController::firstLoadListsTheStudentsQuizzes()
{
    QVERIFY(!m_quiz->myQuizzes.isEmpty());
    QCOMPARE(m_quiz->pageTitle(), u"All Quiz"_s);
    // A count of 1 shows both that the seeded quiz is listed and that the first load did not add
    // it twice.
    QCOMPARE(idsOf(m_quiz->myQuizzes).count(21), 1);
}

// Each row loads one list, then a second answer, and names the ids left. An empty answer means
// that the override sets no body. A refusal and an empty list both clear what was there, while a
// body that cannot be decoded changes nothing.
void TestQuizController::listMerge_data()
{
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QList<int>>("after");

    QTest::newRow("repeated ids once, in order") << QList<int>{} << 200 << listAnswer({3, 5, 3}) << QList<int>{3, 5};
    QTest::newRow("only new ids are appended") << QList<int>{3, 5} << 200 << listAnswer({5, 7}) << QList<int>{3, 5, 7};
    QTest::newRow("listed entries stay") << QList<int>{3} << 200 << listAnswer({9}) << QList<int>{3, 9};
    QTest::newRow("an empty answer empties") << QList<int>{3, 5} << 200 << listAnswer({}) << QList<int>{};
    QTest::newRow("a refusal empties") << QList<int>{3, 5} << 500 << QByteArray() << QList<int>{};
    QTest::newRow("an undecodable answer leaves") << QList<int>{3, 5} << 200
                                                 << QByteArray(R"({"data":[{"id":"x"}]})") << QList<int>{3, 5};
}

void TestQuizController::listMerge()
{
    QFETCH(QList<int>, before);
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(QList<int>, after);

    m_fixture.backend().overrideRoute(
        {.method = "GET", .path = myQuizzesPath, .status = 200, .body = listAnswer(before)});
    // Clears the seeded quizzes first; since a load merges into the list, they would otherwise
    // stay beside the ids of the row.
    m_quiz->myQuizzes.set({});
    QCoro::waitFor(m_quiz->fetchAllMyQuiz());
    // Confirms the starting list, so a failure further down belongs to the second load.
    QCOMPARE(idsOf(m_quiz->myQuizzes), before);

    m_fixture.backend().overrideRoute({.method = "GET", .path = myQuizzesPath, .status = status,
                                       .body = answer.isEmpty() ? std::nullopt : std::optional(answer)});
    // The task is kept so that the loading flag can be seen between the start of the request and
    // its end.
    QCoro::Task<> load = m_quiz->fetchAllMyQuiz();
    QVERIFY(m_quiz->isLoading());
    QCoro::waitFor(std::move(load));
    QVERIFY(!m_quiz->isLoading());
    // For 3, 5 followed by an answer of 5, 7, the 5 is already listed and only 7 is added, giving
    // 3, 5, 7.
    QCOMPARE(idsOf(m_quiz->myQuizzes), after);
}

void TestQuizController::detailsWithAttempts()
{
    // getMyQuizDetails takes no argument: the 21 in both paths below comes from here.
    m_quiz->courseId.set(21);
    QCoro::Task<std::optional<CourseMain>> load = m_quiz->getMyQuizDetails();
    QVERIFY(m_quiz->isDetailsLoading());
    const std::optional<CourseMain> details = awaitTask(std::move(load));
    QVERIFY(!m_quiz->isDetailsLoading());
    QVERIFY(details);
    QCOMPARE(details->title, std::optional(u"HTML & CSS Basics Quiz"_s));
    QVERIFY(m_quiz->quizDetails().quiz);
    QCOMPARE(m_quiz->quizDetails().quiz->assign->size(), 3);
    // The attempts path ends in the quiz id found in the details, here 1, so this request can be
    // made only after the details have arrived.
    QCOMPARE(m_fixture.requestedPaths(), (QStringList{u"/api/get-quiz-details/21"_s, u"/api/quiz-result/21/1"_s}));
    QVERIFY(m_quiz->myQuizResults().data);
    QVERIFY(!m_quiz->myQuizResults().data->isEmpty());
    for (const MyQuizResultsData &attempt : *m_quiz->myQuizResults().data)
        QCOMPARE(json::textOf(*attempt.quizId), u"1"_s);
    // The details request carries no token; the attempts request does.
    QVERIFY(!m_fixture.lastRequestTo(u"/api/get-quiz-details/21"_s)->header("Authorization").contains("Bearer ey"));
}

void TestQuizController::failedDetailsStoreTheEmptyRecord()
{
    m_quiz->courseId.set(21);
    // A successful load first, so that there is a record and a list of attempts which the failed
    // load has to replace.
    QVERIFY(awaitTask(m_quiz->getMyQuizDetails()));
    m_fixture.backend().clearRequests();

    m_fixture.backend().overrideRoute({.method = "GET", .path = u"/api/get-quiz-details/22"_s, .status = 500});
    m_quiz->courseId.set(22);
    const std::optional<CourseMain> details = awaitTask(m_quiz->getMyQuizDetails());
    QVERIFY(!details);
    QVERIFY(!m_quiz->isDetailsLoading());
    // Keeping quiz 21 here would show its details, and start its attempts, under course 22.
    QVERIFY(!m_quiz->quizDetails().id);
    QVERIFY(!m_quiz->quizDetails().quiz);
    QVERIFY(!m_quiz->myQuizResults().data);
    QTRY_VERIFY(m_fixture.noticeShowing());
    QCOMPARE(m_fixture.noticeTitle(), u"Error"_s);
    // No attempts request without ids ("/quiz-result/null/null").
    QCOMPARE(m_fixture.requestedPaths(), QStringList{u"/api/get-quiz-details/22"_s});
}

void TestQuizController::lessonDetailsLoadNoAttempts()
{
    m_quiz->lessonQuizId.set(2);
    const std::optional<CourseMain> details = awaitTask(m_quiz->getLessonQuizDetails());
    QVERIFY(details);
    QCOMPARE(details->quizId ? json::textOf(*details->quizId) : QString(), u"2"_s);
    // One request is the whole list: unlike getMyQuizDetails, the lesson variant does not go on to
    // ask for attempts.
    QCOMPARE(m_fixture.requestedPaths(), QStringList{u"/api/get-lesson-quiz-details/2"_s});
    QVERIFY(!m_quiz->isDetailsLoading());
}

// In the first row, status 200 with an empty answer means no override, so the fake backend starts
// a real attempt. The last row says success but carries a start_at that is not a date, and an
// answer that cannot be decoded does not count as started.
void TestQuizController::start_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("started");

    QTest::newRow("started") << 200 << QByteArray() << true;
    QTest::newRow("success false") << 200 << QByteArray(R"({"success":false,"data":null})") << false;
    QTest::newRow("refused") << 403 << QByteArray() << false;
    QTest::newRow("start_at no date") << 200 << QByteArray(R"({"success":true,"data":{"id":5,"start_at":7}})")
                                      << false;
}

void TestQuizController::start()
{
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(bool, started);

    m_quiz->courseId.set(21);
    // The start path needs the quiz id as well as the course, and the id comes from these details.
    QVERIFY(awaitTask(m_quiz->getMyQuizDetails()));
    // Leaves a successful record from before. If startQuiz judged by what was stored instead of by
    // its own answer, the failing rows would return true.
    QuizStartModel earlier;
    earlier.success = true;
    m_quiz->quizStart.set(earlier);
    if (status != 200 || !answer.isEmpty())
        m_fixture.backend().overrideRoute({.method = "POST", .path = u"/api/quiz-start/21/1"_s, .status = status,
                                           .body = answer.isEmpty() ? std::nullopt : std::optional(answer)});

    QCoro::Task<bool> run = m_quiz->startQuiz();
    QVERIFY(m_quiz->isStartLoading());
    QCOMPARE(awaitTask(std::move(run)), started);
    QVERIFY(!m_quiz->isStartLoading());
    // Checked for the failing rows too, so a false result there comes from the answer and not from
    // a request that was never sent.
    QVERIFY(m_fixture.lastRequestTo(u"/api/quiz-start/21/1"_s));
    if (started) {
        QVERIFY(m_quiz->quizStart().data && m_quiz->quizStart().data->id);
        // The id must be an integer in the JSON, since it is read as a 64-bit number when answers
        // are sent for the attempt.
        QVERIFY(m_quiz->quizStart().data->id->is_number_integer());
    } else {
        QVERIFY(!m_quiz->quizStart().data);
    }
}

void TestQuizController::lessonStartSendsCourseAndLessonQuiz()
{
    // Course 1 holds a lesson with quiz 3.
    m_quiz->courseId.set(1);
    m_quiz->lessonQuizId.set(3);
    // No details are loaded here: both ids in the path, 1 and 3, come straight from the two values
    // set above.
    QVERIFY(awaitTask(m_quiz->startQuizFromLesson()));
    QVERIFY(m_fixture.lastRequestTo(u"/api/quiz-start/1/3"_s));
    QCOMPARE(m_quiz->quizStart().data->quizId, std::optional(u"3"_s));
}

// A comment counts as posted when the status is 200 and success is not false, so a missing success
// passes. Status 500 fails even with success true. In both outcomes the backend's message is shown
// with its first letter raised.
void TestQuizController::comment_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("posted");
    QTest::addColumn<QString>("message");

    QTest::newRow("posted") << 200 << QByteArray(R"({"success":true,"message":"comment added"})") << true
                            << u"Comment added"_s;
    QTest::newRow("success absent") << 200 << QByteArray(R"({"message":"saved"})") << true << u"Saved"_s;
    QTest::newRow("success false") << 200 << QByteArray(R"({"success":false,"message":"not allowed"})") << false
                                   << u"Not allowed"_s;
    QTest::newRow("status other than 200") << 500 << QByteArray(R"({"success":true,"message":"oops"})") << false
                                           << u"Oops"_s;
}

void TestQuizController::comment()
{
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(bool, posted);
    QFETCH(QString, message);

    m_quiz->courseId.set(21);
    m_quiz->commentController.set(u"When is the next quiz?"_s);
    m_fixture.backend().overrideRoute({.method = "POST", .path = u"/api/comment"_s, .status = status, .body = answer});
    // The text is passed by the caller, but the controller clears its own commentController after
    // a success.
    QCoro::waitFor(m_quiz->submitComment(Json(21), m_quiz->commentController()));

    const std::optional<fake::RecordedRequest> request = m_fixture.lastRequestTo(u"/api/comment"_s);
    QVERIFY(request);
    // The comment goes out as a multipart form, not as JSON, and the numeric course id becomes the
    // text 21.
    QCOMPARE(request->fields.size(), 2);
    QCOMPARE(request->fields[0].name, u"course_id"_s);
    QCOMPARE(request->fields[0].value, QByteArray("21"));
    QCOMPARE(request->fields[1].value, QByteArray("When is the next quiz?"));
    QVERIFY(request->header("Content-Type").startsWith("multipart/form-data; boundary="));

    QTRY_VERIFY(m_fixture.noticeShowing());
    QCOMPARE(m_fixture.noticeTitle(), posted ? u"Success"_s : u"Error"_s);
    QCOMPARE(m_fixture.noticeMessage(), message);
    // After a failure the text stays, so the student can send it again without retyping.
    QCOMPARE(m_quiz->commentController(), posted ? QString() : u"When is the next quiz?"_s);
    if (posted)
        QTRY_VERIFY(m_fixture.lastRequestTo(u"/api/get-quiz-details/21"_s));
    // Lets that reload finish inside this test, so its requests do not run on into the next one.
    m_fixture.settle();
}

void TestQuizController::aGuestSendsNothing()
{
    m_quiz->courseId.set(21);
    // Loading while signed in provides the ids and attempts, so the calls below have what they
    // need except the token.
    QVERIFY(awaitTask(m_quiz->getMyQuizDetails()));
    QVERIFY(m_quiz->myQuizResults().data);
    SessionToken::remove();
    m_fixture.backend().clearRequests();

    // The attempts loaded a moment ago are not handed back to a guest: the answer has no data.
    QVERIFY(!awaitTask(m_quiz->getMyQuizResults()).data);
    QVERIFY(!m_quiz->isDetailsLoading());
    QVERIFY(!awaitTask(m_quiz->startQuiz()));
    QVERIFY(!m_quiz->isStartLoading());
    m_quiz->commentController.set(u"When is the next quiz?"_s);
    QCoro::waitFor(m_quiz->submitComment(Json(21), m_quiz->commentController()));
    // Nothing was posted, so the text is kept, as after a refusal.
    QCOMPARE(m_quiz->commentController(), u"When is the next quiz?"_s);

    QVERIFY(waitIdle());
    QCOMPARE(m_fixture.requestedPaths(), QStringList());
    // These calls end silently for a guest, without the error notice that a refused request shows.
    QVERIFY(!m_fixture.noticeShowing());
}

QTEST_MAIN(TestQuizController)
#include "test_quiz_controller.moc"
