/*
 * Keeps one translation map and one locale for the whole process, each built on first use.
 */
#include "core/i18n/translations.h"

namespace i18n {

RxMap<QString, QString> &map()
{
    static RxMap<QString, QString> lang;
    return lang;
}

Rx<QString> &uiLocale()
{
    static Rx<QString> locale;
    return locale;
}

QString translated(const QString &english)
{
    return map().get(english).value_or(english);
}

bool mirrored()
{
    return uiLocale()() == u"ar";
}

QString leftToRight(const QString &text)
{
    // Empty text stays empty, so isEmpty() still works on the result.
    if (text.isEmpty())
        return text;
    return QChar(0x2066) + text + QChar(0x2069); // LEFT-TO-RIGHT ISOLATE ... POP DIRECTIONAL ISOLATE
}

} // namespace i18n
