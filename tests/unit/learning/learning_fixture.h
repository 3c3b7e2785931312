#pragma once

// The enrolled student's screens in the real shell against the in-process fake backend, with the
// learning screens installed as the application does, stand-ins for the permission and document
// opener plug-ins, and a Downloads folder of the test's own.

#include "unit/details_views/details_fixture.h"

#include "features/learning/controllers/my_course_controller.h"
#include "support/engine_stand_ins.h"

#include <engine/service.h>

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

class LearningFixture : public DetailsFixture {
public:
    void startLearning()
    {
        QVERIFY(m_config.isValid());
        // The Downloads folder comes from the user's folder settings under XDG_CONFIG_HOME.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        QFile dirs(m_config.filePath(QStringLiteral("user-dirs.dirs")));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOWNLOAD_DIR=\"" + downloads().toUtf8() + "\"\n");
        dirs.close();
        startDetails();
        m_permissions = std::make_shared<FakePermissions>();
        m_opener = std::make_shared<RecordingOpener>();
        engine::ServiceRegistry::instance().publish(engine::Permissions::identifier, m_permissions);
        engine::ServiceRegistry::instance().publish(engine::DocumentOpener::identifier, m_opener);
    }

    // A signed-in student's shell, permission granted, nothing opened, an empty Downloads folder.
    void resetLearning()
    {
        openShellAs(true);
        m_permissions->answer = engine::PermissionStatus::Granted;
        m_permissions->requests = 0;
        m_opener->opened.clear();
        QDir(downloads()).removeRecursively();
    }

    QString downloads() const { return m_config.filePath(QStringLiteral("Downloads")); }
    QStringList downloadedFiles() const
    {
        return QDir(downloads()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    FakePermissions &permissions() { return *m_permissions; }
    RecordingOpener &opener() { return *m_opener; }

private:
    QTemporaryDir m_config;
    std::shared_ptr<FakePermissions> m_permissions;
    std::shared_ptr<RecordingOpener> m_opener;
};
