#include "features/quiz/controllers/quiz_controller.h"

#include "core/async/while_alive.h"
#include "core/i18n/translations.h"
#include "core/json/reader.h"
#include "core/notices/custom_snack_bar.h"
#include "core/obtain_controller.h"
#include "core/storage/key_value_store.h"
#include "services/endpoint.h"
#include "services/quiz_api.h"
#include "services/remote_services.h"
#include "session/cart_controller.h"
#include "session/dashboard_controller.h"

#include <QPointer>
#include <QSet>
#include <QtDebug>

using namespace Qt::StringLiterals;

namespace {

// The cart is registered before the signed-in state, though it is not kept.
DashboardController *obtainCartAndDashboard()
{
    obtainController<CartController>();
    return obtainController<DashboardController>();
}

std::optional<qint64> integerOf(const std::optional<Json> &value)
{
    return value ? json::parseInteger(json::textOf(*value)) : std::nullopt;
}

} // namespace

QuizController::QuizController()
    : dashboardController(obtainCartAndDashboard())
    , pageTitle(i18n::translated(u"All Quiz"_s))
    , box(KeyValueStore::defaultStore())
{}

void QuizController::onInit()
{
    fetchAllMyQuiz();
}

QCoro::Task<> QuizController::fetchAllMyQuiz()
{
    isLoading.set(true);
    const Result<QList<MyQuizModel>> answer =
        co_await async::whileAlive(this, RemoteServices::fetchAllMyQuizzes());
    if (answer.isError()) {
        qWarning("My quizzes: %s", qPrintable(answer.message()));
    } else if (!answer || answer->isEmpty()) {
        myQuizzes.set({});
    } else {
        QSet<int> listed;
        for (const MyQuizModel &quiz : myQuizzes)
            listed.insert(quiz.id);
        QList<MyQuizModel> batch;
        for (const MyQuizModel &quiz : *answer) {
            if (listed.contains(quiz.id))
                continue;
            listed.insert(quiz.id);
            batch.append(quiz);
        }
        myQuizzes.append(batch);
    }
    isLoading.set(false);
}

QCoro::Task<std::optional<CourseMain>> QuizController::getMyQuizDetails()
{
    return loadDetails(false);
}

QCoro::Task<std::optional<CourseMain>> QuizController::getLessonQuizDetails()
{
    return loadDetails(true);
}

QCoro::Task<std::optional<CourseMain>> QuizController::loadDetails(bool lesson)
{
    isDetailsLoading.set(true);
    // Awaited in separate statements: GCC 12 miscompiles co_await inside a conditional expression.
    QCoro::Task<Result<CourseMain>> request =
        lesson ? RemoteServices::getLessonQuizDetails(lessonQuizId()) : RemoteServices::getQuizDetails(courseId());
    Result<CourseMain> details = co_await async::whileAlive(this, std::move(request));
    const bool loaded = details.isOk();
    m_detailsFromLesson = lesson;
    if (!loaded) {
        if (details.isError())
            qWarning("Quiz details: %s", qPrintable(details.message()));
        CustomSnackBar().snackBarError(details.message().isEmpty() || details.isError()
                                           ? i18n::translated(u"Could not load the quiz"_s)
                                           : details.message());
    }
    // A failed load shows the empty record, never the quiz opened before.
    quizDetails.set(loaded ? std::move(details).value() : CourseMain());
    if (!lesson) {
        co_await async::whileAlive(this, getMyQuizResults());
    }
    isDetailsLoading.set(false);
    if (!loaded)
        co_return std::nullopt;
    co_return quizDetails();
}

QCoro::Task<MyQuizResultsModel> QuizController::getMyQuizResults()
{
    const std::optional<qint64> id = integerOf(quizDetails().id);
    const std::optional<qint64> quizId = integerOf(quizDetails().quizId);
    // Signed out or without the quiz's ids there is nothing to ask for.
    if (!api::signedIn() || !id || !quizId) {
        myQuizResults.set(MyQuizResultsModel());
        co_return myQuizResults();
    }
    isDetailsLoading.set(true);
    Result<MyQuizResultsModel> results =
        co_await async::whileAlive(this, RemoteServices::getQuizResult(*id, *quizId));
    if (results.isError())
        qWarning("Quiz attempts: %s", qPrintable(results.message()));
    myQuizResults.set(results ? std::move(results).value() : MyQuizResultsModel());
    isDetailsLoading.set(false);
    co_return myQuizResults();
}

QCoro::Task<> QuizController::submitComment(Json courseId, QString comment)
{
    QPointer<QuizController> self(this);
    if (!api::signedIn()) {
        qWarning("error : no stored sign-in token");
        co_return;
    }
    const Result<quiz_api::CommentAnswer> answer =
        co_await quiz_api::postComment(json::textOf(courseId), comment);
    if (!answer) {
        qWarning("error : %s", qPrintable(answer.message()));
        co_return;
    }
    if (!answer->posted) {
        CustomSnackBar().snackBarError(answer->message);
        co_return;
    }
    CustomSnackBar().snackBarSuccess(answer->message);
    if (!self)
        co_return;
    getMyQuizDetails();
    commentController.set(QString());
}

QCoro::Task<> QuizController::refreshQuizDetails()
{
    if (m_detailsFromLesson)
        co_await getLessonQuizDetails();
    else
        co_await getMyQuizDetails();
}

QCoro::Task<bool> QuizController::startQuiz()
{
    return start(integerOf(quizDetails().id), integerOf(quizDetails().quizId));
}

QCoro::Task<bool> QuizController::startQuizFromLesson()
{
    return start(courseId(), lessonQuizId());
}

QCoro::Task<bool> QuizController::start(std::optional<qint64> courseId, std::optional<qint64> quizId)
{
    const bool signedIn = api::signedIn();
    if (!signedIn || !courseId || !quizId) {
        qWarning("Quiz start: %s", !signedIn ? "no stored sign-in token" : "the quiz has no id");
        co_return false;
    }
    isStartLoading.set(true);
    Result<QuizStartModel> answer =
        co_await async::whileAlive(this, RemoteServices::startQuiz(*courseId, *quizId));
    isStartLoading.set(false);
    if (answer.isError())
        qWarning("Quiz start: %s", qPrintable(answer.message()));
    if (!answer || answer->success != true)
        co_return false;
    quizStart.set(std::move(answer).value());
    co_return true;
}
