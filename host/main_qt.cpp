#include "entry.h"

#include "engine/engine.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

int main(int argc, char *argv[])
{
    // The host scales the window by the monitor's DPI itself, as on Windows; Qt must not scale
    // it a second time.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // The application's code loads beside the toolkit's start.
    engine::PreloadCode(HostProject());
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmora"));
    // Read as the PNG it is: an icon made from the file name guesses its format, which loads every
    // image format plug-in of Qt's on the way to the first frame.
    QImageReader icon(QStringLiteral(":/velmora/app_icon.png"), QByteArrayLiteral("png"));
    icon.setAutoDetectImageFormat(false);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon.read())));
    return RunHost();
}
