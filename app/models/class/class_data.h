#pragma once

#include "core/json/date_time.h"
#include "core/json/reader.h"
#include "models/class/bbb_meeting.h"
#include "models/class/jitsi_meeting.h"
#include "models/class/zoom_meeting.h"

#include <QList>
#include <QString>

#include <optional>

// The live-class part of a course details record: the class's dates, its meeting provider
// (`host`: "Zoom", "BBB" or "Jitsi") and the meetings of each provider.
struct ClassData {
    std::optional<Json> id;
    // Held as the object that came, whatever its keys.
    std::optional<Json> title;
    std::optional<QString> duration;
    std::optional<Json> categoryId;
    std::optional<Json> subCategoryId;
    std::optional<Json> fees;
    std::optional<Json> type;
    std::optional<DateTime> startDate;
    std::optional<DateTime> endDate;
    std::optional<QString> time;
    std::optional<QString> image;
    std::optional<QString> host;
    std::optional<Json> langId;
    std::optional<Json> status;
    std::optional<DateTime> createdAt;
    std::optional<DateTime> updatedAt;
    std::optional<Json> totalClass;
    std::optional<QList<ZoomMeeting>> zoomMeetings;
    std::optional<QList<BbbMeeting>> bbbMeetings;
    std::optional<QList<JitsiMeeting>> jitsiMeetings;

    static Decoded<ClassData> fromJson(const Json &j, const json::Path &at = {});
    // The start and end dates go out as dates alone (YYYY-MM-DD).
    Json toJson() const;
};
