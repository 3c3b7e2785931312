/*
 * Each function that follows the locale puts its work in a lambda, runs it once, then hands it to
 * observe, so the first state and later changes take the same path. The glyph functions read the
 * locale only when called, so a caller must ask again after a change.
 */
#include "ui/kit/reading_direction.h"

#include "core/i18n/translations.h"

#include <QLabel>
#include <QLayout>
#include <QWidget>

void followReadingDirection(QWidget *widget)
{
    const auto apply = [widget] { widget->setLayoutDirection(i18n::mirrored() ? Qt::RightToLeft : Qt::LeftToRight); };
    apply();
    observe(widget, {&i18n::uiLocale()}, apply);
}

void alignStart(QLabel *label)
{
    const auto apply = [label] {
        // Read at each run, so a vertical alignment set later by the caller survives a locale
        // change.
        const Qt::Alignment vertical = label->alignment() & Qt::AlignVertical_Mask;
        // AlignAbsolute stops Qt from mirroring the side a second time in a right-to-left layout.
        label->setAlignment(Qt::AlignAbsolute | (i18n::mirrored() ? Qt::AlignRight : Qt::AlignLeft) | vertical);
    };
    apply();
    observe(label, {&i18n::uiLocale()}, apply);
}

void followReadingMargins(QLayout *layout, const QObject *context, const QMargins &margins)
{
    const auto apply = [layout, margins] {
        layout->setContentsMargins(i18n::mirrored() ? QMargins(margins.right(), margins.top(), margins.left(),
                                                               margins.bottom())
                                                    : margins);
    };
    apply();
    observe(context, {&i18n::uiLocale()}, apply);
}

QChar backArrowGlyph()
{
    return QChar(i18n::mirrored() ? 0xf061 : 0xf060);
}

QChar backChevronGlyph()
{
    return QChar(i18n::mirrored() ? 0xf054 : 0xf053);
}

QChar forwardChevronGlyph()
{
    return QChar(i18n::mirrored() ? 0xf053 : 0xf054);
}
