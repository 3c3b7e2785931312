#include "features/catalogue/controllers/course_by_category_id_new_controller.h"

#include "services/catalogue_api.h"
#include "config/app_config.h"
#include "core/http/http_client.h"
#include "core/json/reader.h"
#include "core/notices/notice.h"

#include <QUrl>
#include <QtDebug>

using namespace Qt::StringLiterals;

namespace {

// The state-management layer's plain notice, not one of the system's styled ones.
void showLoadFailure()
{
    notices::show(Notice{.title = u"Error"_s, .message = u"Failed to load courses"_s});
}

// The courses of a status-200 answer whose "success" is true; nothing when "success" is false;
// an error for every other answer.
Result<std::optional<QList<Course>>> coursesOf(const HttpReply &reply)
{
    using Courses = std::optional<QList<Course>>;
    const Result<Json> answer = reply.json();
    if (!answer)
        return Result<Courses>::failureOf(answer);
    const auto success = answer->is_object() ? answer->find("success") : answer->end();
    if (success == answer->end() || !success->is_boolean())
        return Result<Courses>::error(u"the answer has no \"success\" flag"_s, reply.status);
    if (!success->get<bool>())
        return Result<Courses>::ok(std::nullopt);
    Decoded<QList<Course>> courses =
        json::decodeList(answer->value("data", Json()), u"data"_s, &Course::fromJson);
    if (!courses)
        return Result<Courses>::error(courses.error().toString(), reply.status);
    return Result<Courses>::ok(std::move(courses).value());
}

} // namespace

QCoro::Task<> CourseByCategoryIdNewController::fetchCourses(int categoryId)
{
    isLoading.set(true);
    // This request carries no headers at all.
    const HttpReply reply = co_await catalogue_api::coursesOfCategory(categoryId);
    Result<std::optional<QList<Course>>> courses = coursesOf(reply);
    if (courses && *courses) {
        courseList.set(std::move(**courses));
    } else if (!courses) {
        if (courses.isError())
            qWarning("Category %d: %s", categoryId, qPrintable(courses.message()));
        showLoadFailure();
    }
    isLoading.set(false);
}
