// rasterize <fonts dir> <scene.svg> <out.png|out.jpg> <width> <height> [--palette]
// Text in the scenes names bundled families, so every font under <fonts dir> is registered first.
// --palette writes an opaque picture as a PNG of at most 256 colours: a quarter of the bytes to
// inflate when it is read, for a picture read while the program starts.
#include <QDirIterator>
#include <QHash>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Colour {
    QRgb rgb;
    qint64 pixels;
    int channel(int c) const { return c == 0 ? qRed(rgb) : c == 1 ? qGreen(rgb) : qBlue(rgb); }
};

// Up to 256 colours by median cut: the box of colours with the widest channel is split at the
// pixel-weighted median of that channel until there are 256 boxes; each gives its weighted mean.
// A picture of flat areas keeps its colours exactly; only rare edge shades are merged.
QList<QRgb> medianCutPalette(const QImage &image)
{
    QHash<QRgb, qint64> histogram;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            ++histogram[line[x] | 0xff000000u];
    }
    std::vector<std::vector<Colour>> boxes(1);
    for (auto it = histogram.cbegin(); it != histogram.cend(); ++it)
        boxes[0].push_back({it.key(), it.value()});
    const auto widest = [](const std::vector<Colour> &box) {
        std::array<int, 2> best{0, -1}; // range, channel
        for (int c = 0; c < 3; ++c) {
            const auto [low, high] = std::minmax_element(box.cbegin(), box.cend(), [c](const Colour &a, const Colour &b) {
                return a.channel(c) < b.channel(c);
            });
            if (high->channel(c) - low->channel(c) > best[0])
                best = {high->channel(c) - low->channel(c), c};
        }
        return best;
    };
    while (boxes.size() < 256) {
        auto split = boxes.end();
        std::array<int, 2> splitAt{0, -1};
        for (auto box = boxes.begin(); box != boxes.end(); ++box) {
            const std::array<int, 2> range = widest(*box);
            if (range[0] > splitAt[0])
                split = box, splitAt = range;
        }
        if (split == boxes.end())
            break; // every box holds one colour
        const int c = splitAt[1];
        std::sort(split->begin(), split->end(), [c](const Colour &a, const Colour &b) { return a.channel(c) < b.channel(c); });
        qint64 total = 0;
        for (const Colour &colour : *split)
            total += colour.pixels;
        qint64 seen = 0;
        size_t cut = 1;
        while (cut < split->size() - 1 && (seen += (*split)[cut - 1].pixels) < total / 2)
            ++cut;
        std::vector<Colour> upper(split->begin() + qsizetype(cut), split->end());
        split->resize(cut);
        boxes.push_back(std::move(upper));
    }
    QList<QRgb> palette;
    for (const std::vector<Colour> &box : boxes) {
        std::array<qint64, 3> sum{};
        qint64 pixels = 0;
        for (const Colour &colour : box) {
            for (int c = 0; c < 3; ++c)
                sum[size_t(c)] += colour.channel(c) * colour.pixels;
            pixels += colour.pixels;
        }
        palette << qRgb(int((sum[0] + pixels / 2) / pixels), int((sum[1] + pixels / 2) / pixels),
                        int((sum[2] + pixels / 2) / pixels));
    }
    return palette;
}

int largestChannelError(const QImage &original, const QImage &indexed)
{
    const QImage back = indexed.convertToFormat(QImage::Format_RGB32);
    int largest = 0;
    for (int y = 0; y < original.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(original.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(back.constScanLine(y));
        for (int x = 0; x < original.width(); ++x)
            largest = std::max({largest, std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                std::abs(qBlue(a[x]) - qBlue(b[x]))});
    }
    return largest;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool palette = args.size() == 7 && args[6] == QStringLiteral("--palette");
    if (args.size() != 6 && !palette) {
        std::fprintf(stderr, "usage: rasterize <fonts dir> <scene.svg> <out> <width> <height> [--palette]\n");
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
    if (palette) {
        const QImage opaque = image.convertToFormat(QImage::Format_RGB32);
        image = opaque.convertToFormat(QImage::Format_Indexed8, medianCutPalette(opaque),
                                       Qt::ThresholdDither | Qt::AvoidDither);
        std::printf("%s: %lld colours, largest channel error %d\n", qPrintable(args[3]),
                    static_cast<long long>(image.colorCount()), largestChannelError(opaque, image));
    }
    if (!image.save(args[3], nullptr, jpeg ? 88 : 0)) {
        std::fprintf(stderr, "rasterize: cannot write %s\n", qPrintable(args[3]));
        return 1;
    }
    return 0;
}
