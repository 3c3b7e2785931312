/*
 * Checks that the pictures decode and that the font families, weights and icon glyphs the
 * application asks for resolve to real font files. Fonts are registered once, before the other
 * slots run, because the font database belongs to the whole process and later lookups go through
 * it. The table-driven slots run once per row of their _data partner. The star comparison draws
 * off screen and counts dark pixels, and the last slot loads a small temporary assets tree holding
 * one good and one unusable font.
 */
#include "config/fonts.h"

#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

using app_fonts::IconStyle;
// QTest stores table columns by meta-type, so the enum is declared as one for addColumn and
// QFETCH.
Q_DECLARE_METATYPE(IconStyle)

class TestAssets : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pictureLoads_data();
    void pictureLoads();
    void familyResolves_data();
    void familyResolves();
    void iconGlyphExists_data();
    void iconGlyphExists();
    void solidAndRegularStarsDiffer();
    void brokenFontFileIsSkipped();
};

void TestAssets::initTestCase()
{
    // The count below only proves that something was loaded. One unreadable font among many is
    // caught here, and the pattern must be set before loading starts.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("cannot load font")));
    QVERIFY(app_fonts::loadApplicationFonts(QStringLiteral(ASSETS_DIR)) > 0);
}

void TestAssets::pictureLoads_data()
{
    QTest::addColumn<QString>("path");
    // Each path is also its row name, so a failure names the picture.
    for (const char *path : {"images/Splash.png",
                             "images/logo.png",
                             "images/fcimg.png",
                             "images/fcimg_class.png",
                             "images/profile.jpg",
                             "images/person_placeholder.png",
                             "images/signin_img.png",
                             "images/quiz.png",
                             "images/quiz_correct.png",
                             "images/quiz_wrong.png",
                             "images/filter_icon.svg",
                             "images/icon_home_active.svg",
                             "images/icon_home_inactive.svg",
                             "images/icon_cart_active.svg",
                             "images/icon_cart_inactive.svg",
                             "images/icon_course_active.svg",
                             "images/icon_course_inactive.svg",
                             "images/icon_account_active.svg",
                             "images/icon_account_inactive.svg",
                             "images/icon_key.svg",
                             "images/icon_person.svg",
                             "images/icon_signout.svg"})
        QTest::newRow(path) << QString::fromLatin1(path);
}

void TestAssets::pictureLoads()
{
    QFETCH(QString, path);
    const QString file = QStringLiteral(ASSETS_DIR "/") + path;
    // Checked first so that a missing file is reported by its full path instead of as a decoding
    // error.
    QVERIFY2(QFile::exists(file), qPrintable(file));
    if (path.endsWith(u".svg")) {
        QSvgRenderer svg(file);
        QVERIFY(svg.isValid());
        // The SVG files share one natural size, so an icon exported at another size fails even
        // though it renders.
        QCOMPARE(svg.defaultSize(), QSize(24, 24));
    } else {
        QVERIFY(!QImage(file).isNull());
    }
}

void TestAssets::familyResolves_data()
{
    QTest::addColumn<QString>("requested");
    QTest::addColumn<int>("weight");
    QTest::addColumn<QString>("family");

    // The requested name differs from the expected family: these rows check a substitution, at
    // four weights that each need a face of their own.
    QTest::newRow("AvenirNext regular") << app_fonts::avenirNext << 400 << "Nunito Sans";
    QTest::newRow("AvenirNext medium") << app_fonts::avenirNext << 500 << "Nunito Sans";
    QTest::newRow("AvenirNext semi-bold") << app_fonts::avenirNext << 600 << "Nunito Sans";
    QTest::newRow("AvenirNext bold") << app_fonts::avenirNext << 700 << "Nunito Sans";
    QTest::newRow("Montserrat medium") << app_fonts::montserrat << 500 << "Montserrat";
    QTest::newRow("Montserrat bold") << app_fonts::montserrat << 700 << "Montserrat";
    QTest::newRow("Cairo regular") << app_fonts::cairo << 400 << "Cairo";
    QTest::newRow("Cairo bold") << app_fonts::cairo << 700 << "Cairo";
    // Unlike the rows above, this one depends on the fonts installed on the machine.
    QTest::newRow("Roboto from the system") << app_fonts::roboto << 400 << "Roboto";
}

