/*
 * Answers the host's DPI queries, by monitor handle or Qt screen, through the engine library.
 */
#include "engine/engine.h"
#include "win32_window.h"

#include <QScreen>

unsigned MonitorDpi(platform::MonitorHandle monitor)
{
    return engine::GetDpiForMonitor(monitor);
}

namespace platform {
unsigned MonitorDpiForScreen(QScreen *screen)
{
    return engine::GetDpiForMonitor(screen);
}
} // namespace platform
