#include "entry.h"

#include "engine/engine.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    // The host scales the window by the monitor's DPI itself, as on Windows; Qt must not scale
    // it a second time.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // The application's code loads beside the toolkit's start.
    engine::PreloadCode(HostProject());
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmora"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/velmora/app_icon.png")));
    return RunHost();
}
