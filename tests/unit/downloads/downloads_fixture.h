#pragma once

// Course files against the in-process fake backend, with the application's navigator and notices
// in a window of their own (the shell fixture), a data folder of the test's own for the downloads
// folder, the storage permission and a document opener that records what it was asked to open.

#include "unit/shell/shell_fixture.h"

#include "core/files/downloads_location.h"
#include "support/engine_stand_ins.h"

#include <engine/service.h>

#include <QDir>
#include <QStandardPaths>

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

    int fileRequests(const QString &path) const { return requestCount(path); }

    // Keeps a picture of the window when DOWNLOADS_SCREENSHOTS names a folder.
    void picture(const QString &name) { support::screenshot(window(), "DOWNLOADS_SCREENSHOTS", name); }

    FakePermissions &permissions() { return *m_permissions; }
    RecordingOpener &opener() { return *m_opener; }

private:
    QTemporaryDir m_data;
    std::shared_ptr<FakePermissions> m_permissions = std::make_shared<FakePermissions>();
    std::shared_ptr<RecordingOpener> m_opener = std::make_shared<RecordingOpener>();
};
