#pragma once

#include "core/json/date_time.h"
#include "core/json/reader.h"

#include <QString>

#include <optional>

// One Jitsi Meet meeting of a live class. An empty one stands in for a schedule row when the
// class has no meetings.
struct JitsiMeeting {
    std::optional<qint64> id;
    std::optional<qint64> createdBy;
    std::optional<qint64> instructorId;
    std::optional<qint64> classId;
    // The room to join.
    std::optional<QString> meetingId;
    std::optional<QString> topic;
    std::optional<QString> description;
    std::optional<QString> date;
    std::optional<QString> time;
    // The start as Unix seconds in decimal text.
    std::optional<QString> datetime;
    std::optional<DateTime> createdAt;
    std::optional<DateTime> updatedAt;
    // Minutes.
    std::optional<qint64> duration;

    static Decoded<JitsiMeeting> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};
