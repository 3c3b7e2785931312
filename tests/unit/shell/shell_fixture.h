#pragma once

// The navigation shell and the account forms against the in-process fake backend over real HTTP
// (set up as for the controllers' tests), with the pages in a window of their own that carries the
// application's navigator and notices.

#include "config/app_config.h"
#include "config/fonts.h"
#include "config/themes.h"
#include "session/dashboard_controller.h"
#include "session/site_controller.h"
#include "core/storage/key_value_store.h"
#include "core/locator.h"
#include "ui/navigator.h"
#include "ui/network_image.h"
#include "ui/notice_host.h"
#include "fake_backend/fake_backend.h"
#include "unit/controllers/controller_fixture.h"
#include "ui/kit/connection_checker_widget.h"
#include "features/shell/views/main_navigation_page.h"
#include "features/shell/views/my_app.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

class ShellFixture {
public:
    // Once per test program, before anything reads the settings.
    void start()
    {
        m_base.start();
        QVERIFY(m_cache.isValid());
        qputenv("XDG_CACHE_HOME", m_cache.path().toUtf8());
        app_fonts::loadApplicationFonts(QStringLiteral(VELMORA_ASSETS_DIR));
        setAssetsDirectory(QStringLiteral(VELMORA_ASSETS_DIR));
        ConnectivityMonitor::instance().report(QNetworkInformation::Reachability::Online);

        m_window.resize(1280, 720);
        m_window.setAutoFillBackground(true);
        m_window.show();
        m_window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_window));
    }

    // Before each test: no pages, no controllers, no token, the light theme, seeded data.
    void reset()
    {
        m_base.settle();
        m_navigator.reset();
        m_notices.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_base.reset();
        KeyValueStore::defaultStore().remove(QStringLiteral("isDarkMode"));
        Themes::apply(ThemeMode::Light);
        ConnectivityMonitor::instance().report(QNetworkInformation::Reachability::Online);
        m_notices = std::make_unique<NoticeHost>(&m_window);
        m_navigator = std::make_unique<Navigator>(&m_window, m_notices.get());
    }

    // Signs the student in the way an earlier run would have left it: a token in both stores.
    void storeStudentToken(const char *email = fake::studentEmail, const char *password = fake::studentPassword)
    {
        const QString token = m_base.issueStudentToken(email, password);
        QVERIFY(!token.isEmpty());
        KeyValueStore::defaultStore().write(QStringLiteral("token"), token);
        KeyValueStore::preferences().write(QStringLiteral("token"), token);
    }

    // The shell as the splash screen hands over to it, once its first loads are over.
    MainNavigationPage *openShell()
    {
        DashboardBinding::dependencies();
        auto *shell = new MainNavigationPage;
        m_navigator->push(shell);
        if (!QTest::qWaitFor([shell] { return !shell->isShowingSpinner(); }, 10000))
            qWarning("the shell kept its spinner");
        settle();
        backend().clearRequests();
        return shell;
    }

    void settle() { m_base.settle(); }

    int requestCount(const QString &path) const { return int(m_base.requestedPaths().count(path)); }
    std::optional<fake::RecordedRequest> lastRequestTo(const QString &path) const
    {
        return m_base.lastRequestTo(path);
    }

    // Serves the translation map as the given language.
    void serveLanguage(const QByteArray &code, const QByteArray &map)
    {
        backend().overrideRoute({.method = "GET",
                                 .path = QStringLiteral("/api/get-lang"),
                                 .status = 200,
                                 .body = R"({"success":true,"data":{"code":")" + code +
                                         R"(","rtl":"1","lang":)" + map +
                                         R"(},"message":"Getting language"})"});
    }

    QString noticeTitle() const
    {
        QWidget *notice = m_notices->currentWidget();
        auto *label = notice ? notice->findChild<QLabel *>(QStringLiteral("noticeTitle")) : nullptr;
        return label ? label->text() : QString();
    }

    // Keeps a picture of the window when SHELL_SCREENSHOTS names a folder.
    void screenshot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("SHELL_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QTest::qWait(300); // animations and pictures settle
        m_window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    QWidget &window() { return m_window; }
    Navigator *navigator() const { return m_navigator.get(); }
    NoticeHost *notices() const { return m_notices.get(); }
    fake::FakeBackend &backend() { return m_base.backend(); }

private:
    // The backend, the settings, the stores and the request log.
    ControllerFixture m_base;
    QTemporaryDir m_cache;
    QWidget m_window;
    std::unique_ptr<NoticeHost> m_notices;
    std::unique_ptr<Navigator> m_navigator;
};

// Types into a field as a user would, after emptying it.
inline void typeInto(QLineEdit *field, const QString &text)
{
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}
