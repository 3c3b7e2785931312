#include "features/catalogue/controllers/course_by_category_id_new_controller.h"

#include "core/notices/notice.h"
#include "services/catalogue_api.h"

#include <QtDebug>

using namespace Qt::StringLiterals;

namespace {

// The state-management layer's plain notice, not one of the system's styled ones.
void showLoadFailure()
{
    notices::show(Notice{.title = u"Error"_s, .message = u"Failed to load courses"_s});
}

} // namespace

QCoro::Task<> CourseByCategoryIdNewController::fetchCourses(int categoryId)
{
    isLoading.set(true);
    // This request carries no headers at all.
    Result<std::optional<QList<Course>>> courses = co_await catalogue_api::coursesOfCategory(categoryId);
    if (courses && *courses) {
        courseList.set(std::move(**courses));
    } else if (!courses) {
        if (courses.isError())
            qWarning("Category %d: %s", categoryId, qPrintable(courses.message()));
        showLoadFailure();
    }
    isLoading.set(false);
}
