#pragma once

#include "features/learning/controllers/jitsi_meeting_options.h"

#include <QString>
#include <QWidget>

#include <optional>

class QCheckBox;
class QPushButton;

// The join options of a live Jitsi meeting: audio only, audio muted and video muted (all ticked at
// first) and "Watch now", which hands the meeting to the meeting client. The screen stays open
// under the meeting and is left with its back button.
class JitsiMeetClass : public QWidget {
    Q_OBJECT
public:
    JitsiMeetClass(std::optional<QString> meetingId, std::optional<QString> topic,
                   std::optional<QString> userName, std::optional<QString> userEmail,
                   QWidget *parent = nullptr);
    ~JitsiMeetClass() override;

    const std::optional<QString> meetingId;
    const std::optional<QString> topic;
    const std::optional<QString> userName;
    const std::optional<QString> userEmail;

    // The options a join would use now.
    JitsiMeetingOptions meetingOptions() const;
    // Builds the options, prints them (without the student's name and e-mail) and asks the
    // meeting client to join; an empty room joins nothing.
    void joinMeeting();

    QCheckBox *audioOnlyBox() const { return m_audioOnlyBox; }
    QCheckBox *audioMutedBox() const { return m_audioMutedBox; }
    QCheckBox *videoMutedBox() const { return m_videoMutedBox; }
    QPushButton *watchButton() const { return m_watch; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *meetConfig();
    QCheckBox *checkRow(const QString &label, const QString &objectName, bool &flag);

    QString m_serverText;
    QString m_roomText;
    QString m_subjectText;
    QString m_nameText;
    QString m_emailText;
    bool m_isAudioOnly = true;
    bool m_isAudioMuted = true;
    bool m_isVideoMuted = true;

    QCheckBox *m_audioOnlyBox = nullptr;
    QCheckBox *m_audioMutedBox = nullptr;
    QCheckBox *m_videoMutedBox = nullptr;
    QPushButton *m_watch = nullptr;
};
