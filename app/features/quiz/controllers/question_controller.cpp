/*
 * Runs one attempt at a quiz: it lays out the questions, counts down the time, moves between
 * pages, sends the single answers and makes the final submission. One ticker serves both the
 * countdown and a move waiting for its pause, and it stops when neither is left. Page moves come
 * back through pageChanged to updateTheQnNum, which brings the current question and its number
 * into line with the page. Once a final submission is under way or done, m_finishing and
 * m_finished turn further moves and submissions away until startController clears them.
 */
#include "features/quiz/controllers/question_controller.h"

#include "core/async/while_alive.h"
#include "core/i18n/translations.h"
#include "core/notices/custom_snack_bar.h"
#include "core/obtain_controller.h"
#include "core/storage/key_value_store.h"
#include "services/endpoint.h"
#include "features/quiz/controllers/quiz_controller.h"
#include "services/remote_services.h"

#include <QtDebug>

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Frames of the countdown; the seconds shown change only once a second.
constexpr int tickIntervalMs = 50;

// With type 0 each move restarts the countdown and its end skips the question; with other types
// one countdown covers the whole quiz and its end submits it.
bool perQuestion(const Quiz &quiz)
{
    return quiz.questionTimeType == 0;
}

} // namespace

// ---- CountdownController ----

void CountdownController::start(qint64 durationMs, std::function<void()> onEnd)
{
    // Only the start time is stored and the rest is computed from the clock, so late or missed
    // ticks do not stretch the run.
    m_durationMs = durationMs;
    m_startedAt = nowMs();
    m_onEnd = std::move(onEnd);
    m_running = true;
}

void CountdownController::stop()
{
    m_running = false;
    m_onEnd = nullptr;
}

int CountdownController::secondsLeft() const
{
    if (!m_running)
        return 0;
    // With 60000 ms, 50 ms after the start 59950 are left and 59949 / 1000 shows 59. With 1000
    // left, 999 / 1000 already shows 0, so a shown 0 does not mean the run is over; poll() decides
    // that.
    const qint64 left = m_durationMs - (nowMs() - m_startedAt);
    if (left <= 0)
        return 0;
    // Rounded down: 600 only at the very start, 599 right after.
    return int(left == m_durationMs ? left / 1000 : (left - 1) / 1000);
}

bool CountdownController::poll()
{
    if (!m_running || nowMs() - m_startedAt < m_durationMs)
        return false;
    // The run is over before its end action runs, which may start the next one.
    std::function<void()> onEnd = std::exchange(m_onEnd, nullptr);
    m_running = false;
    if (onEnd)
        onEnd();
    return true;
}

// ---- PageController ----

void PageController::animateToPage(int page)
{
    // The signal goes out even when the page stays the same, so a new attempt that starts on page
    // 0 still refreshes the number and the last-question flag.
    m_page = page;
    emit pageChanged(page);
}

// ---- QuestionController ----

QuestionController::QuestionController()
    : quizController(obtainController<QuizController>())
    , box(KeyValueStore::defaultStore())
    , m_random([](quint32 bound) { return QRandomGenerator::global()->bounded(bound); })
{
    m_ticker.setInterval(tickIntervalMs);
    connect(&m_ticker, &QTimer::timeout, this, &QuestionController::tick);
}

QuestionController::~QuestionController() = default;

void QuestionController::setClock(std::shared_ptr<timing::Clock> clock)
{
    // To be set before startController: the countdown is handed the plain pointer of the clock
    // when it is created there, so a clock set later does not reach it.
    m_clock = std::move(clock);
}

qint64 QuestionController::nowMs() const
{
    return (m_clock ? *m_clock : timing::clock()).nowMs();
}

void QuestionController::setRandomSource(std::function<quint32(quint32)> random)
{
    m_random = std::move(random);
}

