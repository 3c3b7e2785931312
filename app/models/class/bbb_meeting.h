#pragma once

#include "core/json/date_time.h"
#include "core/json/reader.h"

#include <QString>

#include <optional>

// One BigBlueButton meeting of a live class. The backend's misspelt keys are read as it sends
// them, and "join_via_html5" and "join_via_html_5" are two separate fields. An empty one stands
// in for a schedule row when the class has no meetings.
struct BbbMeeting {
    std::optional<Json> id;
    std::optional<Json> createdBy;
    std::optional<Json> instructorId;
    std::optional<Json> classId;
    // The id the backend turns into a join address.
    std::optional<QString> meetingId;
    std::optional<QString> topic;
    std::optional<Json> description;
    std::optional<QString> attendeePassword;
    std::optional<QString> moderatorPassword;
    std::optional<QString> date;
    std::optional<QString> time;
    // The start as Unix seconds in decimal text.
    std::optional<QString> datetime;
    std::optional<Json> welcomeMessage;
    std::optional<Json> dialNumber;
    std::optional<Json> maxParticipants;
    std::optional<Json> logoutUrl;
    std::optional<Json> record;
    // Minutes, as whatever JSON value the backend sent.
    std::optional<Json> duration;
    std::optional<Json> isBreakout;
    std::optional<Json> moderatorOnlyMessage;
    std::optional<Json> autoStartRecording;
    std::optional<Json> allowStartStopRecording;
    std::optional<Json> webcamsOnlyRorModerator;
    std::optional<QString> logo;
    std::optional<QString> copyright;
    std::optional<Json> muteOnStart;
    std::optional<Json> webcamsOnlyForModerator;
    std::optional<Json> lockSettingsDisableCam;
    std::optional<Json> lockSettingsDisableMic;
    std::optional<Json> lockSettingsLockOnJoin;
    std::optional<Json> lockSettingsLockOnJoinConfigurable;
    std::optional<Json> joinViaHtml5;
    std::optional<Json> lockSettingsDisablePrivateChat;
    std::optional<Json> lockSettingsDisablePublicChat;
    std::optional<Json> lockSettingsDisableNote;
    std::optional<Json> lockSettingsLockedLayout;
    std::optional<Json> lockSettingsLockOnOin;
    std::optional<Json> lockSettingsSockOnJoinConfigurable;
    std::optional<QString> guestPolicy;
    std::optional<Json> redirect;
    std::optional<Json> joinViaHtml5Alt;
    std::optional<QString> state;
    std::optional<DateTime> createdAt;
    std::optional<DateTime> updatedAt;

    static Decoded<BbbMeeting> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};
