#pragma once

#include <QFont>
#include <QString>

// The fonts the screens ask for by family name. Montserrat, Cairo, the icon font and the stand-in
// for "AvenirNext" are bundled under <assets>/fonts; Roboto comes from the system (fontconfig finds
// Debian's fonts-roboto), so a missing copy falls back to the default font like any other family.
namespace app_fonts {

inline const QString avenirNext = QStringLiteral("AvenirNext");
inline const QString montserrat = QStringLiteral("Montserrat");
inline const QString cairo = QStringLiteral("Cairo");
inline const QString roboto = QStringLiteral("Roboto");

enum class IconStyle { Solid, Regular };

// Registers every TTF file under <assetsDir>/fonts with the font database and maps "AvenirNext"
// to its bundled stand-in. Returns how many files were registered; a file that fails is warned
// about and skipped. Call it once, after the application object exists.
int loadApplicationFonts(const QString &assetsDir);

// The icon font in the given style, pixelSize pixels high; glyphs are addressed by code point
// (QChar(0xF005) is the star). It never borrows a glyph from another font.
QFont iconFont(IconStyle style, int pixelSize);

} // namespace app_fonts