// Clears what the previous attempt left behind before it takes the new quiz, so it can be called
// again without onClose. Returns false when there is nothing to answer.
bool QuestionController::startController(std::shared_ptr<Quiz> taken)
{
    m_ticker.stop();
    m_moveAt.reset();
    m_endedWhileSending = m_finishing = m_finished = false;
    finalSubmitFailed.set(false);
    animationController.reset();
    animation.set(0);

    questionNumber.set(1);
    answered.set({});
    questionTypes.set({});
    m_quiz = std::move(taken);
    if (!m_quiz || !m_quiz->assign || m_quiz->assign->isEmpty()) {
        // Nothing to answer: no countdown, no pages.
        quiz.set(m_quiz ? *m_quiz : Quiz());
        questions.set({});
        isLastQuestion.set(false);
        emit updated();
        return false;
    }
    // A missing time counts as 0, which means no countdown below.
    questionTime.set(int(m_quiz->questionTime.value_or(0)));

    // A reference into the shared quiz: the shuffle below also reorders the questions for everyone
    // else who holds it.
    QList<Assign> &assign = *m_quiz->assign;
    if (m_quiz->randomQuestion == 1) {
        // Fisher-Yates from the end: for 4 questions i runs 3, 2, 1 and the random source gets the
        // bounds 4, 3, 2. It must return a number below its bound, or the swap leaves the list.
        for (qsizetype i = assign.size() - 1; i > 0; --i)
            assign.swapItemsAt(i, qsizetype(m_random(quint32(i + 1))));
    }
    quiz.set(*m_quiz);
    questions.set(assign);

    QList<bool> flags;
    QList<std::optional<QString>> types;
    // Built after the shuffle, so that flags and types share their index with the questions as
    // shown. A question without a bank entry keeps its place with an empty type.
    for (const Assign &question : assign) {
        flags << false;
        types << (question.questionBank ? question.questionBank->type : std::nullopt);
    }
    answered.set(flags);
    questionTypes.set(types);
    setCurrent(0);

    // A question time below one minute would end at once: such a quiz runs without a countdown.
    if (questionTime() >= 1) {
        animationController = std::make_unique<CountdownController>(m_clock.get());
        restartCountdown(0);
    }
    isLastQuestion.set(questionNumber() == questionCount());

    // Made once and reused by later starts, so that pageChanged is connected a single time; a
    // second connection would run updateTheQnNum twice for each move.
    if (!pageController) {
        pageController = new PageController(this);
        connect(pageController, &PageController::pageChanged, this, &QuestionController::updateTheQnNum);
    }
    pageController->animateToPage(0);
    return true;
}

void QuestionController::restartCountdown(int index)
{
    if (!animationController)
        return;
    // The time is in minutes: 2 gives 120000 ms and a first display of 120. The index is captured
    // so that the end skips from the question this run was started for.
    animationController->start(qint64(questionTime()) * 60 * 1000, [this, index] { countdownEnded(index); });
    animation.set(animationController->secondsLeft());
    ensureTicking();
    emit updated();
}

void QuestionController::countdownEnded(int index)
{
    animation.set(0);
    emit updated();
    if (m_finishing || m_finished)
        return;
    if (!perQuestion(quiz())) {
        finalSubmit();
        return;
    }
    // The answer being sent, or the move after an accepted one, decides where to go next.
    if (isSingleSubmitLoading()) {
        m_endedWhileSending = true;
        return;
    }
    if (m_moveAt)
        return;
    skipPress(index);
}

void QuestionController::ensureTicking()
{
    if (!m_ticker.isActive())
        m_ticker.start();
}

void QuestionController::tick()
{
    // A due move goes before the countdown: with a time per question it restarts the run, so the
    // old question's end cannot fire in the same tick.
    if (m_moveAt && nowMs() >= *m_moveAt) {
        m_moveAt.reset();
        moveNext();
    }
    if (animationController && animationController->isRunning()) {
        const int left = animationController->secondsLeft();
        if (left != animation()) {
            animation.set(left);
            emit updated();
        }
        animationController->poll();
    }
    // Checked last, since the end action run by poll() may have started a new countdown or set a
    // waiting move, and both need the ticker.
    if (!m_moveAt && !(animationController && animationController->isRunning()))
        m_ticker.stop();
}

