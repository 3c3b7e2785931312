/*
 * Converts one BigBlueButton meeting between JSON and BbbMeeting, key by key. fromJson runs the
 * keys through one reader and ends in finish, and toJson writes each key from the member that
 * fromJson filled, so a new field needs an entry in both. Unset members come out as null rather
 * than being left out, which gives encoded meetings the same set of keys.
 */
#include "models/class/bbb_meeting.h"

using json::orNull;

// ClassData decodes its bbb_meetings list by passing a pointer to this function, so the parameters
// and return type must stay in the form that the reader's list call takes. The path tells where j
// sits in the surrounding document.
Decoded<BbbMeeting> BbbMeeting::fromJson(const Json &j, const json::Path &at)
{
    BbbMeeting m;
    // The calls below are chained with no check between them; success or failure is known only
    // from what finish returns.
    json::Reader rd(j, at);
    // Keys read with any keep their JSON type, so record may be 1, true or "1" and is written back
    // in that same form; code that uses such a member must check its type first. Keys read with
    // text or dateTime land in members of a fixed type.
    rd.any("id", m.id)
        .any("created_by", m.createdBy)
        .any("instructor_id", m.instructorId)
        .any("class_id", m.classId)
        .text("meeting_id", m.meetingId)
        .text("topic", m.topic)
        .any("description", m.description)
        .text("attendee_password", m.attendeePassword)
        .text("moderator_password", m.moderatorPassword)
        .text("date", m.date)
        .text("time", m.time)
        .text("datetime", m.datetime)
        .any("welcome_message", m.welcomeMessage)
        .any("dial_number", m.dialNumber)
        .any("max_participants", m.maxParticipants)
        .any("logout_url", m.logoutUrl)
        .any("record", m.record)
        .any("duration", m.duration)
        .any("is_breakout", m.isBreakout)
        .any("moderator_only_message", m.moderatorOnlyMessage)
        .any("auto_start_recording", m.autoStartRecording)
        .any("allow_start_stop_recording", m.allowStartStopRecording)
        .any("webcams_only_ror_moderator", m.webcamsOnlyRorModerator)
        .text("logo", m.logo)
        .text("copyright", m.copyright)
        .any("mute_on_start", m.muteOnStart)
        .any("webcams_only_for_moderator", m.webcamsOnlyForModerator)
        .any("lock_settings_disable_cam", m.lockSettingsDisableCam)
        .any("lock_settings_disable_mic", m.lockSettingsDisableMic)
        .any("lock_settings_lock_on_join", m.lockSettingsLockOnJoin)
        .any("lock_settings_lock_on_join_configurable", m.lockSettingsLockOnJoinConfigurable)
        .any("join_via_html5", m.joinViaHtml5)
        .any("lock_settings_disable_private_chat", m.lockSettingsDisablePrivateChat)
        .any("lock_settings_disable_public_chat", m.lockSettingsDisablePublicChat)
        .any("lock_settings_disable_note", m.lockSettingsDisableNote)
        .any("lock_settings_locked_layout", m.lockSettingsLockedLayout)
        .any("lock_settings_lock_on_oin", m.lockSettingsLockOnOin)
        .any("lock_settings_sock_on_join_configurable", m.lockSettingsSockOnJoinConfigurable)
        .text("guest_policy", m.guestPolicy)
        .any("redirect", m.redirect)
        .any("join_via_html_5", m.joinViaHtml5Alt)
        .text("state", m.state)
        .dateTime("created_at", m.createdAt, json::Required)
        .dateTime("updated_at", m.updatedAt, json::Required);
    // created_at and updated_at are marked Required, so a meeting without either is an error here
    // even though both members are optionals. An empty meeting made in code has neither: it can be
    // encoded, but not decoded again.
    return rd.finish(std::move(m));
}

Json BbbMeeting::toJson() const
{
    // Near-twin keys are separate entries: webcams_only_ror_moderator and
    // webcams_only_for_moderator each have their own member. Changing a spelling here alone would
    // make fromJson miss that value when the output is read back.
    return Json{
        {"id", orNull(id)},
        {"created_by", orNull(createdBy)},
        {"instructor_id", orNull(instructorId)},
        {"class_id", orNull(classId)},
        {"meeting_id", orNull(meetingId)},
        {"topic", orNull(topic)},
        {"description", orNull(description)},
        {"attendee_password", orNull(attendeePassword)},
        {"moderator_password", orNull(moderatorPassword)},
        {"date", orNull(date)},
        {"time", orNull(time)},
        {"datetime", orNull(datetime)},
        {"welcome_message", orNull(welcomeMessage)},
        {"dial_number", orNull(dialNumber)},
        {"max_participants", orNull(maxParticipants)},
        {"logout_url", orNull(logoutUrl)},
        {"record", orNull(record)},
        {"duration", orNull(duration)},
        {"is_breakout", orNull(isBreakout)},
        {"moderator_only_message", orNull(moderatorOnlyMessage)},
        {"auto_start_recording", orNull(autoStartRecording)},
        {"allow_start_stop_recording", orNull(allowStartStopRecording)},
        {"webcams_only_ror_moderator", orNull(webcamsOnlyRorModerator)},
        {"logo", orNull(logo)},
        {"copyright", orNull(copyright)},
        {"mute_on_start", orNull(muteOnStart)},
        {"webcams_only_for_moderator", orNull(webcamsOnlyForModerator)},
        {"lock_settings_disable_cam", orNull(lockSettingsDisableCam)},
        {"lock_settings_disable_mic", orNull(lockSettingsDisableMic)},
        {"lock_settings_lock_on_join", orNull(lockSettingsLockOnJoin)},
        {"lock_settings_lock_on_join_configurable", orNull(lockSettingsLockOnJoinConfigurable)},
        {"join_via_html5", orNull(joinViaHtml5)},
        {"lock_settings_disable_private_chat", orNull(lockSettingsDisablePrivateChat)},
        {"lock_settings_disable_public_chat", orNull(lockSettingsDisablePublicChat)},
        {"lock_settings_disable_note", orNull(lockSettingsDisableNote)},
        {"lock_settings_locked_layout", orNull(lockSettingsLockedLayout)},
        {"lock_settings_lock_on_oin", orNull(lockSettingsLockOnOin)},
        {"lock_settings_sock_on_join_configurable", orNull(lockSettingsSockOnJoinConfigurable)},
        {"guest_policy", orNull(guestPolicy)},
        {"redirect", orNull(redirect)},
        {"join_via_html_5", orNull(joinViaHtml5Alt)},
        {"state", orNull(state)},
        {"created_at", orNull(createdAt)},
        {"updated_at", orNull(updatedAt)},
    };
}
