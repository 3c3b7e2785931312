#pragma once

#include "core/json/date_time.h"
#include "core/json/reader.h"

#include <QString>

#include <optional>

// One enrolment in a course, class or quiz; `userId` tells whether the signed-in student owns it.
struct Enroll {
    std::optional<Json> id;
    std::optional<QString> tracking;
    std::optional<qint64> userId;
    std::optional<Json> courseId;
    std::optional<Json> purchasePrice;
    std::optional<Json> coupon;
    std::optional<Json> discountAmount;
    std::optional<Json> status;
    std::optional<Json> reason;
    std::optional<DateTime> createdAt;
    std::optional<DateTime> updatedAt;
    std::optional<QString> enrolledDate;

    static Decoded<Enroll> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};
