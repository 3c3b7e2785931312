/*
 * Decodes one catalogue card, filling gaps with display defaults so that the code drawing it needs
 * no checks for absent values.
 */
#include "models/course/course_model.h"

#include "config/app_config.h"

using namespace Qt::StringLiterals;

Decoded<Course> Course::fromJson(const Json &j, const json::Path &at)
{
    Course c;
    json::Reader rd(j, at);
    // The id is the one value without a fallback. The placeholder image setting is looked up on
    // every decode, even when the card brings its own image.
    rd.integer("id", c.id, json::Required)
        .text("title", c.title, u"No Title"_s)
        .text("image", c.image, app_config::setting(u"placeholder_image"))
        .text("thumbnail", json::NotKept)
        .number("price", c.price, 0.0)
        .number("discount_price", c.discountPrice, 0.0)
        .text("assigned_instructor", c.assignedInstructor, u"Unknown Instructor"_s)
        .number("purchase_price", json::NotKept)
        .integer("quiz_id", json::NotKept);
    return rd.finish(std::move(c));
}
