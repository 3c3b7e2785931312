// rasterize <fonts dir> <scene.svg> <out.png|out.jpg> <width> <height>
// Text in the scenes names bundled families, so every font under <fonts dir> is registered first.
#include <QDirIterator>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        std::fprintf(stderr, "usage: rasterize <fonts dir> <scene.svg> <out> <width> <height>\n");
        return 2;
    }
    for (QDirIterator it(args[1], {QStringLiteral("*.ttf")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        QFontDatabase::addApplicationFont(it.next());

    QSvgRenderer scene(args[2]);
    if (!scene.isValid()) {
        std::fprintf(stderr, "rasterize: cannot read %s\n", qPrintable(args[2]));
        return 1;
    }
    QImage image(args[4].toInt(), args[5].toInt(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                               QPainter::SmoothPixmapTransform);
        scene.render(&painter);
    }
    // PNG quality 0 is the strongest compression; the pictures are flat colour and compress well.
    const bool jpeg = args[3].endsWith(QStringLiteral(".jpg"));
    if (jpeg)
        image = image.convertToFormat(QImage::Format_RGB32);
    if (!image.save(args[3], nullptr, jpeg ? 88 : 0)) {
        std::fprintf(stderr, "rasterize: cannot write %s\n", qPrintable(args[3]));
        return 1;
    }
    return 0;
}
