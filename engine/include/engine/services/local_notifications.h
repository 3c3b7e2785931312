#pragma once

#include "engine/service.h"

#include <QColor>
#include <QList>
#include <QString>
#include <functional>

namespace engine {

struct NotificationChannelGroup {
    QString key;
    QString name;
};

struct NotificationChannel {
    QString key;
    QString name;
    QString description;
    QString groupKey; // empty: the channel belongs to no group
    QColor defaultColor;
    QColor ledColor;
};

// Local notifications: channels are declared once at start-up; posting goes through the
// desktop's tray when there is one.
class LocalNotifications : public Service {
public:
    static constexpr const char *identifier = "local_notifications";

    // Keeps the channel set-up. With debug on, the set-up is printed on the console. done, if
    // given, runs later on the event loop with false when the set-up is inconsistent (an empty or
    // repeated key, a channel naming an unknown group); the earlier set-up then stays.
    virtual void initialize(const QString &defaultIcon, const QList<NotificationChannel> &channels,
                            const QList<NotificationChannelGroup> &groups, bool debug,
                            std::function<void(bool ok)> done = {}) = 0;
    virtual QList<NotificationChannel> channels() const = 0;
    virtual QList<NotificationChannelGroup> channelGroups() const = 0;

    // Posts a notification on a declared channel; false for an unknown channel.
    virtual bool show(const QString &channelKey, const QString &title, const QString &body) = 0;
};

} // namespace engine
