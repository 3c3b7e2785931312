#pragma once

// Course files against the in-process fake backend, with the application's navigator and notices
// in a window of their own (the shell fixture), a data folder of the test's own for the downloads
// folder, the storage permission and a document opener that records what it was asked to open.

#include "unit/shell/shell_fixture.h"

#include "core/files/downloads_location.h"

#include <engine/service.h>
#include <engine/services/document_opener.h>
#include <engine/services/permissions.h>

#include <QDir>
#include <QLabel>
#include <QStandardPaths>
#include <QTimer>

class FakePermissions : public engine::Permissions {
public:
    engine::PermissionStatus answer = engine::PermissionStatus::Granted;
    void request(engine::Permission, std::function<void(engine::PermissionStatus)> done) override
    {
        QTimer::singleShot(0, [done, a = answer] { done(a); });
    }
    void status(engine::Permission, std::function<void(engine::PermissionStatus)> done) override
    {
        QTimer::singleShot(0, [done, a = answer] { done(a); });
    }
};

class RecordingOpener : public engine::DocumentOpener {
public:
    QStringList opened;
    void open(const QString &path, std::function<void(const engine::OpenOutcome &)> done) override
    {
        opened << path;
        QTimer::singleShot(0, [done] { done({engine::OpenResult::Done, {}}); });
    }
};

class DownloadsFixture : public ShellFixture {
public:
    void startDownloads()
    {
        QVERIFY(m_data.isValid());
        qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
        start();
        engine::ServiceRegistry::instance().publish(engine::Permissions::identifier, m_permissions);
        engine::ServiceRegistry::instance().publish(engine::DocumentOpener::identifier, m_opener);
    }

    // Before each test: the shell fixture's reset, an empty downloads folder, nothing opened.
    void resetDownloads()
    {
        reset();
        QDir(folder()).removeRecursively();
        m_permissions->answer = engine::PermissionStatus::Granted;
        m_opener->opened.clear();
        backend().clearRequests();
    }

    QString folder() const { return downloads_location::downloadsFolder(); }
    QString inFolder(const QString &name) const { return QDir(folder()).filePath(name); }
    QStringList folderNames() const
    {
        return QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    int fileRequests(const QString &path) const
    {
        int count = 0;
        for (const fake::RecordedRequest &request : const_cast<DownloadsFixture *>(this)->backend().requests())
            count += request.path == path;
        return count;
    }

    QString noticeMessage() const
    {
        QWidget *notice = notices()->currentWidget();
        auto *label = notice ? notice->findChild<QLabel *>(QStringLiteral("noticeMessage")) : nullptr;
        return label ? label->text() : QString();
    }

    // Keeps a picture of the window when DOWNLOADS_SCREENSHOTS names a folder.
    void picture(const QString &name)
    {
        const QString shots = qEnvironmentVariable("DOWNLOADS_SCREENSHOTS");
        if (shots.isEmpty())
            return;
        QDir().mkpath(shots);
        QTest::qWait(300);
        window().grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
    }

    FakePermissions &permissions() { return *m_permissions; }
    RecordingOpener &opener() { return *m_opener; }

private:
    QTemporaryDir m_data;
    std::shared_ptr<FakePermissions> m_permissions = std::make_shared<FakePermissions>();
    std::shared_ptr<RecordingOpener> m_opener = std::make_shared<RecordingOpener>();
};
