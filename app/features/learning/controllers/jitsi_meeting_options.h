#pragma once

#include <QMap>
#include <QString>
#include <QUrl>

// What the Jitsi meeting client is asked to join with.
struct JitsiMeetingOptions {
    QString room;
    // Empty: the "jitsi_server" setting.
    QString serverURL;
    QString subject;
    QString userDisplayName;
    QString userEmail;
    bool audioOnly = false;
    bool audioMuted = false;
    bool videoMuted = false;
    // The meeting client's feature flags, such as "welcomepage.enabled".
    QMap<QString, bool> featureFlags;

    // The options for the console: everything but the student's name and e-mail.
    QString describe() const;
};

namespace jitsi {

// The meeting page: the server's address, the room as one percent-encoded path segment, and the
// options in the fragment as key=value pairs whose values are JSON, each percent-encoded. Invalid
// for an empty room or a server that is not http or https.
QUrl meetingAddress(const JitsiMeetingOptions &options, const QString &defaultServer);

// The "jitsi_server" setting.
QString defaultServer();

} // namespace jitsi
