#include "core/storage/session_token.h"

#include "core/storage/key_value_store.h"

namespace {
const bool keptSecret = [] {
    KeyValueStore::secretKeys().append(SessionToken::key());
    return true;
}();
} // namespace

QString SessionToken::key()
{
    return QStringLiteral("token");
}

std::optional<QString> SessionToken::read()
{
    return KeyValueStore::defaultStore().readText(key());
}

std::optional<QString> SessionToken::readPreferences()
{
    return KeyValueStore::preferences().readText(key());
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
