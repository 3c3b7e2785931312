#pragma once

// Course files against the in-process fake backend, with a data folder of the test's own for the
// downloads folder, the storage permission and a document opener that records what it was asked
// to open. DownloadsFixture puts the screens in a window with the application's navigator and
// notices (the shell fixture); DownloadControllerFixture needs no window.

#include "unit/controllers/controller_fixture.h"
#include "unit/shell/shell_fixture.h"

#include "core/files/downloads_location.h"
#include "support/engine_stand_ins.h"
#include "support/screenshots.h"

#include <engine/service.h>

#include <QDir>
#include <QStandardPaths>

template <class Base> class DownloadsFixtureOn : public Base {
public:
    void startDownloads()
    {
        QVERIFY(m_data.isValid());
        qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
        Base::start();
        engine::ServiceRegistry::instance().publish(engine::Permissions::identifier, m_permissions);
        engine::ServiceRegistry::instance().publish(engine::DocumentOpener::identifier, m_opener);
    }

    // Before each test: the base fixture's reset, an empty downloads folder, nothing opened.
    void resetDownloads()
    {
        Base::reset();
        QDir(folder()).removeRecursively();
        m_permissions->answer = engine::PermissionStatus::Granted;
        m_opener->opened.clear();
        Base::backend().clearRequests();
    }

    QString folder() const { return downloads_location::downloadsFolder(); }
    QString inFolder(const QString &name) const { return QDir(folder()).filePath(name); }
    QStringList folderNames() const
    {
        return QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    int fileRequests(const QString &path) const { return Base::requestCount(path); }

    FakePermissions &permissions() { return *m_permissions; }
    RecordingOpener &opener() { return *m_opener; }

private:
    QTemporaryDir m_data;
    std::shared_ptr<FakePermissions> m_permissions = std::make_shared<FakePermissions>();
    std::shared_ptr<RecordingOpener> m_opener = std::make_shared<RecordingOpener>();
};

class DownloadsFixture : public DownloadsFixtureOn<ShellFixture> {
public:
    // Keeps a picture of the window when DOWNLOADS_SCREENSHOTS names a folder.
    void picture(const QString &name) { support::screenshot(window(), "DOWNLOADS_SCREENSHOTS", name); }
};

using DownloadControllerFixture = DownloadsFixtureOn<ControllerFixture>;
