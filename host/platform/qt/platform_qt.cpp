// The host's operating-system calls on Qt, for the Linux build. Each gives the result its Windows
// counterpart gives; where the desktop has no such facility the difference is noted.

#include "platform/platform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileSystemWatcher>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <unistd.h>

namespace platform {

// Provided by the program: the monitor's DPI as the engine library reports it.
unsigned MonitorDpiForScreen(QScreen *screen);

namespace {

QHash<QString, WindowProcedure> &windowClasses()
{
    static QHash<QString, WindowProcedure> classes;
    return classes;
}

bool tracing()
{
    static const bool on = qEnvironmentVariableIsSet("VELMORA_ENGINE_TRACE");
    return on;
}

QWidget *widgetOf(WindowHandle window)
{
    return reinterpret_cast<QWidget *>(window);
}

WindowHandle handleOf(QWidget *widget)
{
    return reinterpret_cast<WindowHandle>(widget);
}

struct CreationData {
    void *parameter;
};

QString personalizeKey()
{
    return QStringLiteral("HKEY_CURRENT_USER/Software/Microsoft/Windows/CurrentVersion/Themes/Personalize/"
                          "AppsUseLightTheme");
}

// Stand-in for the user's registry hive: an INI file in the user's configuration folder.
QString registryFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/velmora/registry.ini");
}

// The top-level window: Qt's events are turned into the messages the window procedure expects.
class HostWindow : public QWidget {
public:
    HostWindow(WindowProcedure procedure)
        : m_procedure(procedure)
    {
        setAttribute(Qt::WA_DontShowOnScreen, false);
        // Windows tells a window when the colourisation changes; here a change of the stand-in
        // registry file does.
        m_watcher.addPath(QFileInfoPath());
        QObject::connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] {
            m_watcher.addPath(QFileInfoPath());
            send(kColorizationChanged, 0, 0);
        });
        QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
            m_watcher.addPath(QFileInfoPath());
            send(kColorizationChanged, 0, 0);
        });
    }

    LResult send(unsigned message, WParam wparam, LParam lparam)
    {
        return m_procedure(handleOf(this), message, wparam, lparam);
    }

    void destroyWindow()
    {
        if (m_destroyed)
            return;
        m_destroyed = true;
        hide();
        send(kDestroy, 0, 0);
        deleteLater();
    }

    void trackScreen()
    {
        QWindow *native = windowHandle();
        if (!native || m_trackingScreen)
            return;
        m_trackingScreen = true;
        m_screen = native->screen();
        QObject::connect(native, &QWindow::screenChanged, this,
                         [this](QScreen *screen) { screenChanged(screen); });
    }

protected:
    bool event(QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Resize:
            QWidget::event(event);
            send(kSize, 0, 0);
            return true;
        case QEvent::WindowActivate:
            QWidget::event(event);
            send(kActivate, 1, 0);
            return true;
        case QEvent::ThemeChange:
            QWidget::event(event);
            send(kColorizationChanged, 0, 0);
            return true;
        case QEvent::ApplicationFontChange:
            QWidget::event(event);
            send(kFontChange, 0, 0);
            return true;
        case QEvent::Show:
            trackScreen();
            break;
        default:
            break;
        }
        return QWidget::event(event);
    }

    void closeEvent(QCloseEvent *event) override
    {
        // The system's close handling destroys the window.
        event->accept();
        QTimer::singleShot(0, this, [this] { destroyWindow(); });
    }

private:
    static QString QFileInfoPath() { return registryFile(); }

    void screenChanged(QScreen *screen)
    {
        if (!screen || !m_screen || screen == m_screen)
            return;
        const unsigned oldDpi = MonitorDpiForScreen(m_screen);
        const unsigned newDpi = MonitorDpiForScreen(screen);
        m_screen = screen;
        if (oldDpi == newDpi)
            return;
        // Windows suggests a rectangle of the same logical size at the new DPI.
        const QRect now = frameGeometry();
        const double factor = double(newDpi) / oldDpi;
        Rect suggested{now.left(), now.top(), long(now.left() + now.width() * factor),
                       long(now.top() + now.height() * factor)};
        send(kDpiChanged, (WParam(newDpi) << 16) | newDpi, reinterpret_cast<LParam>(&suggested));
    }

    WindowProcedure m_procedure;
    QFileSystemWatcher m_watcher;
    QPointer<QScreen> m_screen;
    bool m_destroyed = false;
    bool m_trackingScreen = false;
};

} // namespace

bool AttachParentConsole()
{
    // A Linux process keeps the standard streams its parent gave it, which is what attaching to
    // the parent's console gives on Windows.
    return true;
}

bool DebuggerPresent()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed() != "0";
    }
    return false;
}

bool AllocateConsole()
{
    return false; // there is no console to create; the standard streams stay as they are
}

bool ReopenStandardStream(std::FILE *)
{
    return true;
}

void DuplicateStdoutOnto(int descriptor)
{
    ::dup2(1, descriptor);
}

void InitializeCom() {}
void UninitializeCom() {}

std::optional<std::vector<std::wstring>> SplitCommandLine()
{
    std::vector<std::wstring> arguments;
    for (const QString &argument : QCoreApplication::arguments())
        arguments.push_back(argument.toStdWString());
    return arguments;
}

