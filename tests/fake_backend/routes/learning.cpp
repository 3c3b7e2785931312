// The student's own courses, classes and quizzes, and questions on them.

#include "store_helpers.h"

namespace fake {

// The card of an item on the student's own lists; each kind has its own keys.
Json Store::studentCard(const Json &item, int userId) const
{
    // Stays 0 if no enrolment matches; if several do, the last one sets the price.
    Json paid = 0;
    for (const Json &e : get(item, "enrolls")) {
        if (intOf(get(e, "user_id")) == userId)
            paid = get(e, "purchase_price");
    }
    const Json base = card(item);
    const std::string kind = get(item, "_kind").get<std::string>();
    Json out{{"id", base["id"]}};
    if (kind == "quiz")
        out["quiz_id"] = base["quiz_id"];
    for (const char *key : {"title", "image", "thumbnail", "price", "discount_price"})
        out[key] = base[key];
    // This is what the student paid, not the current price that card puts under the same key.
    out["purchase_price"] = paid;
    out["assigned_instructor"] = base["assigned_instructor"];
    if (kind == "course") {
        const Json *user = findById(users_, userId);
        // Progress is kept on the user under the item's id as text, so course 12 is found under
        // "12". Both branches must yield a lasting object, since the result is bound by reference.
        const Json &progress =
            user ? get(get(*user, "_progress"), textOf(base["id"]).toStdString().c_str()) : nullJson;
        // Progress that is missing or not a whole number is reported as 0.
        out["totalCompletePercentage"] = progress.is_number_integer() ? progress : Json(0);
    }
    return out;
}

Answer Store::studentList(Context &c)
{
    const char *kind = c.kind;
    const int userId = intOf(get(*c.user, "id")).value_or(0);
    Json list = Json::array();
    for (const Json &item : items_) {
        // The enrolment test comes first, so studentCard can expect a matching enrolment to read
        // the price from.
        if (get(item, "_kind") == kind && enrolled(item, userId))
            list.push_back(studentCard(item, userId));
    }
    return ok(QStringLiteral("Getting data"), list);
}

// Courses and quizzes share the route; only enrolled students ask questions.
Answer Store::comment(Context &c)
{
    Json *item = itemById(formField(c.request, "course_id").toInt());
    if (!item)
        return refuse(404, QStringLiteral("Course not found."));
    const QString text = formField(c.request, "comment");
    if (text.trimmed().isEmpty())
        return refuse(422, QStringLiteral("The comment field is required."));
    const Json &user = *c.user;
    // Enrolment is checked last, so an empty comment gets 422 even from a student who is not
    // enrolled.
    if (!enrolled(*item, intOf(get(user, "id")).value_or(0)))
        return refuse(403, QStringLiteral("You are not enrolled in this course."));
    // A first comment finds no array here, so one is created before appending.
    Json &comments = (*item)["comments"];
    if (!comments.is_array())
        comments = Json::array();
    // Only the author's id is stored; details adds the user record when the item is read.
    comments.push_back(Json{{"user_id", get(user, "id")},
                            {"course_id", get(*item, "id")},
                            {"instructor_id", get(*item, "user_id")},
                            {"status", 1},
                            {"comment", utf8(text)},
                            {"submittedDate", "just now"},
                            {"commentDate", "just now"}});
    return ok(QStringLiteral("Comment submitted successfully"));
}

} // namespace fake
