#pragma once

// Stand-ins of the engine's plug-in services that the application's screens ask for.

#include <engine/services/document_opener.h>
#include <engine/services/permissions.h>
#include <engine/services/url_launcher.h>

#include <QList>
#include <QStringList>
#include <QUrl>
#include <QTimer>

#include <functional>

// Grants or refuses every permission, answering later as the desktop does.
class FakePermissions : public engine::Permissions {
public:
    engine::PermissionStatus answer = engine::PermissionStatus::Granted;
    int requests = 0;

    void request(engine::Permission, std::function<void(engine::PermissionStatus)> done) override
    {
        ++requests;
        QTimer::singleShot(0, [done, a = answer] { done(a); });
    }
    void status(engine::Permission, std::function<void(engine::PermissionStatus)> done) override
    {
        QTimer::singleShot(0, [done, a = answer] { done(a); });
    }
};

// Records the files it is asked to open and says they opened.
class RecordingOpener : public engine::DocumentOpener {
public:
    QStringList opened;

    void open(const QString &path, std::function<void(const engine::OpenOutcome &)> done) override
    {
        opened << path;
        QTimer::singleShot(0, [done] { done({engine::OpenResult::Done, {}}); });
    }
};

// Says whether an address can open (canOpen) and whether a launch opens it (opens), records
// what was asked and launched, and answers later on the event loop.
class FakeLauncher : public engine::UrlLauncher {
public:
    bool canOpen = true;
    bool opens = true;
    QList<QUrl> asked;
    QList<QUrl> launched;

    void canLaunch(const QUrl &url, std::function<void(bool)> done) override
    {
        asked << url;
        QTimer::singleShot(0, [done, can = canOpen] { done(can); });
    }
    void launch(const QUrl &url, std::function<void(bool)> done) override
    {
        launched << url;
        if (done)
            QTimer::singleShot(0, [done, opened = opens] { done(opened); });
    }
};
