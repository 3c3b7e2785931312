#pragma once

#include "engine/engine.h"

#include <QImage>
#include <QPointer>
#include <QStackedLayout>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace engine {

// The surface the application draws into. A frame is drawn when the view paints; while the view
// is not on screen yet, a scheduled frame is rendered off screen so the host learns that the
// application has produced its first picture.
class View : public QWidget {
    Q_OBJECT
public:
    explicit View(QSize size);

    void setRoot(QWidget *root);
    QWidget *root() const { return m_root; }
    void scheduleFrame();
    void addPostFrameCallback(std::function<void()> callback);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void drawFrame();
    void watchPaints();
    // onScreen: after a paint in the window rather than the frame rendered while hidden.
    void runPostFrameCallbacks(bool onScreen);

    QStackedLayout *m_layout;
    QPointer<QWidget> m_root;
    bool m_frameScheduled = false;
    bool m_rendering = false;
    bool m_watchingPaints = false;
    bool m_frameShown = false;
    std::vector<std::function<void()>> m_postFrame;
};

class Engine {
public:
    Engine(EngineProject project, QString programDir);
    ~Engine();

    bool start(View *view);
    void shutdown();
    PluginRegistrar *registrar(const std::string &name);

    EngineProject project;
    QString programDir;
    QString dataDir;
    QString assetsDir;
    View *view = nullptr;
    std::function<bool(bool)> captureExclusion;

private:
    void *m_library = nullptr;
    std::map<std::string, std::unique_ptr<PluginRegistrar>> m_registrars;
};

class ViewController {
public:
    std::unique_ptr<Engine> engine;
    View *view = nullptr; // owned; deleted before the engine
};

Engine *currentEngine();

} // namespace engine
