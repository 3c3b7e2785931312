#pragma once

// The one owner of the sign-in token's key: the token lives under it in both key-value stores
// (the default store and the preferences store), kept through the secure storage. Nothing else
// names the key.

#include <QString>

#include <optional>

class SessionToken {
public:
    // The default store's copy; nothing when signed out.
    static std::optional<QString> read();
    // The preferences store's copy.
    static std::optional<QString> readPreferences();
    // Writes both copies.
    static void write(const QString &token);
    // Removes both copies.
    static void remove();
    // The key, for the stores that keep it in the secure storage.
    static QString key();
};
