#pragma once

// The navigation shell and the account forms against the in-process fake backend over real HTTP
// (support/backend_fixture.h), with the pages in a window of their own that carries the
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
#include "support/screenshots.h"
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

class ShellFixture : public BackendFixture {
public:
    // Once per test program, before anything reads the settings.
    void start()
    {
        BackendFixture::start();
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

    // Before each test: no pages, no controllers, no token, the light theme, seeded data; the
    // window's notices are recorded as they show.
    void reset()
    {
        settle();
        m_navigator.reset();
        recordNoticesFor(nullptr);
        m_notices.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BackendFixture::reset();
        KeyValueStore::defaultStore().remove(QStringLiteral("isDarkMode"));
        Themes::apply(ThemeMode::Light);
        ConnectivityMonitor::instance().report(QNetworkInformation::Reachability::Online);
        m_notices = std::make_unique<NoticeHost>(&m_window);
        recordNoticesFor(m_notices.get());
        m_navigator = std::make_unique<Navigator>(&m_window, m_notices.get());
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

    // The texts of the notice the window shows.
    QString noticeTitle() const { return noticeLabel("noticeTitle"); }
    QString noticeMessage() const { return noticeLabel("noticeMessage"); }

    // Keeps a picture of the window when SHELL_SCREENSHOTS names a folder.
    void screenshot(const QString &name) { support::screenshot(m_window, "SHELL_SCREENSHOTS", name); }

    // The first visible widget of type T named name under root.
    template <class T = QWidget> static T *shown(const QWidget *root, const QString &name)
    {
        for (T *child : root->findChildren<T *>(name)) {
            if (child->isVisible())
                return child;
        }
        return nullptr;
    }

    QWidget &window() { return m_window; }
    Navigator *navigator() const { return m_navigator.get(); }
    NoticeHost *notices() const { return m_notices.get(); }

private:
    QString noticeLabel(const char *name) const
    {
        QWidget *notice = m_notices->currentWidget();
        auto *label = notice ? notice->findChild<QLabel *>(QLatin1String(name)) : nullptr;
        return label ? label->text() : QString();
    }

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
