// The catalogue: categories, levels, course, class and quiz lists, details and reviews.

#include "store_helpers.h"

namespace fake {

// Answers catalogue queries from items_, categories_ and levels_, and stores reviews. Lists run
// through catalogue, which filters by kind and by a test that listing, popular or filterCourse
// supplies, then reduces each item to a card. Single items run through details, which joins
// teacher, comment authors, quizzes and totals into a copy. submitReview is the one method here
// that changes an item, and details works out the average from the stored reviews on each request.
Json Store::card(const Json &item) const
{
    const Json *teacher = findById(users_, intOf(get(item, "user_id")).value_or(0));
    return Json{{"id", get(item, "id")},
                {"title", get(item, "title")},
                {"image", get(item, "image")},
                {"thumbnail", get(item, "thumbnail")},
                {"price", get(item, "price")},
                {"discount_price", get(item, "discount_price")},
                {"assigned_instructor", teacher ? get(*teacher, "name") : nullJson},
                {"purchase_price", effectivePrice(item)},
                {"quiz_id", get(item, "quiz_id")}};
}

Json Store::details(const Json &item) const
{
    // The joined users and quizzes go into a copy, so the stored item keeps only their ids.
    Json out = item;
    const Json *teacher = findById(users_, intOf(get(item, "user_id")).value_or(0));
    out["instructors"] = teacher ? *teacher : nullJson;
    const Json &reviews = get(item, "reviews");
    double stars = 0;
    for (const Json &r : reviews)
        stars += realOf(get(r, "star"));
    // Rounds to one decimal: stars 5, 4 and 4 give 13 / 3 = 4.33, times 10 is 43.3, rounded 43, so
    // 4.3. Without reviews the average is 0, which avoids dividing by zero.
    const double average = reviews.empty() ? 0 : std::round(stars / double(reviews.size()) * 10) / 10;
    // Sent as text without trailing zeros, so an average of 4 goes out as "4".
    out["reveiw"] = utf8(QString::number(average));
    if (out.contains("comments") && out["comments"].is_array()) {
        for (Json &comment : out["comments"]) {
            const Json *author = findById(users_, intOf(get(comment, "user_id")).value_or(0));
            // A comment whose author is unknown stays in the list with a null user.
            comment["user"] = author ? *author : nullJson;
        }
    }
    // The same count goes out under two keys; change them together.
    out["total_enrolled"] = get(item, "enrolls").size();
    out["enrollCount"] = get(item, "enrolls").size();
    if (out.contains("lessons") && out["lessons"].is_array()) {
        for (Json &lesson : out["lessons"]) {
            const std::optional<int> quizId = intOf(get(lesson, "quiz_id"));
            // Only a lesson marked as a quiz and naming one gets the "quiz" key, and its value is
            // an array with a single entry.
            if (intOf(get(lesson, "is_quiz")) == 1 && quizId)
                lesson["quiz"] = Json::array({quizOfId(*quizId)});
        }
    }
    return out;
}

// A negative limit returns every match in stored order. The keep test is called only for items of
// the right kind, and only during this call, so callers may capture locals by reference.
Answer Store::catalogue(const char *kind, const std::function<bool(const Json &)> &keep, int limit) const
{
    // Holds pointers into items_, which stay valid because nothing is added to or removed from it
    // here.
    std::vector<const Json *> kept;
    for (const Json &item : items_) {
        if (get(item, "_kind") == kind && keep(item))
            kept.push_back(&item);
    }
    // Ranking happens only when something has to be cut: with five matches and a limit of six, the
    // list keeps its stored order.
    if (limit >= 0 && int(kept.size()) > limit) {
        // Popular lists: the most enrolled first, ranked before any card is made, so that a large
        // catalogue answers as quickly as a small one.
        std::vector<std::pair<std::size_t, const Json *>> ranked;
        ranked.reserve(kept.size());
        for (const Json *item : kept)
            ranked.emplace_back(get(*item, "enrolls").size(), item);
        // Ties keep their stored order, so the result is repeatable. Enrolments of 3, 9 and 3 with
        // a limit of 2 give the 9 and then the first 3.
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto &a, const auto &b) { return a.first > b.first; });
        // This can only shrink the vector, since the condition above guarantees more entries than
        // the limit.
        ranked.resize(std::size_t(limit));
        kept.clear();
        for (const auto &entry : ranked)
            kept.push_back(entry.second);
    }
    Json list = Json::array();
    for (const Json *item : kept)
        list.push_back(card(*item));
    return ok(QStringLiteral("Getting data"), list);
}

Answer Store::itemDetails(Context &c)
{
    const Json *item = itemById(c.args[0].toInt());
    // A null c.kind accepts any kind; otherwise an item of another kind is answered as if it did
    // not exist.
    if (!item || (c.kind && get(*item, "_kind") != c.kind))
        return refuse(404, QStringLiteral("Not found."));
    return ok(QStringLiteral("Getting details"), details(*item));
}

std::map<Json, qsizetype> Store::courseCounts() const
{
    // One pass over the catalogue, however many categories ask.
    std::map<Json, qsizetype> counts;
    for (const Json &item : items_) {
        if (get(item, "_kind") == "course")
            ++counts[get(item, "category_id")];
    }
    return counts;
}

