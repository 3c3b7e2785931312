#pragma once

#include "core/controller.h"
#include "core/rx.h"
#include "models/course/course_model.h"

#include <QCoroTask>

// The courses of one category for the category page. One instance serves every category page;
// it keeps the category loaded last until the next answer replaces it.
class CourseByCategoryIdNewController : public Controller {
    Q_OBJECT
public:
    Rx<bool> isLoading{true};
    RxList<Course> courseList;

    // Replaces courseList with the courses of categoryId when the backend answers with "success"
    // true. Any other answer keeps the list: "success" false silently, every other one with the
    // notice "Failed to load courses".
    QCoro::Task<> fetchCourses(int categoryId);
};
