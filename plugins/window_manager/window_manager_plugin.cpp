/*
 * Applies title, full screen, minimum size and capture settings to the application's main window.
 * The window is looked up afresh on each call rather than stored, so it may appear or change
 * between calls. The title and the capture setting are also remembered here.
 */
#include "plugins/registration.h"

#include "engine/app_api.h"
#include "engine/services/window_manager.h"

#include <QApplication>
#include <QWidget>

namespace {

// Prefers the window holding the engine's view, then the active window, then the first visible
// plain one. Dialogs, popups and tool windows have other window types and are passed over in the
// last step. Null when nothing fits, so callers test the result.
QWidget *mainWindow()
{
    if (QWidget *view = engine::view())
        return view->window();
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->isVisible() && window->windowType() == Qt::Window)
            return window;
    }
    return nullptr;
}

class QtWindowManager final : public engine::WindowManager {
public:
    void setTitle(const QString &title) override
    {
        m_title = title;
        if (QWidget *window = mainWindow())
            window->setWindowTitle(title);
    }

    QString title() const override
    {
        // An existing window's own title wins over the remembered one, which serves only while
        // there is no window.
        const QWidget *window = mainWindow();
        return window ? window->windowTitle() : m_title;
    }

    void setFullScreen(bool on) override
    {
        // Changes the full-screen bit alone, so a maximized window is still marked maximized after
        // leaving full screen.
        if (QWidget *window = mainWindow())
            window->setWindowState(on ? window->windowState() | Qt::WindowFullScreen
                                      : window->windowState() & ~Qt::WindowFullScreen);
    }

    bool isFullScreen() const override
    {
        const QWidget *window = mainWindow();
        return window && window->isFullScreen();
    }

    void setMinimumSize(const QSize &size) override
    {
        if (QWidget *window = mainWindow())
            window->setMinimumSize(size);
    }

    // The host asks the system for its own window where it can (Windows); elsewhere the request
    // is only remembered.
    void setExcludedFromCapture(bool on) override
    {
        m_excludedFromCapture = on;
        engine::setWindowExcludedFromCapture(on);
    }
    bool isExcludedFromCapture() const override { return m_excludedFromCapture; }

private:
    QString m_title;
    bool m_excludedFromCapture = false;
};

} // namespace

void WindowManagerPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    if (registrar)
        registrar->publish(std::make_shared<QtWindowManager>());
}
