#include "engine_internal.h"

#include "engine/app_api.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <dlfcn.h>
#include <future>
#include <iostream>
#include <utility>

namespace engine {

namespace {

Engine *g_engine = nullptr;
std::vector<std::string> g_registeredPlugins;
const std::vector<std::string> g_noArguments;

bool tracing()
{
    static const bool on = qEnvironmentVariableIsSet("VELMORA_ENGINE_TRACE");
    return on;
}

void trace(const QString &line)
{
    if (tracing())
        std::fprintf(stderr, "engine: %s\n", qPrintable(line));
}

// The host joins folder names with backslashes; resolve them against the program's folder.
QString resolve(const QString &programDir, const std::wstring &relative)
{
    QString path = QString::fromStdWString(relative);
    path.replace(u'\\', u'/');
    return QFileInfo(path).isAbsolute() ? path : QDir(programDir).filePath(path);
}

// Never unloaded: Qt keeps pointers into the library's meta-objects until the process ends.
void *openCode(const QString &path, std::string *error)
{
    void *library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library)
        *error = dlerror();
    return library;
}

struct LoadedCode {
    void *library = nullptr;
    std::string error;
};

// The application code PreloadCode started loading, by its canonical path, and the asset folder
// its preload entry may ask for before an engine exists.
struct PreloadedCode {
    QString path;
    QString assetsDir;
    std::future<LoadedCode> code;
};

PreloadedCode &preloaded()
{
    static PreloadedCode preload;
    return preload;
}

void *loadCode(const QString &path, std::string *error)
{
    PreloadedCode &preload = preloaded();
    if (preload.code.valid() && !preload.path.isEmpty() && preload.path == QFileInfo(path).canonicalFilePath()) {
        LoadedCode loaded = preload.code.get();
        *error = std::move(loaded.error);
        return loaded.library;
    }
    return openCode(path, error);
}

} // namespace

// ---- View ------------------------------------------------------------------------------------

View::View(QSize size)
    : m_layout(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("engineView"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    resize(size);
}

void View::setRoot(QWidget *root)
{
    QWidget *old = m_root;
    m_root = root;
    if (root) {
        m_layout->addWidget(root);
        m_layout->setCurrentWidget(root);
    }
    if (old) {
        m_layout->removeWidget(old);
        old->deleteLater();
    }
    scheduleFrame();
}

void View::scheduleFrame()
{
    if (m_frameScheduled)
        return;
    m_frameScheduled = true;
    QTimer::singleShot(0, this, [this] { drawFrame(); });
}

void View::addPostFrameCallback(std::function<void()> callback)
{
    m_postFrame.push_back(std::move(callback));
    if (isVisible())
        watchPaints();
}

// On screen the application's widgets cover the view, and Qt does not paint a widget hidden
// behind opaque children: a frame is any paint inside the view.
void View::watchPaints()
{
    if (m_watchingPaints)
        return;
    m_watchingPaints = true;
    qApp->installEventFilter(this);
}

bool View::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && m_watchingPaints && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget == this || isAncestorOf(widget)) {
            m_watchingPaints = false;
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { runPostFrameCallbacks(true); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

void View::drawFrame()
{
    m_frameScheduled = false;
    if (!m_root)
        return; // the application has not shown anything yet: no frame
    if (isVisible()) {
        // The top-most widget at the centre is not covered, so its paint is a real frame.
        watchPaints();
        QWidget *topmost = childAt(rect().center());
        (topmost ? topmost : this)->update();
        return;
    }
    m_rendering = true;
    // The frame drawn before the window shows is not kept: its paint runs, and with it what a
    // first paint prepares, but over one pixel; the window's own first paint draws it all.
    QImage offscreen(1, 1, QImage::Format_ARGB32_Premultiplied);
    render(&offscreen, QPoint(), QRegion(0, 0, 1, 1));
    m_rendering = false;
    runPostFrameCallbacks(false);
}

void View::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_rendering && m_root)
        QTimer::singleShot(0, this, [this] { runPostFrameCallbacks(true); });
}

