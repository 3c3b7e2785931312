#pragma once

// Helpers shared by the plug-in tests.

#include "plugins/registration.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QTemporaryFile>
#include <QUrl>
#include <cstdio>
#include <unistd.h>

namespace plugin_test {

// Calls every registration entry with a registrar named as the host names it.
inline void registerAllPlugins()
{
    static const struct {
        const char *name;
        void (*entry)(engine::PluginRegistrar *);
    } plugins[] = {
        {"local_notifications", LocalNotificationsPluginRegisterWithRegistrar},
        {"web_view", WebViewPluginRegisterWithRegistrar},
        {"secure_storage", SecureStoragePluginRegisterWithRegistrar},
        {"media_engine", MediaEnginePluginRegisterWithRegistrar},
        {"video_surface", VideoSurfacePluginRegisterWithRegistrar},
        {"document_opener", DocumentOpenerPluginRegisterWithRegistrar},
        {"permissions", PermissionsPluginRegisterWithRegistrar},
        {"screen_brightness", ScreenBrightnessPluginRegisterWithRegistrar},
        {"screen_geometry", ScreenGeometryPluginRegisterWithRegistrar},
        {"sharing", SharingPluginRegisterWithRegistrar},
        {"url_launcher", UrlLauncherPluginRegisterWithRegistrar},
        {"video_playback", VideoPlaybackPluginRegisterWithRegistrar},
        {"window_manager", WindowManagerPluginRegisterWithRegistrar},
    };
    for (const auto &plugin : plugins) {
        engine::PluginRegistrar registrar(plugin.name);
        plugin.entry(&registrar);
    }
}

// Whether a shared library whose file name starts with prefix is mapped into this process.
inline bool isMapped(const QByteArray &prefix)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains('/' + prefix);
}

// Collects everything written to standard output and standard error while it lives.
class CapturedOutput {
public:
    CapturedOutput()
    {
        m_file.open();
        std::fflush(stdout);
        std::fflush(stderr);
        m_savedOut = dup(STDOUT_FILENO);
        m_savedErr = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDOUT_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    ~CapturedOutput() { restore(); }

    QByteArray text()
    {
        restore();
        QFile file(m_file.fileName());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

private:
    void restore()
    {
        if (m_savedOut < 0)
            return;
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(m_savedOut, STDOUT_FILENO);
        dup2(m_savedErr, STDERR_FILENO);
        close(m_savedOut);
        close(m_savedErr);
        m_savedOut = m_savedErr = -1;
    }

    QTemporaryFile m_file;
    int m_savedOut = -1;
    int m_savedErr = -1;
};

// Stands in for the desktop: QDesktopServices hands URLs of the schemes it is registered for here.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
    Q_INVOKABLE void open(const QUrl &url) { urls.append(url); }
};

} // namespace plugin_test
