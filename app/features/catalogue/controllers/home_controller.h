#pragma once

#include "core/scaffold_key.h"
#include "core/controller.h"
#include "core/json/json.h"
#include "core/storage/key_value_store.h"
#include "core/rx.h"
#include "models/course/course_main.h"
#include "models/course/course_model.h"
#include "models/course/top_category.h"

#include <QCoroTask>

#include <functional>
#include <QString>

#include <optional>

class CartController;
class DashboardController;

// The course catalogue for the whole run: the home page's lists, all courses with their filter,
// the quizzes, and the one course being opened with its in-cart and enrolled flags and the
// actions of its details page. One instance, found through the Locator.
class HomeController : public Controller {
    Q_OBJECT
public:
    HomeController();

    // Shared by every list load and the filter: the first of them to end clears it.
    Rx<bool> isLoading{false};
    Rx<bool> isCourseLoading{false};
    Rx<bool> isInCart{false};
    Rx<bool> isEnrolled{false};
    RxList<TopCategory> topCatList;
    RxList<Course> popularCourseList;
    RxList<Course> popularClassList;
    RxList<Course> allQuizList;
    // Replaced by the results of a filter.
    RxList<Course> allCourseList;
    // The empty record until a course is opened and after a load that brought none.
    Rx<CourseMain> courseDetails;
    KeyValueStore &box;
    // The all-courses view binds itself here so that the top bar and the filter drawer can open
    // and close its filter drawer.
    ScaffoldKey scaffoldKey;
    CartController *cartController;
    DashboardController *dashboardController;
    // The review form's text.
    Rx<QString> reviewTextController;
    Rx<QString> allCourseTitle;
    Rx<bool> isFiltered{false};
    // The course to open or act on; every course card sets it before getCourseDetails.
    Rx<int> courseId{1};

    // Starts the five list loads without waiting, in this order: categories, popular courses,
    // popular classes, all courses, quizzes.
    void onInit() override;

    QCoro::Task<> fetchTopCat();
    QCoro::Task<> fetchPopularCourse();
    QCoro::Task<> fetchAllClass();
    QCoro::Task<> fetchAllCourse();
    QCoro::Task<> fetchAllQuizzes();
    // Replaces allCourseList with the courses of category at price ("free", "paid", ...).
    QCoro::Task<> filterCourse(int category, QString price);

    // Loads course courseId into courseDetails, with isInCart and isEnrolled. The details (the
    // empty record when none came), or nothing when the request got no usable answer (the empty
    // record is shown then too).
    QCoro::Task<std::optional<CourseMain>> getCourseDetails();
    // Puts course courseId into the cart and reloads the cart and the details. The answer's
    // message as JSON text, "Somthing Wrong" when refused, or an empty text when an earlier
    // add to cart is still running.
    QCoro::Task<QString> addToCart();
    // Enrols the student in the free course id and reloads the student's courses. False when
    // refused or when an earlier enrolment is still running.
    QCoro::Task<bool> buyNow(int id);
    // What follows a free enrolment (the student's courses reloaded); set from above by the
    // learning controllers, which the catalogue does not know.
    static std::function<QCoro::Task<>()> &afterFreeEnrolment();
    // Sends a review of itemId (any value, sent as its text) for a signed-in student. Screens
    // need not wait: the outcome shows as notices, a closed form and reloaded details. Ignored
    // while an earlier review is on its way.
    QCoro::Task<> submitCourseReview(Json itemId, QString review, double rating);

signals:
    // An accepted review: the screen closes its sheet; the controller never does.
    void reviewFormCloseRequested();

private:
    bool m_addingToCart = false;
    bool m_enrolling = false;
    bool m_sendingReview = false;
};