void TestAssets::familyResolves()
{
    QFETCH(QString, requested);
    QFETCH(int, weight);
    QFETCH(QString, family);

    QFont font(requested);
    font.setWeight(QFont::Weight(weight));
    // QFont only repeats what was requested; QFontInfo reports the font that was actually matched.
    const QFontInfo info(font);
    QCOMPARE(info.family(), family);
    // The weight must come from its own file, not from a synthesised bold of the regular one.
    QCOMPARE(QRawFont::fromFont(font).weight(), weight);
}

void TestAssets::iconGlyphExists_data()
{
    QTest::addColumn<IconStyle>("style");
    QTest::addColumn<uint>("codePoint");

    // Both star rows use one code point, so only the style can select the right font.
    QTest::newRow("solid star") << IconStyle::Solid << 0xF005u;
    QTest::newRow("outlined star") << IconStyle::Regular << 0xF005u;
    QTest::newRow("half star") << IconStyle::Regular << 0xF5C0u;
    QTest::newRow("live meeting") << IconStyle::Solid << 0xF144u;
    QTest::newRow("upcoming meeting") << IconStyle::Solid << 0xF28Bu;
    QTest::newRow("ended meeting") << IconStyle::Solid << 0xF28Du;
}

void TestAssets::iconGlyphExists()
{
    QFETCH(IconStyle, style);
    QFETCH(uint, codePoint);

    const QRawFont raw = QRawFont::fromFont(app_fonts::iconFont(style, 32));
    QVERIFY(raw.isValid());
    // The weight tells the two icon fonts apart. Without it, a glyph found in the wrong one would
    // pass.
    QCOMPARE(raw.weight(), style == IconStyle::Solid ? 900 : 400);
    QVERIFY(raw.supportsCharacter(codePoint));
}

// Inked pixels of one glyph: a filled star covers far more than its outline.
static int inkedPixels(IconStyle style, char32_t codePoint)
{
    // One byte per pixel lets the loop below read brightness straight from each row.
    QImage image(64, 64, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(app_fonts::iconFont(style, 48));
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::fromUcs4(&codePoint, 1));
    // Painting has to be finished before the pixels are read.
    painter.end();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        // Antialiased edge pixels count only when they are darker than mid-grey; each comparison
        // adds 0 or 1.
        for (int x = 0; x < image.width(); ++x)
            inked += line[x] < 128;
    }
    return inked;
}

void TestAssets::solidAndRegularStarsDiffer()
{
    const int solid = inkedPixels(IconStyle::Solid, 0xF005);
    const int outlined = inkedPixels(IconStyle::Regular, 0xF005);
    // Integer arithmetic: with 301 outlined pixels the limit is 903 / 2 = 451, so the solid star
    // needs at least 452. The first condition rules out an outline that drew nothing, which any
    // solid star would beat.
    QVERIFY2(outlined > 0 && solid > 3 * outlined / 2,
             qPrintable(QStringLiteral("%1 vs %2").arg(solid).arg(outlined)));
}

void TestAssets::brokenFontFileIsSkipped()
{
    QTemporaryDir assets;
    QVERIFY(assets.isValid());
    // The good font goes one folder deeper than the broken one, so the loader has to search
    // subfolders to find it.
    QVERIFY(QDir(assets.path()).mkpath(QStringLiteral("fonts/family")));
    QVERIFY(QFile::copy(QStringLiteral(ASSETS_DIR "/fonts/cairo/Cairo_400Regular.ttf"),
                        assets.filePath(QStringLiteral("fonts/family/good.ttf"))));
    QFile broken(assets.filePath(QStringLiteral("fonts/broken.ttf")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a font");
    broken.close();

    // This both silences the expected warning and requires it: the test fails if the message never
    // arrives. It must come before the load.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot load font .*broken\\.ttf")));
    QCOMPARE(app_fonts::loadApplicationFonts(assets.path()), 1);
}

QTEST_MAIN(TestAssets)
#include "test_assets.moc"
