#pragma once

#include "core/http/result.h"
#include "core/json/json.h"
#include "models/cart/cart_list.h"
#include "models/cart/payment_list_model.h"
#include "models/course/course_main.h"
#include "models/course/course_model.h"
#include "models/course/my_list_models.h"
#include "models/course/top_category.h"
#include "models/quiz/my_quiz_results_model.h"
#include "models/quiz/question_result_model.h"
#include "models/quiz/quiz_start_model.h"
#include "models/user/user.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class KeyValueStore;

// One static function per backend endpoint. Each sends one request with app_config::header():
// "with the token" is the stored sign-in token (api::sessionHeaders; "Bearer null" for a guest
// unless said otherwise), "without a token" is "Bearer null". Each turns the answer into a Result:
// Ok only for status 200 and an answer that decodes; NoResult for any other status (the callers'
// "nothing"); Error for no connection or an answer that does not decode, with the reason.
// Arguments are taken by value because the coroutines outlive the caller's temporaries.
class RemoteServices {
public:
    RemoteServices() = delete;

    // The default key-value store, where the signed-in state lives.
    static KeyValueStore &userToken();

    // POST "/login". Ok(the whole answer) only when "success" is true, with a green notice
    // titled by "message"; otherwise a red notice titled by "message" and NoResult. An answer
    // without a text "message", or one that is not JSON, is an Error and shows nothing.
    static QCoro::Task<Result<Json>> login(QString email, QString password);
    // POST "/signup". Ok(the whole answer) on status 200 whatever its "success" says; any other
    // status shows a red notice titled by the whole answer as JSON text and gives NoResult.
    // ("register" is a C++ keyword.)
    static QCoro::Task<Result<Json>> register_(QString name, QString email, QString phone, QString password,
                                               QString passwordConfirmation);
    // GET "/user" with the token ("Bearer " alone for a guest): the profile from "data".
    static QCoro::Task<Result<User>> getProfile();

    // The catalogue lists, without a token: the Course list from "data" in the server's order.
    static QCoro::Task<Result<QList<Course>>> fetchallCourse();      // "/get-all-courses"
    static QCoro::Task<Result<QList<Course>>> fetchPopularClasses(); // "/get-popular-classes"
    static QCoro::Task<Result<QList<Course>>> fetchpopularCat();     // "/get-popular-courses"
    static QCoro::Task<Result<QList<Course>>> fetchAllClass();       // "/get-all-classes"
    // "/get-all-quizzes". Never an Error: every failure is logged and gives NoResult.
    static QCoro::Task<Result<QList<Course>>> fetchAllQuizzes();
    // GET "/top-categories": the TopCategory list from "data".
    static QCoro::Task<Result<QList<TopCategory>>> fetchTopCat();
    // GET "/filter-course?category=C&level=0&language=0&price=P": the Course list from "data".
    static QCoro::Task<Result<QList<Course>>> filterCourse(int category, QString price);

    // Details without a token: the CourseMain from "data".
    static QCoro::Task<Result<CourseMain>> getCourseDetails(qint64 id);     // "/get-course-details/id"
    static QCoro::Task<Result<CourseMain>> getMyCourseDetails(qint64 id);   // "/get-course-details/id"
    static QCoro::Task<Result<CourseMain>> getClassDetails(qint64 id);      // "/get-class-details/id"
    static QCoro::Task<Result<CourseMain>> getQuizDetails(qint64 id);       // "/get-quiz-details/id"
    static QCoro::Task<Result<CourseMain>> getLessonQuizDetails(qint64 id); // "/get-lesson-quiz-details/id"

    // The student's own lists, with the token, from "data" in the server's order.
    // "/my-courses": NoResult also when "data" is missing or null.
    static QCoro::Task<Result<QList<MyCourseModel>>> fetchMyCourse();
    static QCoro::Task<Result<QList<MyClassModel>>> fetchAllMyClass(); // "/my-classes"
    // "/my-quizzes", "Bearer " alone for a guest.
    static QCoro::Task<Result<QList<MyQuizModel>>> fetchAllMyQuizzes();

    // Quizzes, all with the token.
    // POST "/quiz-start/courseId/quizId" without body: the whole answer decoded.
    static QCoro::Task<Result<QuizStartModel>> startQuiz(qint64 courseId, qint64 quizId);
    // POST "/quiz-single-submit" with answer as JSON body: Ok(true) on status 200, else NoResult
    // (value_or(false) gives the plain flag). The answer's body is not read.
    static QCoro::Task<Result<bool>> singleAnswerSubmit(Json answer);
    // POST "/quiz-final-submit" with body as JSON: Ok(true) on status 200, else NoResult.
    static QCoro::Task<Result<bool>> finalQuizSubmit(Json body);
    // POST "/quiz-result-preview/quizTestId" without body: the whole answer decoded.
    static QCoro::Task<Result<QuizResultModel>> questionResult(qint64 quizTestId);
    // POST "/quiz-result/courseId/quizId" without body: the whole answer decoded.
    static QCoro::Task<Result<MyQuizResultsModel>> getQuizResult(qint64 courseId, qint64 quizId);

    // Cart and payment.
    // GET "/cart-list" with the token ("Bearer " alone for a guest), then each item's course
    // details one after the other (createWithCourseDetails): the items in the server's order; an
    // empty list when "data" is missing or not a list. An Error while one item's details load
    // fails the whole list.
    static QCoro::Task<Result<QList<CartList>>> getCartList();
    // One cart item with its course's details: "course_id", when present, must be a JSON
    // integer; a details answer other than 200 leaves CartList::course absent.
    static QCoro::Task<Result<CartList>> createWithCourseDetails(Json item);
    // GET "/remove-to-cart/id" with the token: the answer's "message" as JSON text (a text comes
    // back in double quotes; a missing one as null).
    static QCoro::Task<Result<QString>> remoteCartRemove(qint64 cartItemId);
    // POST "/apply-coupon" with {"code", "total": total as the text of a real, 150 as "150.0"}:
    // the whole answer.
    static QCoro::Task<Result<Json>> couponApply(QString code, double total);
    // GET "/payment-gateways" without a token: the methods from "data" that this client can pay
    // with, in the server's order.
    static QCoro::Task<Result<QList<PaymentListModel>>> getPaymentList();
    // Multipart POST "/paytm-order-generate" with the stored token (an Error, sending nothing,
    // when none is stored): Ok(paytm.body.txnToken, or an empty text when any level is missing)
    // on status 200; otherwise a red notice "Failed to create TXN Token" with the answer's
    // "message" and NoResult.
    static QCoro::Task<Result<QString>> getPayTMTxnToken(QString amount, QString orderId, QString userId);

    // Join links of a Zoom meeting on the "zoom_host" setting (the service's address with its
    // scheme, https when it names a host alone); the id and the password are percent-encoded.
    // Nothing is sent.
    // zoomus://HOST/join?confno=ID&pwd=PASSWORD
    static QString getJoinMeetingUrlApp(const QString &meetingId, const QString &password);
    // https://HOST/wc/ID/join?pwd=PASSWORD (the setting's scheme)
    static QString getJoinMeetingUrlWeb(const QString &meetingId, const QString &password);
};
