#pragma once

#include "core/json/json.h"
#include "core/json/reader.h"
#include "models/course/course_main.h"

#include <QString>

#include <optional>

// One item of the student's cart, with the details of its course once they have been fetched.
struct CartList {
    // Sent back by the cart's remove request.
    std::optional<Json> id;
    // The id of the course, class or quiz in the cart.
    std::optional<Json> courseId;
    // The cart's tracking id, used by the order and payment requests.
    std::optional<QString> tracking;
    double price = 0;
    // Not part of the item's JSON: filled in from the course details request.
    std::optional<CourseMain> course;

    static Decoded<CartList> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;

    // The course whose details are fetched while the cart list is built (the fetch itself belongs
    // to the REST service): absent without "course_id". A "course_id" that is not a JSON integer,
    // the digits of an id in a text included, fails the whole cart list.
    Decoded<std::optional<qint64>> courseIdForDetails(const json::Path &at = {}) const;
};
