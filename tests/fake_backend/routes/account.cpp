// Sign-in, sign-up and the student's own account.

#include "store_helpers.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace fake {

// These handlers read and change the entries of users_, keeping the sign-in tokens, cart and
// uploaded files in step. login and signup take a JSON body and search users_ themselves; the
// others work on c.user, which must be set before they run, and those that take input read form
// fields. A deleted account stays in users_ with a "_deleted" mark, so each search by email has to
// skip marked entries.
Answer Store::login(Context &c)
{
    const std::optional<Json> body = jsonBody(c.request);
    if (!body)
        return refuse(400, QStringLiteral("The request body must be a JSON object."));
    const QString email = textOf(get(*body, "email")).trimmed();
    const QString password = textOf(get(*body, "password"));
    for (Json &user : users_) {
        // Any boolean under "_deleted" counts as deleted, even false. The email is compared
        // without regard to case, the password exactly. An unknown email and a wrong password both
        // fall through to the same 401.
        if (get(user, "_deleted").is_boolean() ||
            textOf(get(user, "email")).compare(email, Qt::CaseInsensitive) != 0 ||
            textOf(get(user, "_password")) != password)
            continue;
        // Answered as a success but without an access_token, so the client has to look at
        // is_verify before it uses the token.
        if (get(user, "email_verify").is_null())
            return ok(QStringLiteral("Please verify your email address."), Json{{"is_verify", nullptr}});
        const int id = intOf(get(user, "id")).value_or(0);
        return ok(QStringLiteral("Successfully logged in"),
                  Json{{"access_token", utf8(issueToken(id))}, {"token_type", "Bearer"}, {"is_verify", 1}});
    }
    return refuse(401, QStringLiteral("Invalid email or password."));
}

Answer Store::signup(Context &c)
{
    const std::optional<Json> body = jsonBody(c.request);
    if (!body)
        return refuse(400, QStringLiteral("The request body must be a JSON object."));
    const QString name = textOf(get(*body, "name")).trimmed();
    const QString email = textOf(get(*body, "email")).trimmed();
    const QString password = textOf(get(*body, "password"));
    // Errors are gathered by field so that one answer names every bad field. Each field keeps one
    // message, and a later assignment replaces an earlier one.
    Json errors = Json::object();
    if (name.isEmpty())
        errors["name"] = Json::array({"The name field is required."});
    if (!email.contains(u'@'))
        errors["email"] = Json::array({"The email must be a valid email address."});
    for (const Json &user : users_) {
        if (!get(user, "_deleted").is_boolean() &&
            textOf(get(user, "email")).compare(email, Qt::CaseInsensitive) == 0)
            errors["email"] = Json::array({"The email has already been taken."});
    }
    // The confirmation is compared only once the length passes: "abc1234" with 7 characters gets
    // the length message alone. size() counts UTF-16 units, so an emoji can count as two.
    if (password.size() < 8)
        errors["password"] = Json::array({"The password must be at least 8 characters."});
    else if (textOf(get(*body, "password_confirmation")) != password)
        errors["password"] = Json::array({"The password confirmation does not match."});
    if (!errors.empty())
        return reply(
            422, Json{{"success", false}, {"message", "The given data was invalid."}, {"errors", errors}});

    // The append below may move the entries of users_, so a reference or pointer to a user taken
    // earlier must not be used after it.
    const int id = nextIdIn(users_);
    // New accounts count as verified so that a demo can sign in with them at once.
    users_.push_back(Json{{"id", id},
                          {"role_id", 3},
                          {"name", utf8(name)},
                          {"image", ""},
                          {"email", utf8(email)},
                          {"email_verify", utf8(nowLocal())},
                          {"phone", get(*body, "phone")},
                          {"language_id", "1"},
                          {"language_code", "en"},
                          {"language_name", "English"},
                          {"language_rtl", 0},
                          {"_password", utf8(password)}});
    // No token is handed out here; the new user still has to go through login.
    return ok(QStringLiteral("Successfully registered"),
              Json{{"id", id}, {"name", utf8(name)}, {"email", utf8(email)}});
}

Answer Store::profile(Context &c)
{
    // The whole entry is passed on, "_password" included; the removal of "_" keys while the answer
    // is rendered keeps it from going out.
    return ok(QStringLiteral("Getting user info"), *c.user);
}

Answer Store::logout(Context &c)
{
    // Skips the 7 characters of "Bearer ", so "Bearer abc" removes the token "abc". Other tokens
    // of the same user stay valid.
    tokens_.remove(QString::fromLatin1(c.request.header("Authorization").mid(7)));
    return ok(QStringLiteral("Successfully logged out"));
}

