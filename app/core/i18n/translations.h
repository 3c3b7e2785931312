#pragma once

// The UI's translation map and locale, held in core so that any screen or shared widget can read
// its wording without reaching a controller. SiteController fills them from the backend; labels
// observe map() and uiLocale() to follow a new map.

#include "core/rx.h"

#include <QString>

namespace i18n {
// English wording -> wording in the current language.
RxMap<QString, QString> &map();
// Empty until the first map arrives, then the language code of the map.
Rx<QString> &uiLocale();
// The translation of english, or english itself when the map has none.
QString translated(const QString &english);
// True when screens mirror their alignment: the UI locale is exactly "ar".
bool mirrored();
// text inside a left-to-right isolate: numbers, amounts with their currency and time ranges read
// the same way in any language and any layout ("-5 د.ج", "01:36 - 02:36").
QString leftToRight(const QString &text);
} // namespace i18n
