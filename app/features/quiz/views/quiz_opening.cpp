/*
 * Runs both ways into a quiz as coroutines on one QuizController. Each entry point writes its ids
 * into the controller, awaits the loading of the details, and goes on to the common start step
 * only if that gave true. The page is then opened from the controller's quizDetails(), and a null
 * result tells the caller that no page was opened.
 */
#include "features/quiz/views/quiz_opening.h"

#include "core/i18n/translations.h"
#include "core/notices/custom_snack_bar.h"
#include "core/obtain_controller.h"
#include "features/quiz/controllers/quiz_controller.h"
#include "features/quiz/views/start_quiz_page.h"


using namespace Qt::StringLiterals;

namespace quiz_opening {

namespace {

QCoro::Task<StartQuizPage *> startAndOpen(QuizController *quizzes, bool lesson)
{
    QCoro::Task<bool> start = lesson ? quizzes->startQuizFromLesson() : quizzes->startQuiz();
    const bool started = co_await std::move(start);
    if (!started) {
        CustomSnackBar().snackBarError(i18n::translated(u"Could not start the quiz"_s));
        co_return nullptr;
    }
    co_return StartQuizPage::open(quizzes->quizDetails());
}


} // namespace

QCoro::Task<StartQuizPage *> openQuiz(int quizRecordId)
{
    QuizController *quizzes = obtainController<QuizController>();
    // Must come before the load: getMyQuizDetails() takes no arguments, so the id reaches it
    // through the controller.
    quizzes->courseId.set(quizRecordId);
    if (!co_await quizzes->getMyQuizDetails())
        co_return nullptr;
    co_return co_await startAndOpen(quizzes, false);
}

QCoro::Task<StartQuizPage *> openLessonQuiz(int courseId, int lessonQuizId)
{
    QuizController *quizzes = obtainController<QuizController>();
    quizzes->courseId.set(courseId);
    quizzes->lessonQuizId.set(lessonQuizId);
    if (!co_await quizzes->getLessonQuizDetails())
        co_return nullptr;
    co_return co_await startAndOpen(quizzes, true);
}

} // namespace quiz_opening
