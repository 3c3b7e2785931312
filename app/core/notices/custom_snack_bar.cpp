/*
 * Turns each of the four calls into a Notice for notices::show(). The calls differ in title key,
 * colour and position; showNotice() does the rest, translating the title and passing the text
 * through noticeMessage(). QVariant arguments become text in textForm() first.
 */
#include "core/notices/custom_snack_bar.h"

#include "core/i18n/translations.h"
#include "core/notices/notice.h"

namespace {

void showNotice(const QString &titleKey, const QString &text, Notice::Position position,
                const QColor &background)
{
    Notice notice;
    notice.title = i18n::translated(titleKey);
    notice.message = CustomSnackBar::noticeMessage(text);
    notice.position = position;
    notice.background = background;
    notice.textColor = Qt::white;
    notice.cornerRadius = 5;
    notice.duration = std::chrono::seconds(3);
    notices::show(notice);
}

} // namespace

void CustomSnackBar::snackBarSuccess(const QVariant &message) const
{
    showNotice(QStringLiteral("Success"), textForm(message), Notice::Position::Top, successColor);
}

void CustomSnackBar::snackBarError(const QVariant &message) const
{
    showNotice(QStringLiteral("Error"), textForm(message), Notice::Position::Top, errorColor);
}

void CustomSnackBar::snackBarWarning(const QString &message) const
{
    showNotice(QStringLiteral("Warning"), message, Notice::Position::Top, warningColor);
}

void CustomSnackBar::snackBarSuccessBottom(const QString &message) const
{
    showNotice(QStringLiteral("Success"), message, Notice::Position::Bottom, successColor);
}

QString CustomSnackBar::noticeMessage(const QString &message)
{
    // Returning here also keeps at(0) below from being called on an empty string.
    if (message.trimmed().isEmpty())
        return message;
    // The first character may be a surrogate pair.
    const qsizetype first = message.at(0).isHighSurrogate() && message.size() > 1 ? 2 : 1;
    // "hELLO World" becomes "Hello world". A leading space counts as the first character, so " Hi"
    // becomes " hi".
    return message.left(first).toUpper() + message.mid(first).toLower();
}

QString CustomSnackBar::textForm(const QVariant &value)
{
    // A valid value that has no conversion to text gives an empty string as well.
    return value.isValid() ? value.toString() : QString();
}
