/*
 * Decodes and encodes the entries of the student's own courses, classes and quizzes. The three
 * models follow one pattern: the decoder gives every key a fallback, and the encoder can then
 * write each field directly, with no null handling. They share the two fallback texts below but no
 * base type, so a change to a common key has to be made in all three.
 */
#include "models/course/my_list_models.h"

using namespace Qt::StringLiterals;

namespace {

// Used by all three decoders, so an untitled entry reads the same in each list.
const QString unknownTitle = u"Unknown Title"_s;
const QString unknownInstructor = u"Unknown Instructor"_s;

} // namespace

Decoded<MyCourseModel> MyCourseModel::fromJson(const Json &j, const json::Path &at)
{
    MyCourseModel m;
    json::Reader rd(j, at);
    // No key is marked json::Required, so an entry lacking its id is given 0 instead. Code that
    // uses the id to open a course should keep that value in mind. The completion percentage is
    // taken as sent, with no limit to 0-100.
    rd.integer("id", m.id, 0)
        .text("title", m.title, unknownTitle)
        .text("image", m.image, QString())
        .text("thumbnail", m.thumbnail, QString())
        .number("price", m.price, 0.0)
        .number("discount_price", m.discountPrice, 0.0)
        .number("purchase_price", m.purchasePrice, 0.0)
        .text("assigned_instructor", m.assignedInstructor, unknownInstructor)
        .integer("totalCompletePercentage", m.totalCompletePercentage, 0);
    return rd.finish(std::move(m));
}

Json MyCourseModel::toJson() const
{
    // Fallbacks are written like real values: an entry decoded without a title goes out with
    // "Unknown Title", and the output no longer shows that it was missing.
    return Json{{"id", id},
                {"title", title},
                {"image", image},
                {"thumbnail", thumbnail},
                {"price", price},
                {"discount_price", discountPrice},
                {"purchase_price", purchasePrice},
                {"assigned_instructor", assignedInstructor},
                {"totalCompletePercentage", totalCompletePercentage}};
}

Decoded<MyClassModel> MyClassModel::fromJson(const Json &j, const json::Path &at)
{
    MyClassModel m;
    json::Reader rd(j, at);
    // The same keys as for a course, except that a class has no completion percentage.
    rd.integer("id", m.id, 0)
        .text("title", m.title, unknownTitle)
        .text("image", m.image, QString())
        .text("thumbnail", m.thumbnail, QString())
        .number("price", m.price, 0.0)
        .number("purchase_price", m.purchasePrice, 0.0)
        .number("discount_price", m.discountPrice, 0.0)
        .text("assigned_instructor", m.assignedInstructor, unknownInstructor);
    return rd.finish(std::move(m));
}

Json MyClassModel::toJson() const
{
    return Json{{"id", id},
                {"title", title},
                {"image", image},
                {"thumbnail", thumbnail},
                {"price", price},
                {"purchase_price", purchasePrice},
                {"discount_price", discountPrice},
                {"assigned_instructor", assignedInstructor}};
}

Decoded<MyQuizModel> MyQuizModel::fromJson(const Json &j, const json::Path &at)
{
    MyQuizModel m;
    json::Reader rd(j, at);
    // A quiz entry carries two ids, its own and "quiz_id", each falling back to 0 separately. One
    // is not filled from the other.
    rd.integer("id", m.id, 0)
        .integer("quiz_id", m.quizId, 0)
        .text("title", m.title, unknownTitle)
        .text("image", m.image, QString())
        .text("thumbnail", m.thumbnail, QString())
        .number("price", m.price, 0.0)
        .number("discount_price", m.discountPrice, 0.0)
        .number("purchase_price", m.purchasePrice, 0.0)
        .text("assigned_instructor", m.assignedInstructor, unknownInstructor);
    return rd.finish(std::move(m));
}

Json MyQuizModel::toJson() const
{
    // Both ids are written, so the distinction between them survives a round trip.
    return Json{{"id", id},
                {"quiz_id", quizId},
                {"title", title},
                {"image", image},
                {"thumbnail", thumbnail},
                {"price", price},
                {"discount_price", discountPrice},
                {"purchase_price", purchasePrice},
                {"assigned_instructor", assignedInstructor}};
}
