#include "entry.h"

#include "engine/engine.h"
#include "win32_window.h"

#include <QApplication>
#include <QIcon>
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

int main(int argc, char *argv[])
{
    // The window is scaled by the monitor's DPI itself, as on Windows; Qt must not scale again.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmora"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/velmora/app_icon.png")));
    return RunHost();
}
