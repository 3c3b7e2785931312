/*
 * Replaces four engine services with fakes that record how they are called and answer with values
 * a test can set. publish() registers a fake and returns a pointer to the same object, so it has
 * to run before the code under test looks the service up. Answers go through later(), so a
 * callback runs only once the event loop turns and a test has to spin the loop to see it.
 */
#pragma once

// What the start-up tests share: plug-in services published into the engine's registry the way
// the host's plug-ins publish theirs, and the client pointed at a fake backend.

#include "engine/service.h"
#include "engine/services/local_notifications.h"
#include "engine/services/media_engine.h"
#include "engine/services/permissions.h"
#include "engine/services/secure_storage.h"
#include "fake_backend.h"
#include "support/client_settings.h"

#include <QFile>
#include <QHash>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace fakes {

// Starts backend and names a settings file in folder that points the client at it. Must run
// before the first read of the settings. Returns false when either fails.
inline bool startBackendForClient(fake::FakeBackend &backend, const QString &folder)
{
    // An empty root means the backend did not start; && then skips writing the settings file.
    const QString root = backend.start();
    return !root.isEmpty() &&
           support::writeClientSettings(folder, {{QStringLiteral("root_url"), root},
                                                 {QStringLiteral("api_key"), QString::fromUtf8(backend.apiKey())}});
}

template <class T> std::shared_ptr<T> publish()
{
    // T inherits identifier from its engine interface, so the fake is registered under the name
    // callers ask for. Returning the concrete type lets a test reach the recording members.
    auto service = std::make_shared<T>();
    engine::ServiceRegistry::instance().publish(T::identifier, service);
    return service;
}

// Answers later on the event loop, as the real plug-ins do.
inline void later(std::function<void()> answer)
{
    // A zero timer fires on a later turn of the loop, after the calling function has returned, so
    // an answer must not capture that function's locals by reference.
    QTimer::singleShot(0, std::move(answer));
}

class LocalNotifications : public engine::LocalNotifications {
public:
    void initialize(const QString &icon, const QList<engine::NotificationChannel> &channels,
                    const QList<engine::NotificationChannelGroup> &groups, bool debug,
                    std::function<void(bool)> done) override
    {
        ++initializeCalls;
        defaultIcon = icon;
        m_channels = channels;
        m_groups = groups;
        debugOutput = debug;
        // The arguments are stored before this, so channels() is already filled when done runs. An
        // empty callback is allowed.
        if (done)
            later([done] { done(true); });
    }
    QList<engine::NotificationChannel> channels() const override { return m_channels; }
    QList<engine::NotificationChannelGroup> channelGroups() const override { return m_groups; }
    bool show(const QString &, const QString &, const QString &) override { return false; }

    int initializeCalls = 0;
    QString defaultIcon;
    bool debugOutput = false;

private:
    QList<engine::NotificationChannel> m_channels;
    QList<engine::NotificationChannelGroup> m_groups;
};

class MediaEngine : public engine::MediaEngine {
public:
    bool ensureInitialized() override
    {
        ++initializeCalls;
        return true;
    }
    std::unique_ptr<engine::MediaPlayer> createPlayer() override
    {
        // Counted so that a test can check that start-up readies the engine without making a
        // player.
        ++playersMade;
        return nullptr;
    }

    int initializeCalls = 0;
    int playersMade = 0;
};

class SecureStorage : public engine::SecureStorage {
public:
    void read(const QString &key, ReadCallback done) override
    {
        const auto it = values.constFind(key);
        // Copied at the time of the call: a write or remove before the answer runs does not change
        // it. A missing key gives nullopt, a stored empty string gives a set optional.
        const std::optional<QString> value = it == values.cend() ? std::nullopt : std::optional(*it);
        later([done, value] { done(value, {}); });
    }
    void write(const QString &key, const QString &value, DoneCallback done) override
    {
        values.insert(key, value);
        if (done)
            later([done] { done(true, {}); });
    }
    void remove(const QString &key, DoneCallback done) override
    {
        values.remove(key);
        if (done)
            later([done] { done(true, {}); });
    }

    QHash<QString, QString> values;
};

class Permissions : public engine::Permissions {
public:
    void request(engine::Permission, std::function<void(engine::PermissionStatus)> done) override
    {
        calls << QStringLiteral("request");
        // requestAnswer is read when the lambda runs, not when request() is called, so this object
        // has to outlive the queued answer.
        later([this, done] { done(requestAnswer); });
    }
    void status(engine::Permission, std::function<void(engine::PermissionStatus)> done) override
    {
        calls << QStringLiteral("status");
        later([this, done] { done(statusAnswer); });
    }

    engine::PermissionStatus requestAnswer = engine::PermissionStatus::Denied;
    engine::PermissionStatus statusAnswer = engine::PermissionStatus::Denied;
    QStringList calls;
};

} // namespace fakes
