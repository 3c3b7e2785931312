#pragma once

// The quiz controllers against the fake backend, with a clock the test moves by hand, and the
// seeded quizzes they take.

#include "support/fake_clock.h"
#include "unit/controllers/controller_fixture.h"
#include "core/obtain_controller.h"
#include "core/storage/session_token.h"
#include "features/quiz/controllers/question_controller.h"
#include "features/quiz/controllers/quiz_controller.h"

#include <QSignalSpy>

struct QuizSeeds {
    // Whole quiz, 10 minutes, three multiple-choice questions, verdicts and review on.
    static constexpr int wholeQuiz = 21;
    // One countdown of 2 minutes per question: M, M, S, L; no verdicts, no review, 2 leaves.
    static constexpr int perQuestion = 22;
    // Whole quiz, 5 minutes, shuffled, two multiple-choice questions, no leave limit set.
    static constexpr int shuffled = 23;
};

// The quiz test id of the running attempt.
inline qint64 attemptId()
{
    return obtainController<QuizController>()->quizStart().data->id->get<qint64>();
}

// Loads a quiz record and starts an attempt at it; the quiz to take, or null.
inline std::shared_ptr<Quiz> startAttempt(int record)
{
    QuizController *quizzes = obtainController<QuizController>();
    quizzes->courseId.set(record);
    if (!awaitTask(quizzes->getMyQuizDetails()) || !awaitTask(quizzes->startQuiz()))
        return nullptr;
    return quizzes->quizDetails().quiz;
}

// The QuestionController on the test's clock, with a random source that always draws 0.
inline QuestionController *questionControllerOn(const std::shared_ptr<FakeClock> &clock)
{
    QuestionController *question = obtainController<QuestionController>();
    question->setClock(clock);
    question->setRandomSource([](quint32) { return quint32(0); });
    return question;
}
