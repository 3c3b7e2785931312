/*
 * Maps one Zoom meeting to and from JSON. fromJson binds thirty keys to the fields of a local
 * struct through one chained reader, then passes the struct to finish(), which yields either the
 * meeting or the decoding error. toJson writes the same thirty keys from the fields. The two lists
 * are kept by hand, so a new field needs an entry in both or it is lost in one direction.
 */
#include "models/class/zoom_meeting.h"

using json::orNull;

Decoded<ZoomMeeting> ZoomMeeting::fromJson(const Json &j, const json::Path &at)
{
    ZoomMeeting m;
    json::Reader rd(j, at);
    // Ids, switches and recurrence values use any(), which leaves them as Json instead of forcing
    // one C++ type on them. The four timestamps are the only entries marked json::Required. No
    // field is worked out from another: start_time, date_of_meeting and time_of_meeting are read
    // separately, and nothing here checks that they agree.
    rd.any("id", m.id)
        .any("class_id", m.classId)
        .any("created_by", m.createdBy)
        .any("instructor_id", m.instructorId)
        .text("meeting_id", m.meetingId)
        .text("password", m.password)
        .dateTime("start_time", m.startTime, json::Required)
        .dateTime("end_time", m.endTime, json::Required)
        .text("topic", m.topic)
        .text("description", m.description)
        .text("attached_file", m.attachedFile)
        .text("date_of_meeting", m.dateOfMeeting)
        .text("time_of_meeting", m.timeOfMeeting)
        .text("meeting_duration", m.meetingDuration)
        .any("join_before_host", m.joinBeforeHost)
        .any("host_video", m.hostVideo)
        .any("participant_video", m.participantVideo)
        .any("mute_upon_entry", m.muteUponEntry)
        .any("waiting_room", m.waitingRoom)
        .text("audio", m.audio)
        .text("auto_recording", m.autoRecording)
        .text("approval_type", m.approvalType)
        .any("is_recurring", m.isRecurring)
        .any("recurring_type", m.recurringType)
        .any("recurring_repect_day", m.recurringRepectDay)
        .any("recurring_end_date", m.recurringEndDate)
        .any("status", m.status)
        .any("updated_by", m.updatedBy)
        .dateTime("created_at", m.createdAt, json::Required)
        .dateTime("updated_at", m.updatedAt, json::Required);
    // The chain fills m through the references it was given, so the move into finish() has to
    // follow the last read.
    return rd.finish(std::move(m));
}

Json ZoomMeeting::toJson() const
{
    return Json{
        {"id", orNull(id)},
        {"class_id", orNull(classId)},
        {"created_by", orNull(createdBy)},
        {"instructor_id", orNull(instructorId)},
        {"meeting_id", orNull(meetingId)},
        {"password", orNull(password)},
        {"start_time", orNull(startTime)},
        {"end_time", orNull(endTime)},
        {"topic", orNull(topic)},
        {"description", orNull(description)},
        {"attached_file", orNull(attachedFile)},
        {"date_of_meeting", orNull(dateOfMeeting)},
        {"time_of_meeting", orNull(timeOfMeeting)},
        {"meeting_duration", orNull(meetingDuration)},
        {"join_before_host", orNull(joinBeforeHost)},
        {"host_video", orNull(hostVideo)},
        {"participant_video", orNull(participantVideo)},
        {"mute_upon_entry", orNull(muteUponEntry)},
        {"waiting_room", orNull(waitingRoom)},
        {"audio", orNull(audio)},
        {"auto_recording", orNull(autoRecording)},
        {"approval_type", orNull(approvalType)},
        {"is_recurring", orNull(isRecurring)},
        {"recurring_type", orNull(recurringType)},
        {"recurring_repect_day", orNull(recurringRepectDay)},
        {"recurring_end_date", orNull(recurringEndDate)},
        {"status", orNull(status)},
        {"updated_by", orNull(updatedBy)},
        {"created_at", orNull(createdAt)},
        {"updated_at", orNull(updatedAt)},
    };
}
