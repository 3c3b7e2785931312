#pragma once

#include "core/controller.h"
#include "core/json/json.h"
#include "core/storage/key_value_store.h"
#include "core/rx.h"
#include "models/course/course_main.h"
#include "models/course/course_model.h"
#include "models/course/my_list_models.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class CartController;
class DashboardController;

// Live classes for the whole run: all classes, the signed-in student's own classes, and the one
// class being opened with its in-cart and enrolled flags and the actions of its screens. One
// instance, found through the Locator.
class ClassController : public Controller {
    Q_OBJECT
public:
    ClassController();

    CartController *cartController;
    DashboardController *dashboardController;
    // Shared by both list loads: the first of them to end clears it.
    Rx<bool> isLoading{false};
    Rx<bool> isClassLoading{false};
    Rx<bool> isInCart{false};
    // A review is on its way; review buttons show a spinner meanwhile.
    Rx<bool> isReviewSubmitting{false};
    Rx<bool> isEnrolled{false};
    RxList<Course> allClassList;
    // In the order first received; reloads only append (empty it first for a fresh list).
    RxList<MyClassModel> myClassList;
    // Title of whichever class list is shown: translated "All Class" or "My Class".
    Rx<QString> classTitle;
    Rx<bool> isFiltered{false};
    KeyValueStore &box;
    // The class to open or act on; set before every getClassDetails.
    Rx<int> classId{1};
    // The empty record until a class is opened and after a load that brought none.
    Rx<CourseMain> classDetails;
    // The review form's text.
    Rx<QString> reviewTextController;

    // Starts fetchAllClass and then fetchAllMyClass without waiting.
    void onInit() override;

    QCoro::Task<> fetchAllClass();
    // For a signed-in student: appends the classes not listed yet; an empty answer or a status
    // other than 200 empties the list, no answer leaves it. Without a stored token nothing
    // happens.
    QCoro::Task<> fetchAllMyClass();
    // Loads class classId into classDetails, with isInCart and isEnrolled. The details (the empty
    // record when none came), or nothing when the request got no usable answer (the empty
    // record is shown then too).
    QCoro::Task<std::optional<CourseMain>> getClassDetails();
    // Puts class classId into the cart and reloads the cart and the details. The answer's message
    // as JSON text, "Somthing Wrong" when refused, or an empty text when an earlier add to cart
    // is still running.
    QCoro::Task<QString> addToCart();
    // Enrols the student in the free class id and reloads the student's classes. False when
    // refused or when an earlier enrolment is still running.
    QCoro::Task<bool> buyNow(int id);
    // Sends a review of itemId (any value, sent as its text) for a signed-in student; completes
    // after the details have been reloaded. Ignored while isReviewSubmitting.
    QCoro::Task<> submitCourseReview(Json itemId, QString review, double rating);

signals:
    // An accepted review: the screen closes its sheet; the controller never does.
    void reviewFormCloseRequested();

private:
    bool m_addingToCart = false;
    bool m_enrolling = false;
};
