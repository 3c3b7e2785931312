/*
 * Holds a Zoom meeting as optional fields, so that a default-constructed one is a valid empty
 * record; fromJson fills it and toJson writes it back.
 */
#pragma once

#include "core/json/date_time.h"
#include "core/json/reader.h"

#include <QString>

#include <optional>

// One Zoom meeting of a live class. An empty one stands in for a schedule row when the class
// has no meetings.
struct ZoomMeeting {
    // Held as Json, so the id keeps the JSON type it arrived with. Code that compares it with
    // another id has to allow for that.
    std::optional<Json> id;
    std::optional<Json> classId;
    std::optional<Json> createdBy;
    std::optional<Json> instructorId;
    std::optional<QString> meetingId;
    std::optional<QString> password;
    // The decoder asks for this key with json::Required; the field is optional so that an empty
    // meeting can exist without it.
    std::optional<DateTime> startTime;
    std::optional<DateTime> endTime;
    std::optional<QString> topic;
    std::optional<QString> description;
    std::optional<QString> attachedFile;
    std::optional<QString> dateOfMeeting;
    std::optional<QString> timeOfMeeting;
    // Minutes as decimal text.
    std::optional<QString> meetingDuration;
    std::optional<Json> joinBeforeHost;
    std::optional<Json> hostVideo;
    std::optional<Json> participantVideo;
    std::optional<Json> muteUponEntry;
    std::optional<Json> waitingRoom;
    std::optional<QString> audio;
    std::optional<QString> autoRecording;
    std::optional<QString> approvalType;
    std::optional<Json> isRecurring;
    std::optional<Json> recurringType;
    // The spelling matches the JSON key `recurring_repect_day`, which both the decoder and the
    // encoder use.
    std::optional<Json> recurringRepectDay;
    std::optional<Json> recurringEndDate;
    std::optional<Json> status;
    std::optional<Json> updatedBy;
    std::optional<DateTime> createdAt;
    std::optional<DateTime> updatedAt;

    static Decoded<ZoomMeeting> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};
