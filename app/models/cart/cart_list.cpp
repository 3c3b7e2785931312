/*
 * Decodes one cart item and encodes it back. The raw course_id is kept as sent, so decoding can
 * succeed on a value that courseIdForDetails later rejects, when an integer is needed for the
 * details fetch.
 */
#include "models/cart/cart_list.h"

#include "core/json/encode.h"

using json::orNull;

Decoded<CartList> CartList::fromJson(const Json &j, const json::Path &at)
{
    CartList c;
    json::Reader rd(j, at);
    rd.any("id", c.id)
        .any("course_id", c.courseId)
        .text("tracking", c.tracking)
        .realFromTextOr("price", c.price, 0.0);
    return rd.finish(std::move(c));
}

Json CartList::toJson() const
{
    return Json{
        {"id", orNull(id)}, {"course_id", orNull(courseId)},        {"tracking", orNull(tracking)},
        {"price", price},   {"course", json::nestedOrNull(course)},
    };
}

Decoded<std::optional<qint64>> CartList::courseIdForDetails(const json::Path &at) const
{
    if (!courseId)
        return std::optional<qint64>();
    qint64 id = 0;
    // A null reason means id was filled; otherwise the reason becomes an error at the path of
    // course_id itself.
    if (const QString reason = json::convert::integer(*courseId, id); !reason.isNull())
        return DecodeError{json::keyPath(at, "course_id"), reason};
    return std::optional<qint64>(id);
}