std::optional<std::string> WideToUtf8(const wchar_t *text)
{
    std::u32string codePoints;
    for (const wchar_t *p = text; *p; ++p) {
        const auto c = static_cast<char32_t>(*p);
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            return std::nullopt; // not a Unicode scalar value
        codePoints.push_back(c);
    }
    if (codePoints.empty())
        return std::nullopt;
    return QString::fromUcs4(codePoints.data(), qsizetype(codePoints.size())).toUtf8().toStdString();
}

int RunMessageLoop()
{
    QApplication::setQuitOnLastWindowClosed(false);
    return QApplication::exec();
}

void RegisterWindowClass(const wchar_t *className, WindowProcedure procedure)
{
    windowClasses().insert(QString::fromWCharArray(className), procedure);
}

void UnregisterWindowClass(const wchar_t *className)
{
    windowClasses().remove(QString::fromWCharArray(className));
}

MonitorHandle MonitorFromPoint(long x, long y)
{
    QScreen *screen = QGuiApplication::screenAt(QPoint(int(x), int(y)));
    return screen ? screen : QGuiApplication::primaryScreen();
}

WindowHandle CreateHiddenWindow(const wchar_t *className, const wchar_t *title, int x, int y, int width,
                                int height, void *creationParameter)
{
    const WindowProcedure procedure = windowClasses().value(QString::fromWCharArray(className));
    if (!procedure)
        return nullptr;
    auto *window = new HostWindow(procedure);
    window->setObjectName(QStringLiteral("velmoraMainWindow"));
    window->setWindowTitle(QString::fromWCharArray(title));
    CreationData data{creationParameter};
    window->send(kNcCreate, 0, reinterpret_cast<LParam>(&data));
    // Without a window manager the frame is empty, so the outer and inner sizes agree.
    window->setGeometry(x, y, width, height);
    return handleOf(window);
}

void DestroyWindow(WindowHandle window)
{
    if (auto *host = dynamic_cast<HostWindow *>(widgetOf(window)))
        host->destroyWindow();
}

void SetWindowUserData(WindowHandle window, void *data)
{
    widgetOf(window)->setProperty("velmoraUserData", QVariant::fromValue(data));
}

void *GetWindowUserData(WindowHandle window)
{
    return widgetOf(window)->property("velmoraUserData").value<void *>();
}

void *CreationParameter(LParam lparam)
{
    return reinterpret_cast<CreationData *>(lparam)->parameter;
}

void EnableNonClientDpiScaling(WindowHandle)
{
    // Qt scales everything it draws; there is no separate non-client area to opt in.
}

LResult DefaultWindowProcedure(WindowHandle, unsigned, WParam, LParam)
{
    return 0;
}

void PostQuitMessage(int code)
{
    QMetaObject::invokeMethod(
        qApp, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

void SetWindowPosition(WindowHandle window, const Rect &rect)
{
    QWidget *widget = widgetOf(window);
    widget->move(int(rect.left), int(rect.top));
    widget->resize(int(rect.right - rect.left), int(rect.bottom - rect.top));
}

Rect GetClientRect(WindowHandle window)
{
    const QSize size = widgetOf(window)->size();
    return {0, 0, size.width(), size.height()};
}

void MoveWindow(WindowHandle window, const Rect &rect, bool repaint)
{
    QWidget *widget = widgetOf(window);
    widget->setGeometry(int(rect.left), int(rect.top), int(rect.right - rect.left),
                        int(rect.bottom - rect.top));
    if (repaint)
        widget->update();
}

void SetFocus(WindowHandle window)
{
    widgetOf(window)->setFocus();
}

void SetParent(WindowHandle child, WindowHandle parent)
{
    QWidget *widget = widgetOf(child);
    widget->setParent(widgetOf(parent));
    widget->show(); // a re-parented widget is hidden until shown again
}

void ShowWindowNormal(WindowHandle window)
{
    QWidget *widget = widgetOf(window);
    widget->showNormal();
    if (tracing()) {
        const QRect g = widget->geometry();
        std::fprintf(stderr, "host: window shown at %d,%d size %dx%d\n", g.x(), g.y(), g.width(), g.height());
    }
}

std::optional<std::uint32_t> ReadAppsUseLightTheme()
{
    QSettings registry(registryFile(), QSettings::IniFormat);
    const QVariant value = registry.value(personalizeKey());
    if (!value.isValid())
        return std::nullopt;
    bool isNumber = false;
    const qulonglong number = value.toString().toULongLong(&isNumber, 0);
    if (!isNumber || number > 0xFFFFFFFFull)
        return std::nullopt; // not a 32-bit value: the read fails as it does for another type
    return static_cast<std::uint32_t>(number);
}

void SetImmersiveDarkMode(WindowHandle window, bool dark)
{
    // The title bar belongs to the desktop's window manager; the choice is kept on the window
    // where the desktop integration and the tests read it.
    widgetOf(window)->setProperty("immersiveDarkMode", dark);
    if (tracing())
        std::fprintf(stderr, "host: title bar %s\n", dark ? "dark" : "light");
}

bool SetWindowDisplayAffinity(WindowHandle, std::uint32_t affinity)
{
    // X11 and Wayland let any client read the screen; there is nothing to ask for.
    static bool noted = false;
    if (affinity != kDisplayAffinityNone && !noted) {
        noted = true;
        std::fprintf(stderr, "host: keeping the window out of screen captures is not available on this platform\n");
    }
    return false;
}

WindowHandle FromEngineWindow(void *engineNativeWindow)
{
    return handleOf(static_cast<QWidget *>(engineNativeWindow));
}

void *ToEngineWindow(WindowHandle window)
{
    return widgetOf(window);
}

} // namespace platform
