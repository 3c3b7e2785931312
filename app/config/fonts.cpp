#include "config/fonts.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QRawFont>

#include <algorithm>

namespace app_fonts {

namespace {

Q_LOGGING_CATEGORY(lcFonts, "app.fonts")

// No font file of the family "AvenirNext" is bundled; this open family stands in for it.
const QString avenirNextStandIn = QStringLiteral("Nunito Sans");

// Both icon files carry this one family name; the style is told apart by weight.
const QString iconFamily = QStringLiteral("Font Awesome 6 Free");

// Installed by the setup script. Qt 6.4 picks a fallback per character, so a heart or a thumb
// with a skin tone came from a black-and-white symbol font, or in two pieces; naming the colour
// font among each text family's fallbacks keeps emoji and their sequences in one font.
const QString emojiFamily = QStringLiteral("Noto Color Emoji");

// The emoji font has glyphs of its own for these (the bases of keycap sequences); a text must
// never take them from it, or "71.1" reads "7 1 . 1" in grey.
const QString textOnlyCharacters = QStringLiteral("0123456789 #*");

// What a request for family gives when nothing is substituted: what fontconfig makes of a name
// it resolves ("monospace", a missing family). The probe is never merged with fallbacks, so no
// engine made for it serves a later request.
QFont probeOf(const QString &family)
{
    QFont probe(family);
    probe.setStyleStrategy(QFont::NoFontMerging);
    return probe;
}

bool coversText(const QFont &font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return false;
    return std::all_of(textOnlyCharacters.cbegin(), textOnlyCharacters.cend(),
                       [&raw](QChar c) { return raw.supportsCharacter(c); });
}

// Every text family takes the colour font first among its fallbacks, but only behind a font that
// has the digits, the space, "#" and "*": a family that names no installed font would otherwise
// have no font of its own, and the colour font would draw everything it has. The application's
// default family ("Sans Serif") takes the application's text font; any other such name takes
// what fontconfig resolves it to (the card number's monospace).
void preferColourEmoji(const QStringList &textFamilies, const QString &applicationFamily)
{
    if (!QFontDatabase::hasFamily(emojiFamily))
        return;
    for (const QString &family : textFamilies) {
        if (family == iconFamily || QFont::substitutes(family).contains(emojiFamily))
            continue;
        QStringList chain = QFont::substitutes(family);
        // The font database lists the aliases too; what a request gives tells them apart.
        const QString resolved = QFontInfo(probeOf(family)).family();
        if (chain.isEmpty() && resolved.compare(family, Qt::CaseInsensitive) != 0) {
            // The system's default face draws some emoji (a heart) in black and white before the
            // colour font is asked; the application's own does not.
            chain << (family == applicationFamily && QFontDatabase::hasFamily(avenirNextStandIn) ? avenirNextStandIn
                                                                                                 : resolved);
        }
        if (!coversText(probeOf(chain.isEmpty() ? family : chain.constFirst()))) {
            qCWarning(lcFonts) << family << "has no digits of its own; its emoji stay in the system's fonts";
            continue;
        }
        chain << emojiFamily;
        QFont::removeSubstitutions(family);
        QFont::insertSubstitutions(family, chain);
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
    // Also the families the screens name that come from the system: Roboto, the card number's
    // monospace and the application's default.
    const QString applicationFamily = QGuiApplication::font().family();
    preferColourEmoji(families << avenirNext << roboto << QStringLiteral("monospace") << applicationFamily,
                      applicationFamily);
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
