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

} // namespace i18n
