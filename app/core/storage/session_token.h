#pragma once

// The one owner of the sign-in token's key: the token lives under it in both key-value stores
// (the default store and the preferences store), kept through the secure storage. Nothing else
// names the key.

#include <QString>
#include <QStringView>

#include <optional>

class SessionToken {
public:
    // The default store's copy; nothing when signed out or when the stored text cannot be a
    // token (see isUsable).
    static std::optional<QString> read();
    // The preferences store's copy, with the same rule.
    static std::optional<QString> readPreferences();
    // Whether a token can go into an Authorization header: no control characters (a line break
    // would end the header, so every request would be refused before sending) and not absurdly
    // long. Real tokens are a few hundred characters.
    static bool isUsable(QStringView token);
    static constexpr qsizetype longestToken = 16 * 1024;
    // Writes both copies.
    static void write(const QString &token);
    // Removes both copies.
    static void remove();
    // The key, for the stores that keep it in the secure storage.
    static QString key();
};
