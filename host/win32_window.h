#pragma once

#include "platform/platform.h"

#include <string>

struct Point {
    int x = 0;
    int y = 0;
};

struct Size {
    int width = 0;
    int height = 0;
};

// The host's one top-level window: registers its class once per process, opens scaled to the
// monitor's DPI, follows the title-bar theme and keeps one child filling the client area.
class Win32Window {
public:
    Win32Window();
    virtual ~Win32Window();

    bool OpenWindow(const std::wstring &title, const Point &origin, const Size &size);
    void ReleaseWindow();
    void SetQuitWhenClosed(bool quitWhenClosed);
    void EmbedContent(platform::WindowHandle content);
    void ShowOnScreen();
    platform::Rect ClientArea() const;
    platform::WindowHandle GetHandle() const { return windowHandle; }

    static void ApplyTitleBarTheme(platform::WindowHandle window);
    static platform::LResult WindowProcedure(platform::WindowHandle window, unsigned message,
                                             platform::WParam wparam, platform::LParam lparam);
    static int ActiveWindowCount() { return activeWindowCount; }

    // Origin and size in physical pixels for a monitor DPI; products truncated towards zero.
    static Point ScaledOrigin(const Point &origin, unsigned dpi);
    static Size ScaledSize(const Size &size, unsigned dpi);

protected:
    virtual platform::LResult HandleMessage(platform::WindowHandle window, unsigned message,
                                            platform::WParam wparam, platform::LParam lparam);
    virtual bool OnWindowCreated();
    virtual void OnWindowDestroyed();

private:
    bool quitWhenClosed = false;
    platform::WindowHandle windowHandle = nullptr;
    platform::WindowHandle childContent = nullptr;

    static inline int activeWindowCount = 0;
};

// Implemented by the build: the monitor's DPI as the engine library reports it.
unsigned MonitorDpi(platform::MonitorHandle monitor);
