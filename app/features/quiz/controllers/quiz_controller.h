#pragma once

#include "core/controller.h"
#include "core/json/json.h"
#include "core/rx.h"
#include "models/course/course_main.h"
#include "models/course/my_list_models.h"
#include "models/quiz/my_quiz_results_model.h"
#include "models/quiz/quiz_start_model.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class DashboardController;
class KeyValueStore;

// The student's quiz area for the whole run: the list of their quizzes, the details of the open
// quiz with their attempts at it, the comment field of its questions tab, and the start of a new
// attempt. One instance, found through the Locator.
class QuizController : public Controller {
    Q_OBJECT
public:
    QuizController();

    // The questions tab shows the avatar of its profile.
    DashboardController *dashboardController;
    // The comment field of the quiz details' questions tab; emptied after a posted comment.
    Rx<QString> commentController;
    Rx<bool> isLoading{false};
    // The details or the attempts are loading.
    Rx<bool> isDetailsLoading{false};
    // In the order first received, each id once; reloads only append (empty it first for a
    // fresh list).
    RxList<MyQuizModel> myQuizzes;
    // The quiz list screen sets it to "My Quiz".
    Rx<QString> pageTitle;
    // The default store. The token itself is read through SessionToken.
    KeyValueStore &box;
    // The quiz record whose details load; on the lesson path the course the lesson belongs to.
    Rx<int> courseId{1};
    // The open quiz: the empty record until one loads, and again after a failed load.
    Rx<CourseMain> quizDetails;
    Rx<MyQuizResultsModel> myQuizResults;
    // The last successful start; its data's id is the running attempt's quiz test id.
    Rx<QuizStartModel> quizStart;
    Rx<bool> isStartLoading{false};
    // The quiz of the curriculum lesson to take.
    Rx<int> lessonQuizId{1};

    // Starts fetchAllMyQuiz without waiting.
    void onInit() override;

    // Appends the received quizzes whose ids are not listed yet; an empty answer or a status
    // other than 200 empties the list, an answer that does not decode leaves it.
    QCoro::Task<> fetchAllMyQuiz();
    // Loads quiz record courseId into quizDetails, then the student's attempts at it. A failed
    // load stores the empty record, shows an error notice and gives nothing, so that no caller
    // goes on with a quiz that did not load.
    QCoro::Task<std::optional<CourseMain>> getMyQuizDetails();
    // As getMyQuizDetails for the quiz lessonQuizId of a lesson, without the attempts.
    QCoro::Task<std::optional<CourseMain>> getLessonQuizDetails();
    // The attempts at the open quiz; the empty model when it has no ids, the request is refused
    // or no token is stored.
    QCoro::Task<MyQuizResultsModel> getMyQuizResults();
    // Posts comment about courseId (any value, sent as its text). Screens need not wait: the
    // outcome shows through notices, the reloaded details and the emptied field.
    QCoro::Task<> submitComment(Json courseId, QString comment);
    // Starts an attempt at the open quiz (its id and quiz id). True when the backend started it:
    // quizStart then holds the attempt.
    QCoro::Task<bool> startQuiz();
    // Starts an attempt at the lesson's quiz (courseId and lessonQuizId).
    QCoro::Task<bool> startQuizFromLesson();
    // Loads the open quiz again the way it was loaded (the quiz record, or the lesson's quiz),
    // so that a finished attempt shows among the attempts.
    QCoro::Task<> refreshQuizDetails();

private:
    QCoro::Task<std::optional<CourseMain>> loadDetails(bool lesson);
    QCoro::Task<bool> start(std::optional<qint64> courseId, std::optional<qint64> quizId);

    bool m_detailsFromLesson = false;
};
