/*
 * Converts one review between JSON and a Review. Both directions spell out the same seven keys, so
 * a key changed in one must be changed in the other.
 */
#include "models/course/review.h"

using json::orNull;

Decoded<Review> Review::fromJson(const Json &j, const json::Path &at)
{
    Review r;
    json::Reader rd(j, at);
    // The keys mix two styles, created_at beside userId, and have to be kept exactly so.
    rd.any("id", r.id)
        .realFromText("star", r.star, json::Required)
        .text("comment", r.comment)
        .dateTime("created_at", r.createdAt, json::Required)
        .any("userId", r.userId)
        .text("userName", r.userName)
        .text("userImage", r.userImage, QString());
    // r is moved out here and must not be read afterwards.
    return rd.finish(std::move(r));
}

Json Review::toJson() const
{
    return Json{
        {"id", orNull(id)},
        {"star", orNull(star)},
        {"comment", orNull(comment)},
        {"created_at", orNull(createdAt)},
        {"userId", orNull(userId)},
        {"userName", orNull(userName)},
        {"userImage", orNull(userImage)},
    };
}