Answer Store::topCategories(Context &)
{
    const std::map<Json, qsizetype> counts = courseCounts();
    Json list = Json::array();
    for (const Json &category : categories_) {
        const auto found = counts.find(get(category, "id"));
        // A category without courses has no entry in the map and is listed with a count of 0.
        list.push_back(Json{{"id", get(category, "id")},
                            {"name", get(category, "name")},
                            {"image", get(category, "image")},
                            {"course_count", found == counts.end() ? 0 : found->second}});
    }
    return ok(QStringLiteral("Getting categories"), list);
}

Answer Store::categories(Context &)
{
    const std::map<Json, qsizetype> counts = courseCounts();
    Json list = Json::array();
    for (const Json &category : categories_) {
        const auto found = counts.find(get(category, "id"));
        list.push_back(Json{{"id", get(category, "id")},
                            {"name", get(category, "name")},
                            {"courseCount", found == counts.end() ? 0 : found->second}});
    }
    return ok(QStringLiteral("Getting categories"), list);
}

Answer Store::levels(Context &)
{
    Json list = Json::array();
    for (const Json &level : levels_) {
        // Counts items of every kind at this level, unlike courseCounts, which looks at courses
        // only.
        const auto count = std::count_if(items_.begin(), items_.end(), [&](const Json &item) {
            return get(get(item, "course_level"), "id") == get(level, "id");
        });
        list.push_back(
            Json{{"id", get(level, "id")}, {"title", get(level, "title")}, {"courseCount", count}});
    }
    return ok(QStringLiteral("Getting levels"), list);
}

// "?category=" narrows the list to one category.
Answer Store::listing(Context &c)
{
    const QString category = c.query.queryItemValue(QStringLiteral("category"));
    return catalogue(c.kind, [&](const Json &item) {
        // Text that is not a number reads as 0 and does not open the filter; only an empty value
        // does.
        return category.isEmpty() || intOf(get(item, "category_id")) == category.toInt();
    });
}

// Six, unless the data folder's settings name another length ("_popular_limit").
Answer Store::popular(Context &c)
{
    // A setting of 0 gives an empty list, and a negative one lifts the limit in catalogue.
    const int limit = intOf(get(settings_, "_popular_limit")).value_or(6);
    return catalogue(
        c.kind, [](const Json &) { return true; }, limit);
}

// 0 or an empty value leaves a criterion open; the price is "free" or "paid" in any case.
Answer Store::filterCourse(Context &c)
{
    // toInt gives 0 for missing or unreadable text, which is how such a criterion comes to be left
    // open.
    const auto number = [&](const char *key) { return c.query.queryItemValue(QLatin1String(key)).toInt(); };
    const int category = number("category");
    const int level = number("level");
    const int language = number("language");
    const QString price = c.query.queryItemValue(QStringLiteral("price")).toLower();
    return catalogue("course", [&](const Json &item) {
        // An item with no readable id for an active criterion is dropped, because an empty
        // optional differs from any number.
        if (category && intOf(get(item, "category_id")) != category)
            return false;
        if (level && intOf(get(get(item, "course_level"), "id")) != level)
            return false;
        if (language && intOf(get(item, "lang_id")) != language)
            return false;
        // Judged by the list price, not the discounted one. Any text other than these two words
        // leaves the price open.
        if (price == u"free")
            return realOf(get(item, "price")) == 0;
        if (price == u"paid")
            return realOf(get(item, "price")) > 0;
        return true;
    });
}

// Looked up by the quiz's own id, as a lesson names it.
Answer Store::lessonQuizDetails(Context &c)
{
    const int quizId = c.args[0].toInt();
    for (const Json &item : items_) {
        if (get(item, "_kind") == "quiz" && intOf(get(get(item, "quiz"), "id")) == quizId)
            return ok(QStringLiteral("Getting details"), details(item));
    }
    return refuse(404, QStringLiteral("Not found."));
}

Answer Store::submitReview(Context &c)
{
    Json *item = itemById(formField(c.request, "course_id").toInt());
    if (!item)
        return refuse(404, QStringLiteral("Course not found."));
    bool numeric = false;
    const double rating = formField(c.request, "rating").toDouble(&numeric);
    const QString review = formField(c.request, "review");
    if (!numeric || rating <= 0 || rating > 5)
        return refuse(422, QStringLiteral("The rating must be between 1 and 5."));
    // Trimming serves only this check; the review is stored as it was typed.
    if (review.trimmed().isEmpty())
        return refuse(422, QStringLiteral("The review field is required."));
    const Json &user = *c.user;
    // Indexing creates a null entry when the item has no reviews yet, and the next step turns it
    // into an array.
    Json &reviews = (*item)["reviews"];
    if (!reviews.is_array())
        reviews = Json::array();
    // "star" is the key that details averages, so a new review counts in the next details answer.
    reviews.push_back(Json{{"id", nextIdIn(reviews) + 100 * intOf(get(*item, "id")).value_or(0)},
                           {"star", rating},
                           {"comment", utf8(review)},
                           {"created_at", utf8(nowUtc())},
                           {"userId", get(user, "id")},
                           {"userName", get(user, "name")},
                           {"userImage", get(user, "image")}});
    return ok(QStringLiteral("Review submitted successfully"));
}

} // namespace fake