void View::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first paint on screen is traced, with or without callbacks waiting for it.
    if (!m_frameShown)
        watchPaints();
}

void View::runPostFrameCallbacks(bool onScreen)
{
    // Posted once the paint has returned, when the window system has the frame: the moment a
    // program's first frame is usually taken.
    if (onScreen && !std::exchange(m_frameShown, true))
        trace(QStringLiteral("frame shown"));
    auto callbacks = std::move(m_postFrame);
    m_postFrame.clear();
    if (!callbacks.empty())
        trace(QStringLiteral("frame drawn"));
    for (auto &callback : callbacks)
        callback();
}

// ---- Engine ----------------------------------------------------------------------------------

Engine::Engine(EngineProject p, QString dir)
    : project(std::move(p))
    , programDir(std::move(dir))
{
    dataDir = resolve(programDir, L"data");
    assetsDir = resolve(programDir, project.assetsPath);
}

Engine::~Engine()
{
    shutdown();
}

bool Engine::start(View *v)
{
    view = v;
    const QString icuData = resolve(programDir, project.icuDataPath);
    if (!QFileInfo(icuData).isReadable()) {
        trace(QStringLiteral("ICU data file missing: %1").arg(icuData));
        return false;
    }
    const QString code = resolve(programDir, project.codePath);
    trace(QStringLiteral("loading %1").arg(code));
    std::string error;
    m_library = loadCode(code, &error);
    if (!m_library) {
        trace(QStringLiteral("cannot load %1: %2").arg(code, QString::fromStdString(error)));
        return false;
    }
    const std::string entryName = project.entryPoint.empty() ? defaultEntryPoint : project.entryPoint;
    auto entry = reinterpret_cast<AppEntry>(dlsym(m_library, entryName.c_str()));
    if (!entry) {
        trace(QStringLiteral("no entry %1 in %2").arg(QString::fromStdString(entryName), code));
        return false;
    }
    g_engine = this;
    if (tracing()) {
        QStringList quoted;
        for (const std::string &argument : project.entryArguments)
            quoted << u'[' + QString::fromStdString(argument) + u']';
        trace(QStringLiteral("entry arguments: %1").arg(quoted.join(QString())));
    }
    entry();
    return true;
}

void Engine::shutdown()
{
    if (!m_library)
        return;
    if (auto shutdownApp = reinterpret_cast<AppEntry>(dlsym(m_library, shutdownEntryPoint)))
        shutdownApp();
    m_library = nullptr;
    if (g_engine == this)
        g_engine = nullptr;
}

PluginRegistrar *Engine::registrar(const std::string &name)
{
    auto &slot = m_registrars[name];
    if (!slot) {
        slot = std::make_unique<PluginRegistrar>(name);
        g_registeredPlugins.push_back(name);
        trace(QStringLiteral("plugin registrar %1").arg(QString::fromStdString(name)));
    }
    return slot.get();
}

Engine *currentEngine()
{
    return g_engine;
}

// ---- client layer ----------------------------------------------------------------------------

void PreloadCode(const EngineProject &project)
{
    // Without the application object, the program's folder comes from the kernel.
    const QString programDir = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
    const QString code = resolve(programDir, project.codePath);
    PreloadedCode &preload = preloaded();
    preload = {}; // what was loaded ahead before is not taken for this project
    preload.path = QFileInfo(code).canonicalFilePath();
    if (preload.path.isEmpty())
        return; // missing: the engine's own load reports it
    preload.assetsDir = resolve(programDir, project.assetsPath);
    preload.code = std::async(std::launch::async, [code] {
        LoadedCode loaded;
        loaded.library = openCode(code, &loaded.error);
        if (loaded.library) {
            if (auto preloadApp = reinterpret_cast<AppEntry>(dlsym(loaded.library, preloadEntryPoint)))
                preloadApp();
        }
        return loaded;
    });
}

ViewController *CreateViewController(int width, int height, const EngineProject &project)
{
    auto *controller = new ViewController;
    auto engine = std::make_unique<Engine>(project, QCoreApplication::applicationDirPath());
    auto *view = new View(QSize(width, height));
    if (!engine->start(view)) {
        delete view;
        std::cerr << "Failed to create view controller." << std::endl;
        return controller;
    }
    controller->engine = std::move(engine);
    controller->view = view;
    return controller;
}

