#pragma once

#include "core/controller.h"
#include "core/json/json.h"
#include "core/rx.h"
#include "models/course/course_main.h"
#include "models/course/my_list_models.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class AccountController;
class HomeController;
class MyCourseDetailsTabController;

// The signed-in student's recorded courses: the enrolled list, the details of the one that is
// open with its selected lesson, and the posting of a question about it. One instance for the
// run, found through the Locator.
class MyCourseController : public Controller {
    Q_OBJECT
public:
    MyCourseController();

    // Its box holds the sign-in token.
    AccountController *accountController;
    // Its isEnrolled is cleared after every details load.
    HomeController *homeController;
    // In the order first received; reloads only append (empty it first for a fresh list).
    RxList<MyCourseModel> myCourses;
    Rx<bool> isLoading{false};
    Rx<bool> isCommentLoading{false};
    Rx<bool> isDetailsLoading{false};
    // The empty record until a course is opened.
    Rx<CourseMain> courseDetails;
    Rx<int> courseId{1};
    // 0: no lesson selected.
    Rx<int> selectedLessonId{0};
    // The question field of the questions-and-answers tab.
    Rx<QString> commentController;
    MyCourseDetailsTabController *detailsTabController;

    // Starts fetchMyCourse without waiting.
    void onInit() override;
    // Empties the question field.
    void onClose() override;

    // Appends the enrolled courses not listed yet; an empty answer or a status other than 200
    // empties the list, no answer leaves it. The answer as received, or nothing (also without a
    // stored token, when nothing is sent).
    QCoro::Task<std::optional<QList<MyCourseModel>>> fetchMyCourse();
    // Loads course courseId into courseDetails (the empty record when none came) and clears the
    // catalogue's enrolled flag. Nothing when the request got no usable answer.
    QCoro::Task<std::optional<CourseMain>> getCourseDetails();
    // Posts comment as a question about courseId (any value, sent as its text). Screens need not
    // wait: the outcome shows through isCommentLoading, notices, the reloaded details and the
    // "Q/A" tab. Ignored while an earlier question is on its way.
    QCoro::Task<> submitComment(Json itemId, QString comment);
};
