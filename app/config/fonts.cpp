#include "config/fonts.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QLoggingCategory>

namespace app_fonts {

namespace {

Q_LOGGING_CATEGORY(lcFonts, "app.fonts")

// No font file of the family "AvenirNext" is bundled; this open family stands in for it.
const QString avenirNextStandIn = QStringLiteral("Nunito Sans");

// Both icon files carry this one family name; the style is told apart by weight.
const QString iconFamily = QStringLiteral("Font Awesome 6 Free");

} // namespace

int loadApplicationFonts(const QString &assetsDir)
{
    int loaded = 0;
    QDirIterator files(assetsDir + QStringLiteral("/fonts"), {QStringLiteral("*.ttf")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (QFontDatabase::addApplicationFont(path) < 0)
            qCWarning(lcFonts) << "cannot load font" << path;
        else
            ++loaded;
    }
    QFont::insertSubstitution(avenirNext, avenirNextStandIn);
    return loaded;
}

QFont iconFont(IconStyle style, int pixelSize)
{
    QFont font(iconFamily);
    font.setPixelSize(pixelSize);
    font.setWeight(style == IconStyle::Solid ? QFont::Black : QFont::Normal);
    // A code point missing from the icon font must show nothing, not a letter of another font.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

} // namespace app_fonts
