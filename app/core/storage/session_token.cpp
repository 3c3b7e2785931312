/*
 * Keeps one sign-in token under a single key in both key-value stores. Writes and removals go to
 * the preferences store first and the default store second, while a read takes one store's copy
 * and gives nothing when that copy fails isUsable().
 */
#include "core/storage/session_token.h"

#include "core/storage/key_value_store.h"

#include <algorithm>

namespace {
std::optional<QString> usableOrNothing(std::optional<QString> token)
{
    if (token && !SessionToken::isUsable(*token))
        return std::nullopt;
    return token;
}
} // namespace

QString SessionToken::key()
{
    return QStringLiteral("token");
}

std::optional<QString> SessionToken::read()
{
    return usableOrNothing(KeyValueStore::defaultStore().readText(key()));
}

std::optional<QString> SessionToken::readPreferences()
{
    return usableOrNothing(KeyValueStore::preferences().readText(key()));
}

void SessionToken::write(const QString &token)
{
    KeyValueStore::preferences().write(key(), token);
    KeyValueStore::defaultStore().write(key(), token);
}

void SessionToken::remove()
{
    KeyValueStore::preferences().remove(key());
    KeyValueStore::defaultStore().remove(key());
}

bool SessionToken::isUsable(QStringView token)
{
    if (token.size() > longestToken)
        return false;
    // A space, 0x20, passes, while a tab, 0x09, or a delete character, 0x7F, makes the token
    // unusable.
    return std::none_of(token.begin(), token.end(),
                        [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}
