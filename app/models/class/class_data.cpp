/*
 * Converts a class, with its Zoom, BigBlueButton and Jitsi meetings, between JSON and ClassData.
 * fromJson uses the reader for plain fields, objectValue for the title and each meeting type's own
 * fromJson for the lists. toJson reverses this except for the start and end dates, which dateOnly
 * reduces to a day, so a time of day sent in them is not written back.
 */
#include "models/class/class_data.h"

#include "core/json/encode.h"

using namespace Qt::StringLiterals;
using json::orNull;

namespace {

QString objectValue(const Json &value, Json &out)
{
    // A title sent as plain text is refused with a reason and leaves out unchanged; the null
    // string at the end reports success.
    if (!value.is_object())
        return u"expected an object, got "_s + json::describe(value);
    out = value;
    return {};
}

// The calendar day in the value's own zone; the year has at least four digits.
Json dateOnly(const std::optional<DateTime> &value)
{
    if (!value)
        return nullptr;
    // The sign is split off before padding, since padding -44 itself would give 0-44. Year -44
    // becomes -0044, year 987 becomes 0987, and 5 March 2024 becomes 2024-03-05.
    const QDate d = value->date();
    const QString year = QString::number(qAbs(d.year())).rightJustified(4, u'0');
    return (d.year() < 0 ? u"-"_s : QString()) + year + u'-' +
           QString::number(d.month()).rightJustified(2, u'0') + u'-' +
           QString::number(d.day()).rightJustified(2, u'0');
}

} // namespace

Decoded<ClassData> ClassData::fromJson(const Json &j, const json::Path &at)
{
    ClassData c;
    json::Reader rd(j, at);
    // start_date and end_date are marked Required, while created_at and updated_at are not, unlike
    // the same two keys in a BbbMeeting.
    rd.any("id", c.id)
        .read("title", c.title, &objectValue)
        .text("duration", c.duration)
        .any("category_id", c.categoryId)
        .any("sub_category_id", c.subCategoryId)
        .any("fees", c.fees)
        .any("type", c.type)
        .dateTime("start_date", c.startDate, json::Required)
        .dateTime("end_date", c.endDate, json::Required)
        .text("time", c.time)
        .text("image", c.image)
        .text("host", c.host)
        .any("lang_id", c.langId)
        .any("status", c.status)
        .dateTime("created_at", c.createdAt)
        .dateTime("updated_at", c.updatedAt)
        .any("total_class", c.totalClass)
        .list("zoom_meetings", c.zoomMeetings, &ZoomMeeting::fromJson)
        .list("bbb_meetings", c.bbbMeetings, &BbbMeeting::fromJson)
        .list("jitsi_meetings", c.jitsiMeetings, &JitsiMeeting::fromJson);
    return rd.finish(std::move(c));
}

Json ClassData::toJson() const
{
    // The meeting lists go through listOrEmpty instead of orNull, so an unset list is written as
    // [] and not as null.
    return Json{
        {"id", orNull(id)},
        {"title", orNull(title)},
        {"duration", orNull(duration)},
        {"category_id", orNull(categoryId)},
        {"sub_category_id", orNull(subCategoryId)},
        {"fees", orNull(fees)},
        {"type", orNull(type)},
        {"start_date", dateOnly(startDate)},
        {"end_date", dateOnly(endDate)},
        {"time", orNull(time)},
        {"image", orNull(image)},
        {"host", orNull(host)},
        {"lang_id", orNull(langId)},
        {"status", orNull(status)},
        {"created_at", orNull(createdAt)},
        {"updated_at", orNull(updatedAt)},
        {"total_class", orNull(totalClass)},
        {"zoom_meetings", json::listOrEmpty(zoomMeetings)},
        {"bbb_meetings", json::listOrEmpty(bbbMeetings)},
        {"jitsi_meetings", json::listOrEmpty(jitsiMeetings)},
    };
}
