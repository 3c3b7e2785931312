/*
 * Converts one enrolment between JSON and its struct, keeping most values as raw Json and giving a
 * fixed type to those that need one, above all the owner's id.
 */
#include "models/course/enroll.h"

using json::orNull;

Decoded<Enroll> Enroll::fromJson(const Json &j, const json::Path &at)
{
    Enroll e;
    json::Reader rd(j, at);
    // The user id becomes a qint64 so that it can be compared as a number, while the course id
    // stays as it came. It is required, as are both timestamps.
    rd.any("id", e.id)
        .text("tracking", e.tracking)
        .integerFromText("user_id", e.userId, json::Required)
        .any("course_id", e.courseId)
        .any("purchase_price", e.purchasePrice)
        .any("coupon", e.coupon)
        .any("discount_amount", e.discountAmount)
        .any("status", e.status)
        .any("reason", e.reason)
        .dateTime("created_at", e.createdAt, json::Required)
        .dateTime("updated_at", e.updatedAt, json::Required)
        .text("enrolledDate", e.enrolledDate);
    return rd.finish(std::move(e));
}

Json Enroll::toJson() const
{
    // The user id is written from the converted integer, not from the text it may have been read
    // from.
    return Json{
        {"id", orNull(id)},
        {"tracking", orNull(tracking)},
        {"user_id", orNull(userId)},
        {"course_id", orNull(courseId)},
        {"purchase_price", orNull(purchasePrice)},
        {"coupon", orNull(coupon)},
        {"discount_amount", orNull(discountAmount)},
        {"status", orNull(status)},
        {"reason", orNull(reason)},
        {"created_at", orNull(createdAt)},
        {"updated_at", orNull(updatedAt)},
        {"enrolledDate", orNull(enrolledDate)},
    };
}
