#pragma once

#include "engine/engine.h"
#include "win32_window.h"

// Fills the window with the engine's view and shows it once the engine has drawn a frame.
class EngineWindow : public Win32Window {
public:
    explicit EngineWindow(const engine::EngineProject &project);
    ~EngineWindow() override;

protected:
    bool OnWindowCreated() override;
    platform::LResult HandleMessage(platform::WindowHandle window, unsigned message, platform::WParam wparam,
                                    platform::LParam lparam) override;
    void OnWindowDestroyed() override;

private:
    engine::EngineProject project;
    engine::ViewController *viewController = nullptr;
};