Answer Store::updateProfile(Context &c)
{
    const QString name = formField(c.request, "name");
    const QString email = formField(c.request, "email").trimmed();
    if (name.trimmed().isEmpty() || email.isEmpty())
        return refuse(422, QStringLiteral("The name and email fields are required."));
    Json &user = *c.user;
    const int id = intOf(get(user, "id")).value_or(0);
    for (const Json &other : users_) {
        // The user's own entry is skipped, so saving the profile with an unchanged email works.
        if (intOf(get(other, "id")) != id && !get(other, "_deleted").is_boolean() &&
            textOf(get(other, "email")).compare(email, Qt::CaseInsensitive) == 0)
            return refuse(422, QStringLiteral("The email has already been taken."));
    }
    user["name"] = utf8(name);
    user["email"] = utf8(email);
    for (const char *key : {"phone", "address", "zip", "about"})
        user[key] = utf8(formField(c.request, key));
    // Ids arrive as their text; the client writes a missing one as "null".
    for (const char *key : {"city", "country", "state"}) {
        const QString value = formField(c.request, key);
        // An empty value or the text "null" becomes a JSON null; "12" is stored as the string
        // "12", not as a number.
        user[key] = value.isEmpty() || value == u"null" ? Json() : Json(utf8(value));
    }
    for (const FormField &part : c.request.fields) {
        if (part.name != u"image" || part.fileName.isEmpty())
            continue;
        // The client's file name only lends its extension, and only a plain one.
        QString suffix = QFileInfo(part.fileName).suffix().toLower();
        // "me.PNG" gives "png" and "a.tar.gz" gives "gz"; a name without an extension, or with one
        // longer than five characters, gives "bin".
        if (!QRegularExpression(QStringLiteral("^[a-z0-9]{1,5}$")).match(suffix).hasMatch())
            suffix = QStringLiteral("bin");
        // User 7 with nextId_ at 1000 gets "/uploads/users/7-1000.png". The counter gives each
        // upload a new address, so a client that caches pictures by address fetches the new one.
        const QString path = QStringLiteral("/uploads/users/%1-%2.%3").arg(id).arg(nextId_++).arg(suffix);
        files_.insert(path,
                      FileEntry{textOf(get(user, "name")), part.value,
                                part.contentType.isEmpty() ? fileContentType(path) : utf8(part.contentType)});
        // files_ is keyed by the bare path, while the entry keeps the "{root}" placeholder, so the
        // address follows the root URL in force when an answer is made.
        user["image"] = utf8(QStringLiteral("{root}") + path);
        user["avatar"] = user["image"];
    }
    return ok(QStringLiteral("Profile updated successfully"), user);
}

Answer Store::deleteAccount(Context &c)
{
    Json &user = *c.user;
    if (formField(c.request, "old_password") != textOf(get(user, "_password")))
        return refuse(422, QStringLiteral("The password is incorrect."));
    const int id = intOf(get(user, "id")).value_or(0);
    // Marking instead of erasing keeps the other entries in place, so the reference in user stays
    // valid, and frees the email for a new sign-up.
    user["_deleted"] = true;
    // Signs the user out everywhere, including the token of this request. erase() returns the next
    // position; stepping on from an erased iterator would be invalid.
    for (auto it = tokens_.begin(); it != tokens_.end();)
        it = *it == id ? tokens_.erase(it) : std::next(it);
    Json &cartItems = cart_["items"];
    // remove_if moves the entries to keep to the front and erase cuts off the rest: for user 5,
    // entries of users 5, 7, 5 leave just that of 7.
    cartItems.erase(std::remove_if(cartItems.begin(), cartItems.end(),
                                   [&](const Json &i) { return intOf(get(i, "user_id")) == id; }),
                    cartItems.end());
    return ok(QStringLiteral("Account deleted successfully"));
}

Answer Store::changePassword(Context &c)
{
    Json &user = *c.user;
    const QString newPassword = formField(c.request, "new_password");
    // The checks stop at the first failure, with the old password tested first, unlike sign-up,
    // which gathers its errors.
    if (formField(c.request, "old_password") != textOf(get(user, "_password")))
        return refuse(422, QStringLiteral("The old password is incorrect."));
    if (newPassword.size() < 8)
        return refuse(422, QStringLiteral("The new password must be at least 8 characters."));
    if (formField(c.request, "confirm_password") != newPassword)
        return refuse(422, QStringLiteral("The password confirmation does not match."));
    // tokens_ is left alone, so devices that are already signed in stay signed in; the new
    // password counts from the next login.
    user["_password"] = utf8(newPassword);
    return ok(QStringLiteral("Password changed successfully"));
}

} // namespace fake
