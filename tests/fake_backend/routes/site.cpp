// Site settings, languages and the places that addresses name.

#include "store_helpers.h"

namespace fake {

Answer Store::settings(Context &)
{
    return reply(200, settings_);
}

// Settles on a code first and then looks for the language that has it. The default is found first
// so that a signed-in student's own code can replace it; a code that matches no language ends in
// the 404.
Answer Store::getLang(Context &c)
{
    QString code;
    for (const Json &language : languages_) {
        if (get(language, "_default").is_boolean())
            code = textOf(get(language, "code"));
    }
    // The answer follows the signed-in student's language; a guest gets the site's default.
    if (const Json *user = userByToken(c.request.header("Authorization")))
        code = textOf(get(*user, "language_code"));
    for (const Json &language : languages_) {
        if (textOf(get(language, "code")) != code)
            continue;
        return ok(QStringLiteral("Getting language"), Json{{"code", utf8(code)},
                                                           {"rtl", utf8(textOf(get(language, "rtl")))},
                                                           {"lang", translations_.value(code)}});
    }
    return refuse(404, QStringLiteral("Language not found."));
}

// Accepts only a code from the language list and copies that language's details into the user.
// getLang reads the "language_code" saved here, so the student's next request is answered in the
// new language.
Answer Store::setLang(Context &c)
{
    const std::optional<Json> body = jsonBody(c.request);
    const QString code = body ? textOf(get(*body, "lang")) : QString();
    for (const Json &language : languages_) {
        if (textOf(get(language, "code")) != code)
            continue;
        // This must be a reference: the writes below have to reach the user that c.user points to,
        // not a copy.
        Json &user = *c.user;
        user["language_id"] = utf8(textOf(get(language, "id")));
        user["language_code"] = utf8(code);
        user["language_name"] = get(language, "name");
        user["language_rtl"] = get(language, "rtl");
        return ok(QStringLiteral("Language changed successfully"));
    }
    return refuse(422, QStringLiteral("The selected language is invalid."));
}

Answer Store::languages(Context &)
{
    return ok(QStringLiteral("Getting languages"), languages_);
}

// Builds a list of ids and names only, so the nested states and cities are not sent along; states
// and cities serve those by id.
Answer Store::countries(Context &)
{
    Json list = Json::array();
    for (const Json &country : countries_)
        list.push_back(Json{{"id", get(country, "id")}, {"name", get(country, "name")}});
    return ok(QStringLiteral("Getting countries"), list);
}

// An unknown or missing parent ("/states/null") simply has no children.
Answer Store::states(Context &c)
{
    Json list = Json::array();
    if (const Json *country = findById(countries_, c.args[0].toInt())) {
        for (const Json &state : get(*country, "states"))
            list.push_back(Json{{"id", get(state, "id")}, {"name", get(state, "name")}});
    }
    return ok(QStringLiteral("Getting states"), list);
}

// The request names a state but not its country, so the states of every country are searched. An
// unknown state leaves the list empty and still succeeds.
Answer Store::cities(Context &c)
{
    Json list = Json::array();
    const int stateId = c.args[0].toInt();
    for (const Json &country : countries_) {
        if (const Json *state = findById(get(country, "states"), stateId))
            list = get(*state, "cities");
    }
    return ok(QStringLiteral("Getting cities"), list);
}

} // namespace fake
