#include "config/fonts.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLoggingCategory>

namespace app_fonts {

namespace {

Q_LOGGING_CATEGORY(lcFonts, "app.fonts")

// No font file of the family "AvenirNext" is bundled; this open family stands in for it.
const QString avenirNextStandIn = QStringLiteral("Nunito Sans");

// Both icon files carry this one family name; the style is told apart by weight.
const QString iconFamily = QStringLiteral("Font Awesome 6 Free");

// Installed by the setup script. Qt 6.4 picks a fallback per character, so a heart or a thumb
// with a skin tone came from a black-and-white symbol font, or in two pieces; naming the colour
// font first among each text family's fallbacks keeps emoji and their sequences in one font.
const QString emojiFamily = QStringLiteral("Noto Color Emoji");

void preferColourEmoji(const QStringList &textFamilies)
{
    if (!QFontDatabase::hasFamily(emojiFamily))
        return;
    for (const QString &family : textFamilies) {
        if (family != iconFamily && !QFont::substitutes(family).contains(emojiFamily))
            QFont::insertSubstitution(family, emojiFamily);
    }
}

} // namespace

int loadApplicationFonts(const QString &assetsDir)
{
    int loaded = 0;
    QStringList families;
    QDirIterator files(assetsDir + QStringLiteral("/fonts"), {QStringLiteral("*.ttf")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0) {
            qCWarning(lcFonts) << "cannot load font" << path;
        } else {
            families << QFontDatabase::applicationFontFamilies(id);
            ++loaded;
        }
    }
    QFont::insertSubstitution(avenirNext, avenirNextStandIn);
    preferColourEmoji(families << avenirNext << QGuiApplication::font().family());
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
