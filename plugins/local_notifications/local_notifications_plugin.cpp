/*
 * Keeps a checked set of notification channels and shows messages for them in the system tray, or
 * on standard output where there is no usable tray. A call to initialize validates channels and
 * groups as a whole and stores them only if all are consistent. After that, show accepts just the
 * stored channel keys.
 */
#include "plugins/registration.h"

#include "engine/services/local_notifications.h"
#include "support/deferred.h"

#include <QApplication>
#include <QPointer>
#include <QSet>
#include <QSystemTrayIcon>
#include <QTextStream>
#include <algorithm>

namespace {

using engine::NotificationChannel;
using engine::NotificationChannelGroup;

// One stream for all output here, so that text does not sit in separate buffers; Qt::endl flushes
// each line.
QTextStream &console()
{
    static QTextStream out(stdout);
    return out;
}

bool isConsistent(const QList<NotificationChannel> &channels, const QList<NotificationChannelGroup> &groups)
{
    // Groups are collected first because the channels are checked against them.
    QSet<QString> groupKeys;
    for (const auto &group : groups) {
        if (group.key.isEmpty() || groupKeys.contains(group.key))
            return false;
        groupKeys.insert(group.key);
    }
    QSet<QString> channelKeys;
    for (const auto &channel : channels) {
        if (channel.key.isEmpty() || channelKeys.contains(channel.key))
            return false;
        // An empty group key means the channel has no group. With only group "news" given, a
        // channel naming "chat" fails the whole set.
        if (!channel.groupKey.isEmpty() && !groupKeys.contains(channel.groupKey))
            return false;
        channelKeys.insert(channel.key);
    }
    return true;
}

class DesktopNotifications final : public engine::LocalNotifications {
public:
    void initialize(const QString &defaultIcon, const QList<NotificationChannel> &channels,
                    const QList<NotificationChannelGroup> &groups, bool debug,
                    std::function<void(bool)> done) override
    {
        // A refused set leaves the earlier channels, groups and icon in force; the caller learns
        // of it only through done.
        const bool ok = isConsistent(channels, groups);
        if (ok) {
            m_defaultIcon = defaultIcon;
            m_channels = channels;
            m_groups = groups;
        }
        // Runs after the assignment, so the listing shows the new set.
        if (debug)
            printSetUp(ok);
        plugins::answerLater(std::move(done), ok);
    }

    QList<NotificationChannel> channels() const override { return m_channels; }
    QList<NotificationChannelGroup> channelGroups() const override { return m_groups; }

    bool show(const QString &channelKey, const QString &title, const QString &body) override
    {
        // Before a successful initialize the list is empty, so every key is unknown and show
        // returns false.
        const bool known = std::any_of(m_channels.cbegin(), m_channels.cend(),
                                       [&](const NotificationChannel &c) { return c.key == channelKey; });
        if (!known)
            return false;
        // Asked on each call, so messages move between tray and console as the tray comes and
        // goes.
        if (QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages()) {
            // Null before the first message, and again once the application object has deleted the
            // icon, because QPointer clears itself.
            if (!m_tray) {
                m_tray = new QSystemTrayIcon(QApplication::windowIcon(), qApp);
                // Qt drops messages of an icon that is not visible, so it is shown before
                // showMessage.
                m_tray->show();
            }
            m_tray->showMessage(title, body);
        } else {
            console() << "Notification [" << channelKey << "] " << title << ": " << body << Qt::endl;
        }
        // True means the message was handed to the tray or printed, not that anyone saw it.
        return true;
    }

private:
    void printSetUp(bool ok) const
    {
        QTextStream &out = console();
        if (!ok) {
            out << "Local notifications: set-up refused (empty or repeated key, or unknown group)"
                << Qt::endl;
            return;
        }
        out << "Local notifications: initialised, default icon " << m_defaultIcon << Qt::endl;
        for (const auto &group : m_groups)
            out << "  channel group " << group.key << " \"" << group.name << "\"" << Qt::endl;
        for (const auto &channel : m_channels) {
            // HexArgb puts the alpha first, so opaque red prints as #ffff0000.
            out << "  channel " << channel.key << " \"" << channel.name << "\" (" << channel.description
                << "), group " << channel.groupKey << ", colour "
                << channel.defaultColor.name(QColor::HexArgb) << ", light "
                << channel.ledColor.name(QColor::HexArgb) << Qt::endl;
        }
    }

    QString m_defaultIcon;
    QList<NotificationChannel> m_channels;
    QList<NotificationChannelGroup> m_groups;
    // Owned by the application object: the service outlives it, a tray icon must not.
    QPointer<QSystemTrayIcon> m_tray;
};

} // namespace

void LocalNotificationsPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    // A null registrar is ignored and no service is published.
    if (registrar)
        registrar->publish(std::make_shared<DesktopNotifications>());
}