Engine *GetEngine(ViewController *controller)
{
    return controller ? controller->engine.get() : nullptr;
}

View *GetView(ViewController *controller)
{
    return controller ? controller->view : nullptr;
}

NativeWindow GetNativeWindow(View *view)
{
    return static_cast<QWidget *>(view);
}

PluginRegistrar *GetRegistrarForPlugin(Engine *engine, const char *pluginName)
{
    return engine ? engine->registrar(pluginName) : nullptr;
}

void SetNextFrameCallback(Engine *engine, std::function<void()> callback)
{
    if (engine && engine->view)
        engine->view->addPostFrameCallback(std::move(callback));
}

void ForceRedraw(ViewController *controller)
{
    if (controller && controller->view)
        controller->view->scheduleFrame();
}

std::optional<std::intptr_t> HandleTopLevelWindowMessage(ViewController *, NativeWindow, unsigned,
                                                         std::uintptr_t, std::intptr_t)
{
    // Qt delivers its own events to the view; no top-level message needs the engine here.
    return std::nullopt;
}

void ReloadSystemFonts(Engine *engine)
{
    if (!engine || !engine->view)
        return;
    // Widgets pick up newly installed fonts once the font database has been refreshed and they
    // are laid out again.
    QFontDatabase::families();
    engine->view->updateGeometry();
    engine->view->scheduleFrame();
}

void SetCaptureExclusionHandler(Engine *engine, std::function<bool(bool)> handler)
{
    if (engine)
        engine->captureExclusion = std::move(handler);
}

void DestroyViewController(ViewController *controller)
{
    if (!controller)
        return;
    if (controller->view) {
        // The application releases its controllers while its pages still exist.
        if (controller->engine)
            controller->engine->shutdown();
        delete controller->view;
        controller->view = nullptr;
    }
    controller->engine.reset();
    delete controller;
}

void ResyncOutputStreams()
{
    std::ios::sync_with_stdio(true);
}

unsigned GetDpiForMonitor(MonitorHandle monitor)
{
    auto *screen = static_cast<QScreen *>(monitor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96;
    // What Windows calls the monitor's DPI is the desktop's scale setting: on X11 the Xft.dpi
    // resource, which Qt reports as the logical DPI while its own scaling is off.
    const double dpi = screen->logicalDotsPerInch() * screen->devicePixelRatio();
    const long rounded = std::lround(dpi);
    return rounded > 0 ? static_cast<unsigned>(rounded) : 96u;
}

std::vector<std::string> RegisteredPluginNames()
{
    return g_registeredPlugins;
}

// ---- application side ------------------------------------------------------------------------

void runApp(QWidget *root)
{
    if (g_engine && g_engine->view)
        g_engine->view->setRoot(root);
}

QWidget *rootWidget()
{
    return g_engine && g_engine->view ? g_engine->view->root() : nullptr;
}

QWidget *view()
{
    return g_engine ? g_engine->view : nullptr;
}

const std::vector<std::string> &entryArguments()
{
    return g_engine ? g_engine->project.entryArguments : g_noArguments;
}

QString assetsDirectory()
{
    // Before the engine starts, only the code loaded ahead asks, from its own thread; the engine
    // waits for it before it starts.
    return g_engine ? g_engine->assetsDir : preloaded().assetsDir;
}

QString dataDirectory()
{
    return g_engine ? g_engine->dataDir : QString();
}

void scheduleFrame()
{
    if (g_engine && g_engine->view)
        g_engine->view->scheduleFrame();
}

bool setWindowExcludedFromCapture(bool exclude)
{
    return g_engine && g_engine->captureExclusion && g_engine->captureExclusion(exclude);
}

void addPostFrameCallback(std::function<void()> callback)
{
    if (g_engine && g_engine->view)
        g_engine->view->addPostFrameCallback(std::move(callback));
}

} // namespace engine