void QuestionController::setCurrent(int index)
{
    m_currentIndex = index;
    currentQuestion.set(index >= 0 && index < questionCount() ? questions.at(index) : Assign());
}

QCoro::Task<> QuestionController::skipPress(int index)
{
    if (m_finishing || m_finished || m_moveAt || questions.isEmpty())
        co_return;
    if (questionNumber() == questionCount()) {
        co_await finalSubmit();
        co_return;
    }
    // The current question changes at once, while the page follows in moveNext. With results shown
    // after each answer that comes after verdictPauseMs, and until then the waiting move makes
    // further skips return at the top.
    setCurrent(index + 1);
    emit updated();
    if (quiz().showResultEachSubmit == 1) {
        // The page keeps showing the verdict meanwhile.
        m_moveAt = nowMs() + verdictPauseMs;
        ensureTicking();
    } else {
        moveNext();
    }
}

void QuestionController::moveNext()
{
    if (!pageController || m_finishing || m_finished)
        return;
    // Held at the last page: with 5 questions, page 4 stays 4.
    const int next = qMin(pageController->page() + 1, questionCount() - 1);
    pageController->animateToPage(next);
    if (perQuestion(quiz()))
        restartCountdown(next);
}

void QuestionController::questionSelect(int index)
{
    if (!pageController || index < 0 || index >= questionCount() || m_finishing || m_finished)
        return;
    // The student's own choice replaces a move still waiting for its pause.
    m_moveAt.reset();
    setCurrent(index);
    pageController->animateToPage(index);
    if (perQuestion(quiz()))
        restartCountdown(index);
}

void QuestionController::updateTheQnNum(int page)
{
    setCurrent(page);
    // Pages count from 0 and numbers from 1: page 4 of 5 questions gives number 5, the last one.
    questionNumber.set(page + 1);
    isLastQuestion.set(questionNumber() == questionCount());
    emit updated();
}

// Sends one answer and records in answered whether it was accepted; when signed out nothing is
// sent and the flag becomes false. The mark of a countdown that ended during the wait is cleared
// on either outcome, so it cannot skip a later question.
QCoro::Task<bool> QuestionController::singleSubmit(Json body, int index)
{
    bool accepted = false;
    if (api::signedIn()) {
        isSingleSubmitLoading.set(true);
        const Result<bool> answer =
            co_await async::whileAlive(this, RemoteServices::singleAnswerSubmit(std::move(body)));
        if (answer.isError())
            qWarning("Quiz answer: %s", qPrintable(answer.message()));
        accepted = answer.isOk();
    }
    if (index >= 0 && index < answered.size())
        answered.update([&](QList<bool> &flags) { flags[index] = accepted; });
    isSingleSubmitLoading.set(false);
    emit updated();
    // A question's countdown that ended meanwhile moves on now unless the answer's move will.
    if (std::exchange(m_endedWhileSending, false) && !accepted)
        skipPress(m_currentIndex);
    co_return accepted;
}

std::optional<qint64> QuestionController::quizTestId() const
{
    const QuizStartModel &start = quizController->quizStart();
    // An id that is missing or is not a JSON integer, such as a text, gives none, and finalSubmit
    // then fails without sending anything.
    if (!start.data || !start.data->id || !start.data->id->is_number_integer())
        return std::nullopt;
    return start.data->id->get<qint64>();
}

QCoro::Task<> QuestionController::finalSubmit()
{
    if (m_finishing || m_finished)
        co_return;
    // Set before the first wait, so a second press or a countdown's end during the submission
    // returns at once. It is cleared after a failure, which lets the student try again, while the
    // countdown stays stopped.
    m_finishing = true;
    m_moveAt.reset();
    if (animationController)
        animationController->stop();
    finalSubmitFailed.set(false);

    const std::optional<qint64> id = quizTestId();
    bool submitted = false;
    if (id)
        submitted = co_await async::whileAlive(this, questionResultPreview(*id));
    if (animationController)
        animationController->stop();
    m_finishing = false;
    if (!submitted) {
        // Nothing is shown as completed: the page stays and offers to try again or to leave.
        finalSubmitFailed.set(true);
        CustomSnackBar().snackBarError(i18n::translated(u"Your answers could not be submitted"_s));
        emit updated();
        co_return;
    }
    m_finished = true;
    emit summaryRequested();
}

