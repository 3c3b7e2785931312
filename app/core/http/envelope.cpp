/*
 * Reads a backend answer member by member, whatever its shape. Lookups go through member, which
 * turns anything absent into null, so the readers above it handle one case instead of two. The
 * message and error readers feed refusal, while the success tests compare with exact booleans.
 */
#include "core/http/envelope.h"

#include "core/json/reader.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace envelope {

const Json &member(const Json &answer, std::string_view key)
{
    // Static because a reference to it is returned; a found member is a reference into answer and
    // must not outlive it.
    static const Json absent;
    if (!answer.is_object())
        return absent;
    const auto it = answer.find(key);
    return it == answer.end() ? absent : *it;
}

const Json &data(const Json &answer)
{
    return member(answer, "data");
}

std::optional<QString> message(const Json &answer, MessageRule rule)
{
    const Json &value = member(answer, "message");
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string &>());
    // The number 45 gives nothing under Text and "45" under AnyValue; null gives nothing under
    // either.
    if (value.is_null() || rule == MessageRule::Text)
        return std::nullopt;
    return json::textOf(value);
}

QString messageText(const Json &answer, MessageRule rule)
{
    return message(answer, rule).value_or(QString());
}

QVariant noticeMessage(const Json &answer)
{
    const std::optional<QString> text = message(answer, MessageRule::AnyValue);
    return text ? QVariant(*text) : QVariant();
}

QString messageJson(const Json &answer)
{
    // With replace, invalid UTF-8 becomes a replacement character; the default handler would
    // throw.
    return QString::fromStdString(
        member(answer, "message").dump(-1, ' ', false, Json::error_handler_t::replace));
}

QString fieldErrors(const Json &answer)
{
    QStringList errors;
    const auto addAll = [&errors](const Json &value) {
        if (value.is_array()) {
            for (const Json &entry : value)
                errors << json::textOf(entry);
        } else if (!value.is_null()) {
            errors << json::textOf(value);
        }
    };
    const Json &fields = member(answer, "errors");
    if (fields.is_object()) {
        // Field names are dropped: {"name": ["short", "taken"]} gives two lines, "short" and
        // "taken".
        for (const auto &[key, value] : fields.items())
            addAll(value);
    } else {
        addAll(fields);
    }
    return errors.join(u'\n');
}

Refusal refusal(const Json &answer, const QString &fallbackTitle)
{
    const QString errors = fieldErrors(answer);
    // An empty message counts as none, so the errors move up to the title.
    if (const std::optional<QString> text = message(answer); text && !text->isEmpty())
        return {*text, errors};
    if (!errors.isEmpty())
        return {errors, QString()};
    return {fallbackTitle, QString()};
}

bool successIsTrue(const Json &answer)
{
    // No conversion takes place: 1 or "true" is not equal to true.
    return member(answer, "success") == Json(true);
}

bool refusedByBody(const Json &answer)
{
    return member(answer, "success") == Json(false);
}

bool succeeded(int status, const Json &answer)
{
    // Any other status fails, even 201 with "success" true.
    return status == 200 && !refusedByBody(answer);
}

} // namespace envelope
