#pragma once

// The ways into a quiz attempt: a quiz of the student's list (by its record id) and a lesson's
// quiz (by the course and the lesson's quiz id). Each loads the details, starts the attempt and
// pushes the quiz page; a failure shows an error notice and opens nothing.

#include <QCoroTask>

class StartQuizPage;

namespace quiz_opening {

QCoro::Task<StartQuizPage *> openQuiz(int quizRecordId);
QCoro::Task<StartQuizPage *> openLessonQuiz(int courseId, int lessonQuizId);

} // namespace quiz_opening