// The return value tells whether the submission was accepted, not whether the result could be
// read. If only the reading fails, quizResult becomes an empty model and the answer is still true,
// so an accepted quiz is not offered for submission again.
QCoro::Task<bool> QuestionController::questionResultPreview(qint64 quizTestId)
{
    isResultProcessing.set(true);
    const bool accepted = co_await async::whileAlive(this, finalQuizSubmit(quizTestId));
    if (!accepted || !api::signedIn()) {
        isResultProcessing.set(false);
        co_return false;
    }
    Result<QuizResultModel> result =
        co_await async::whileAlive(this, RemoteServices::questionResult(quizTestId));
    if (result.isError())
        qWarning("Quiz result preview: %s", qPrintable(result.message()));
    quizResult.set(result ? std::move(result).value() : QuizResultModel());
    co_await async::whileAlive(this, quizController->refreshQuizDetails());
    isResultProcessing.set(false);
    co_return true;
}

QCoro::Task<bool> QuestionController::finalQuizSubmit(qint64 quizTestId)
{
    // One entry per question in the order shown, with null for a missing type, so that the
    // positions still match: two questions of which the second has no type give [type, null].
    Json types = Json::array();
    for (const std::optional<QString> &type : questionTypes)
        types.push_back(type ? Json(type->toStdString()) : Json());
    Json body = Json::object();
    body["quiz_test_id"] = quizTestId;
    body["type"] = std::move(types);
    if (!api::signedIn())
        co_return false;
    const Result<bool> answer = co_await RemoteServices::finalQuizSubmit(std::move(body));
    // A failure is either an error with a message or an answer with only a status, hence the two
    // texts.
    if (!answer)
        qWarning("Quiz final submission: %s", qPrintable(answer.isError() ? answer.message()
                                                                          : QString::number(answer.status())));
    co_return answer.isOk();
}

// Reads the result without submitting anything. When signed out it leaves quizResult alone; a
// failed request replaces it with an empty model.
QCoro::Task<QuizResultModel> QuestionController::getQuizResultPreview(qint64 quizTestId)
{
    if (!api::signedIn())
        co_return QuizResultModel();
    isResultProcessing.set(true);
    Result<QuizResultModel> result =
        co_await async::whileAlive(this, RemoteServices::questionResult(quizTestId));
    if (result.isError())
        qWarning("Quiz result preview: %s", qPrintable(result.message()));
    quizResult.set(result ? std::move(result).value() : QuizResultModel());
    isResultProcessing.set(false);
    co_return quizResult();
}

QString QuestionController::getHourString(qint64 hours)
{
    return QString::number(hours).rightJustified(2, u'0');
}

QString QuestionController::getMinuteString(double fraction)
{
    return QString::number(qint64(std::trunc(fraction * 60))).rightJustified(2, u'0');
}

QString QuestionController::getTimeStringFromDouble(double minutes)
{
    // Tested before the casts, because converting NaN or an infinity to an integer is undefined in
    // C++.
    if (!std::isfinite(minutes) || minutes < 0)
        return u"Invalid Value"_s;
    // 2.5 splits into 2 and 0.5, and 0.5 * 60 = 30 gives "02:30".
    const double whole = std::floor(minutes);
    return getHourString(qint64(whole)) + u':' + getMinuteString(minutes - whole);
}

QString QuestionController::countdownText(int secondsLeft)
{
    // 125 gives "02:05", a negative count "00:00", and minutes are not wrapped into hours: 6000
    // gives "100:00".
    const int seconds = qMax(0, secondsLeft);
    return u"%1:%2"_s.arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void QuestionController::onClose()
{
    m_ticker.stop();
    m_moveAt.reset();
    animationController.reset();
    // The pointer is null from here on, which makes moveNext and questionSelect return early until
    // startController creates a new one.
    delete std::exchange(pageController, nullptr);
}
