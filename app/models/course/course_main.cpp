/*
 * Decodes and encodes the full record of a catalogue item and is where the smaller course models
 * come together. CourseMain::fromJson reads the plain values first, then passes each nested object
 * or list to the fromJson of its own type, all through one reader whose finish() gives the single
 * result. toJson walks the same tree outwards, but under partly different keys, so its output is
 * not a drop-in input for fromJson.
 */
#include "models/course/course_main.h"

#include "core/json/encode.h"

using json::orNull;

Decoded<CourseLevel> CourseLevel::fromJson(const Json &j, const json::Path &at)
{
    CourseLevel l;
    json::Reader rd(j, at);
    // Both values have fallbacks, so a level decoded without them holds 0 and an empty string and
    // encodes as those. A default-constructed CourseLevel has neither and encodes as two nulls.
    rd.integer("id", l.id, qint64(0)).text("title", l.title, QString());
    return rd.finish(std::move(l));
}

Json CourseLevel::toJson() const
{
    return Json{{"id", orNull(id)}, {"title", orNull(title)}};
}

Decoded<CourseMain> CourseMain::fromJson(const Json &j, const json::Path &at)
{
    CourseMain c;
    json::Reader rd(j, at);
    // The third argument is the value used when a key is missing: without "discount_price" the
    // field becomes 0, while a missing "price" has no such fallback and stays absent. "class" goes
    // through objectUnlessList, unlike the other nested objects, because a list can stand in that
    // place. The last two keys are named to the reader with json::NotKept and have no field to
    // land in.
    rd.any("id", c.id)
        .any("category_id", c.categoryId)
        .any("subcategory_id", c.subcategoryId)
        .any("quiz_id", c.quizId)
        .any("class_id", c.classId)
        .any("user_id", c.userId)
        .any("lang_id", c.langId)
        .text("title", c.title)
        .text("slug", c.slug)
        .realFromTextOr("duration", c.duration, 0.0)
        .text("image", c.image, QString())
        .text("thumbnail", c.thumbnail, QString())
        .any("price", c.price)
        .any("discount_price", c.discountPrice, Json(0))
        .any("publish", c.publish)
        .any("status", c.status)
        .text("trailer_link", c.trailerLink)
        .text("host", c.host)
        .any("meta_keywords", c.metaKeywords)
        .any("meta_description", c.metaDescription)
        .text("about", c.about, QString())
        .any("special_commission", c.specialCommission)
        .any("total_enrolled", c.totalEnrolled)
        .any("type", c.type)
        .number("sumRev", c.sumRev)
        .any("purchasePrice", c.purchasePrice)
        .any("enrollCount", c.enrollCount)
        .object("instructors", c.instructors, &User::fromJson)
        .list("chapters", c.chapters, &Chapter::fromJson)
        .list("lessons", c.lessons, &Lesson::fromJson)
        .list("files", c.files, &FileElement::fromJson)
        .list("comments", c.comments, &Comment::fromJson)
        .list("enrolls", c.enrolls, &Enroll::fromJson)
        .list("reviews", c.reviews, &Review::fromJson)
        .any("reveiw", c.review)
        .objectUnlessList("class", c.classData, &ClassData::fromJson)
        .object("quiz", c.quiz, &Quiz::fromJson)
        .object("course_level", c.courseLevel, &CourseLevel::fromJson)
        .text("requirements", json::NotKept)
        .text("outcomes", json::NotKept);
    return rd.finish(std::move(c));
}

Json CourseMain::toJson() const
{
    // Absent values become null and absent lists become [], so a reader of the output cannot tell
    // a list that never came from one that came empty. "user" and "review" carry the fields
    // decoded from "instructors" and "reveiw"; feeding this output back to fromJson would leave
    // both fields unset, as it does not look for those names.
    return Json{
        {"id", orNull(id)},
        {"category_id", orNull(categoryId)},
        {"subcategory_id", orNull(subcategoryId)},
        {"quiz_id", orNull(quizId)},
        {"class_id", orNull(classId)},
        {"user_id", orNull(userId)},
        {"lang_id", orNull(langId)},
        {"title", orNull(title)},
        {"slug", orNull(slug)},
        {"duration", orNull(duration)},
        {"image", orNull(image)},
        {"thumbnail", orNull(thumbnail)},
        {"price", orNull(price)},
        {"discount_price", orNull(discountPrice)},
        {"publish", orNull(publish)},
        {"status", orNull(status)},
        {"level", orNull(level)},
        {"review", orNull(review)},
        {"trailer_link", orNull(trailerLink)},
        {"host", orNull(host)},
        {"meta_keywords", orNull(metaKeywords)},
        {"meta_description", orNull(metaDescription)},
        {"about", orNull(about)},
        {"special_commission", orNull(specialCommission)},
        {"total_enrolled", orNull(totalEnrolled)},
        {"type", orNull(type)},
        {"sumRev", orNull(sumRev)},
        {"purchasePrice", orNull(purchasePrice)},
        {"enrollCount", orNull(enrollCount)},
        {"user", json::nestedOrNull(instructors)},
        {"enrolls", json::listOrEmpty(enrolls)},
        {"chapters", json::listOrEmpty(chapters)},
        {"lessons", json::listOrEmpty(lessons)},
        {"files", json::listOrEmpty(files)},
        {"comments", json::listOrEmpty(comments)},
        {"reviews", json::listOrEmpty(reviews)},
        {"class", json::nestedOrNull(classData)},
        {"quiz", json::nestedOrNull(quiz)},
        {"course_level", json::nestedOrNull(courseLevel)},
        {"iap_product_id", orNull(iapProductId)},
    };
}
