#include "features/quiz/views/quiz_opening.h"

#include "core/i18n/translations.h"
#include "core/notices/custom_snack_bar.h"
#include "core/obtain_controller.h"
#include "features/quiz/controllers/quiz_controller.h"
#include "features/quiz/views/start_quiz_page.h"
#include "ui/automation.h"

#include <QJsonObject>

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

// The automation hook reaches the quiz page directly: {"cmd":"open","screen":"quiz","id":21}
// or {"cmd":"open","screen":"lessonQuiz","courseId":1,"quizId":3}.
const bool registered = automation::registerScreen(u"quiz"_s, [](const QJsonObject &arguments) {
    const int id = arguments.value(u"id"_s).toInt();
    if (id <= 0)
        return u"\"id\" missing"_s;
    openQuiz(id);
    return QString();
}) && automation::registerScreen(u"lessonQuiz"_s, [](const QJsonObject &arguments) {
    const int courseId = arguments.value(u"courseId"_s).toInt();
    const int quizId = arguments.value(u"quizId"_s).toInt();
    if (courseId <= 0 || quizId <= 0)
        return u"\"courseId\" or \"quizId\" missing"_s;
    openLessonQuiz(courseId, quizId);
    return QString();
});

} // namespace

QCoro::Task<StartQuizPage *> openQuiz(int quizRecordId)
{
    QuizController *quizzes = obtainController<QuizController>();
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
