#pragma once

#include "core/controller.h"
#include "core/json/json.h"
#include "core/rx.h"
#include "core/time/clock.h"
#include "models/quiz/question_result_model.h"
#include "models/quiz/quiz.h"

#include <QCoroTask>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class KeyValueStore;
class QuizController;

// The countdown of an attempt: a run of a given length that ends once. Stopping or restarting it
// cancels the end of the run in progress, so only the end of the current run ever fires.
class CountdownController {
public:
    // Without a clock of its own it reads the process's clock.
    explicit CountdownController(const timing::Clock *clock = nullptr)
        : m_clock(clock)
    {}

    void start(qint64 durationMs, std::function<void()> onEnd);
    // Starts the same length again with a new end action.
    void restart(std::function<void()> onEnd) { start(m_durationMs, std::move(onEnd)); }
    void stop();
    bool isRunning() const { return m_running; }
    qint64 durationMs() const { return m_durationMs; }
    // Whole seconds left, rounded down: the full length only at the very start.
    int secondsLeft() const;
    // Fires the end when the run is over; true when it did.
    bool poll();

private:
    qint64 nowMs() const { return (m_clock ? *m_clock : timing::clock()).nowMs(); }

    const timing::Clock *m_clock;
    qint64 m_startedAt = 0;
    qint64 m_durationMs = 0;
    bool m_running = false;
    std::function<void()> m_onEnd;
};

// Which page of the question pager shows. Moves are immediate; the pager animates them.
class PageController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    int page() const { return m_page; }
    void animateToPage(int page);
    void nextPage() { animateToPage(m_page + 1); }

signals:
    // Also runs the question controller's page-changed handler.
    void pageChanged(int page);

private:
    int m_page = 0;
};

// One attempt at a quiz: the questions in the order shown, the countdown (for the whole quiz or
// for each question), the answered flags, the single answers, the final submission and the
// result preview. Registered by the quiz page for as long as it is open; the result screens find
// the same instance.
class QuestionController : public Controller {
    Q_OBJECT
public:
    // The length of the verdict pause after an accepted answer in quizzes that show results.
    static constexpr qint64 verdictPauseMs = 3000;

    QuestionController();
    ~QuestionController() override;

    // Source of the quiz test id; reloads the quiz details after an attempt.
    QuizController *quizController;
    // None until startController, and for a quiz without a time limit.
    std::unique_ptr<CountdownController> animationController;
    // The seconds left on the countdown.
    Rx<int> animation{0};
    // None until startController.
    PageController *pageController = nullptr;
    RxList<Assign> questions;
    Rx<Quiz> quiz;
    Rx<int> questionNumber{1};
    // The countdown's length in minutes.
    Rx<int> questionTime{1};
    Rx<Assign> currentQuestion;
    // The default store. The token itself is read through SessionToken.
    KeyValueStore &box;
    Rx<bool> isSingleSubmitLoading{false};
    Rx<QuizResultModel> quizResult;
    // The final submission or a result preview is running.
    Rx<bool> isResultProcessing{false};
    // One flag per question, in the order shown: the last answer sent was accepted.
    RxList<bool> answered;
    // One QuestionBank type per question, in the order shown.
    RxList<std::optional<QString>> questionTypes;
    Rx<bool> isLastQuestion{false};
    // The final submission was refused or could not be sent; the page offers to try again.
    Rx<bool> finalSubmitFailed{false};

    // Where the countdown reads the time (the process's clock unless set) and the shuffle draws;
    // set before startController.
    void setClock(std::shared_ptr<timing::Clock> clock);
    void setRandomSource(std::function<quint32(quint32 bound)> random);

    // Prepares and starts the attempt on quiz, shuffling its questions in place when it asks for
    // it, so that every holder of the quiz sees the order shown. False for a quiz without
    // questions: nothing starts then.
    bool startController(std::shared_ptr<Quiz> quiz);
    // Moves on from question index (Skip Question, an accepted answer, the end of a question's
    // countdown); on the last question finishes the attempt.
    QCoro::Task<> skipPress(int index);
    // Opens question index from the selector row.
    void questionSelect(int index);
    // The pager's page-changed handler.
    void updateTheQnNum(int page);
    // Question index is the one shown.
    bool checkSelected(int index) const { return index == m_currentIndex; }
    // Sends one answer (body as "/quiz-single-submit" takes it) for question index; true when
    // accepted.
    QCoro::Task<bool> singleSubmit(Json body, int index);
    // Finishes the attempt: final submission, result preview, then the summary. Ignored while a
    // final submission runs or once one was accepted.
    QCoro::Task<> finalSubmit();
    // Sends the final submission and, once it is accepted, fetches the preview and reloads the
    // quiz details; false when the submission was refused or could not be sent.
    QCoro::Task<bool> questionResultPreview(qint64 quizTestId);
    // POST "/quiz-final-submit" with the types of every question; true when accepted.
    QCoro::Task<bool> finalQuizSubmit(qint64 quizTestId);
    // The preview of an earlier attempt, without a final submission.
    QCoro::Task<QuizResultModel> getQuizResultPreview(qint64 quizTestId);

    // Minutes as "MM:SS" of whole minutes and seconds ("Invalid Value" below 0). Hours are not
    // wrapped: 25.25 reads 25:15.
    static QString getTimeStringFromDouble(double minutes);
    static QString getHourString(qint64 hours);
    static QString getMinuteString(double fraction);
    // The countdown as the timer shows it: 62 minutes 5 seconds read 62:05.
    static QString countdownText(int secondsLeft);

    // Whether the attempt has a countdown (a question time of at least one minute).
    bool isTimed() const { return bool(animationController); }
    // The final submission has started and not failed: leaves no longer count.
    bool isFinishing() const { return m_finishing; }
    // A final submission was accepted: the attempt is over.
    bool isFinished() const { return m_finished; }
    // Runs on every frame while a countdown or a pause is on: updates the seconds left, ends a
    // run that is over and makes a move whose pause is over. Tests call it after moving a clock.
    void tick();

    void onClose() override;

signals:
    // Every countdown tick, and whenever the question shown or its flags change.
    void updated();
    // The attempt is over: the page pushes the summary over itself.
    void summaryRequested();

private:
    int questionCount() const { return int(questions.size()); }
    void setCurrent(int index);
    void restartCountdown(int index);
    void countdownEnded(int index);
    void moveNext();
    std::optional<qint64> quizTestId() const;
    void ensureTicking();
    qint64 nowMs() const;

    std::shared_ptr<timing::Clock> m_clock;
    std::function<quint32(quint32)> m_random;
    std::shared_ptr<Quiz> m_quiz;
    QTimer m_ticker;
    int m_currentIndex = 0;
    // A move waiting for the verdict pause to end, at this clock time.
    std::optional<qint64> m_moveAt;
    // A question's countdown ended while its answer was being sent.
    bool m_endedWhileSending = false;
    bool m_finishing = false;
    bool m_finished = false;
};
