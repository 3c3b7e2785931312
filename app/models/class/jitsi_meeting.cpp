/*
 * Converts one Jitsi meeting between JSON and its struct. Decoding hands a single reader each key
 * with the field it fills, and finish() turns the result into the returned value; encoding writes
 * the same thirteen keys.
 */
#include "models/class/jitsi_meeting.h"

using json::orNull;

Decoded<JitsiMeeting> JitsiMeeting::fromJson(const Json &j, const json::Path &at)
{
    JitsiMeeting m;
    json::Reader rd(j, at);
    // The record ids and the duration are read as integers here, whereas ZoomMeeting keeps its ids
    // as raw Json. Only the two timestamps are marked json::Required.
    rd.integer("id", m.id)
        .integer("created_by", m.createdBy)
        .integer("instructor_id", m.instructorId)
        .integer("class_id", m.classId)
        .text("meeting_id", m.meetingId)
        .text("topic", m.topic)
        .text("description", m.description)
        .text("date", m.date)
        .text("time", m.time)
        .text("datetime", m.datetime)
        .dateTime("created_at", m.createdAt, json::Required)
        .dateTime("updated_at", m.updatedAt, json::Required)
        .integer("duration", m.duration);
    return rd.finish(std::move(m));
}

Json JitsiMeeting::toJson() const
{
    // An absent field still gets its key, with null as the value.
    return Json{
        {"id", orNull(id)},
        {"created_by", orNull(createdBy)},
        {"instructor_id", orNull(instructorId)},
        {"class_id", orNull(classId)},
        {"meeting_id", orNull(meetingId)},
        {"topic", orNull(topic)},
        {"description", orNull(description)},
        {"date", orNull(date)},
        {"time", orNull(time)},
        {"datetime", orNull(datetime)},
        {"created_at", orNull(createdAt)},
        {"updated_at", orNull(updatedAt)},
        {"duration", orNull(duration)},
    };
}
