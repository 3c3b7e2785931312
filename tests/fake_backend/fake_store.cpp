/*
 * Keeps the seeded JSON in memory and answers API calls, uploads and web pages from it. load()
 * fills the store and must succeed before anything is served; api() then matches a request against
 * the route table, checks key and token, and runs the handler under the lock. Answers built by
 * reply() go through render(), which fills in placeholders and drops private keys, so the stored
 * data stays in its seeded form. mutex_ guards the shared state: the public entry points take it,
 * and the helpers they call rely on it being held.
 */
#include "fake_store.h"

#include "fake_files.h"
#include "store_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <utility>

namespace fake {

namespace {

// Keys that name a picture or a document; lessons name theirs in "video_url" (a video has an id there).
const char *const fileKeys[] = {"image",     "thumbnail", "avatar", "photo",
                                "userImage", "logo",      "file",   "video_url"};
// The order is the priority: an object with both "title" and "name" is labelled by its title.
const char *const labelKeys[] = {"title", "name", "fileName", "method", "userName", "topic"};

// Returns the first usable text among the label keys. Only the type is tested, so an empty string
// still counts as a label; a value that is neither a string nor an object holding one is skipped.
QString labelOf(const Json &object, const QString &fallback)
{
    for (const char *key : labelKeys) {
        const Json &value = get(object, key);
        if (value.is_string())
            return textOf(value);
        if (value.is_object()) { // a class title holds one text per language
            for (const auto &[language, title] : value.items()) {
                if (title.is_string())
                    return textOf(title);
            }
        }
    }
    return fallback;
}

// "{root}/uploads/x.png" and "uploads/x.pdf" both name "/uploads/x...".
QString uploadPath(const QString &reference)
{
    QString path = reference;
    if (path.startsWith(u"{root}"))
        path = path.mid(6);
    if (!path.startsWith(u'/'))
        path.prepend(u'/');
    // A video id such as "abc123" has become "/abc123" by now and is turned into an empty path,
    // which registerFiles() skips.
    return path.startsWith(u"/uploads/") ? path : QString();
}

} // namespace

// The routes of the REST API, below "/api", by the file under routes/ that handles them.
const Store::Route Store::routes[] = {
    // site.cpp
    {"GET", "/settings", Access::Public, &Store::settings},
    {"GET", "/get-lang", Access::Public, &Store::getLang},
    {"POST", "/set-lang", Access::Student, &Store::setLang},
    {"GET", "/languages", Access::Public, &Store::languages},
    {"GET", "/countries", Access::Public, &Store::countries},
    {"GET", "/states/{}", Access::Public, &Store::states},
    {"GET", "/cities/{}", Access::Public, &Store::cities},
    // account.cpp
    {"POST", "/login", Access::Public, &Store::login},
    {"POST", "/signup", Access::Public, &Store::signup},
    {"GET", "/user", Access::Student, &Store::profile},
    {"GET", "/logout", Access::Student, &Store::logout},
    {"POST", "/update-profile", Access::Student, &Store::updateProfile},
    {"POST", "/account-delete", Access::Student, &Store::deleteAccount},
    {"POST", "/change-password", Access::Student, &Store::changePassword},
    // catalogue.cpp
    {"GET", "/top-categories", Access::Public, &Store::topCategories},
    {"GET", "/categories", Access::Public, &Store::categories},
    {"GET", "/levels", Access::Public, &Store::levels},
    {"GET", "/get-all-courses", Access::Public, &Store::listing, "course"},
    {"GET", "/get-popular-courses", Access::Public, &Store::popular, "course"},
    {"GET", "/get-all-classes", Access::Public, &Store::listing, "class"},
    {"GET", "/get-popular-classes", Access::Public, &Store::popular, "class"},
    {"GET", "/get-all-quizzes", Access::Public, &Store::listing, "quiz"},
    {"GET", "/filter-course", Access::Public, &Store::filterCourse},
    // The cart asks "/get-course-details/" for classes and quizzes too, so it answers every kind.
    {"GET", "/get-course-details/{}", Access::Public, &Store::itemDetails},
    {"GET", "/get-class-details/{}", Access::Public, &Store::itemDetails, "class"},
    {"GET", "/get-quiz-details/{}", Access::Public, &Store::itemDetails, "quiz"},
    {"GET", "/get-lesson-quiz-details/{}", Access::Public, &Store::lessonQuizDetails},
    {"POST", "/submit-review", Access::Student, &Store::submitReview},
    // learning.cpp
    {"GET", "/my-courses", Access::Student, &Store::studentList, "course"},
    {"GET", "/my-classes", Access::Student, &Store::studentList, "class"},
    {"GET", "/my-quizzes", Access::Student, &Store::studentList, "quiz"},
    {"POST", "/comment", Access::Student, &Store::comment},
    // cart.cpp
    {"GET", "/add-to-cart/{}", Access::Student, &Store::addToCart},
    {"GET", "/remove-to-cart/{}", Access::Student, &Store::removeFromCart},
    {"GET", "/cart-list", Access::Student, &Store::cartList},
    {"POST", "/apply-coupon", Access::Student, &Store::applyCoupon},
    {"POST", "/buy-now", Access::Student, &Store::buyNow},
    {"GET", "/my-billing-address", Access::Student, &Store::billingAddresses},
    {"POST", "/make-order", Access::Student, &Store::makeOrder},
    // payments.cpp
    {"GET", "/payment-gateways", Access::Public, &Store::paymentGateways},
    // The PayTM order request is the one student request that carries no ApiKey.
    {"POST", "/paytm-order-generate", Access::StudentWithoutApiKey, &Store::paytmOrder},
    {"POST", "/make-payment/{}", Access::Student, &Store::makePayment},
    {"POST", "/make-order-ssl", Access::Student, &Store::makeOrderSsl},
    // quizzes.cpp
    {"POST", "/quiz-start/{}/{}", Access::Student, &Store::quizStart},
    {"POST", "/quiz-single-submit", Access::Student, &Store::quizSingleSubmit},
    {"POST", "/quiz-final-submit", Access::Student, &Store::quizFinalSubmit},
    {"POST", "/quiz-result-preview/{}", Access::Student, &Store::quizResultPreview},
    {"POST", "/quiz-result/{}/{}", Access::Student, &Store::quizResult},
    // live_classes.cpp
    {"GET", "/get-bbb-start-url/{}/{}", Access::Student, &Store::bbbStartUrl},
};

// Replaces the whole state with the files of a folder, while the root URL and the API key stay as
// set. A failure sets the error and returns at once with part of the members already replaced, so
// the store should not serve until a later load succeeds.
bool Store::load(const QString &dataDir, const QString &languageCode, QString *error)
{
    const QDir dir(dataDir);
    const auto read = [&](const QString &name, Json &into) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1").arg(file.fileName());
            return false;
        }
        // With exceptions turned off, a syntax error yields a discarded value, which is tested
        // next, instead of a throw.
        into = Json::parse(file.readAll().toStdString(), nullptr, false);
        if (into.is_discarded()) {
            *error = QStringLiteral("%1 is not valid JSON").arg(file.fileName());
            return false;
        }
        return true;
    };

    // Held until the end, so that no request sees a mix of old and new data.
    std::lock_guard lock(mutex_);
    // Only needed until they are merged into items_ below.
    Json courses, classes, quizzes;
    const std::pair<const char *, Json *> seeds[] = {
        {"settings.json", &settings_},   {"users.json", &users_},
        {"courses.json", &courses},      {"classes.json", &classes},
        {"quizzes.json", &quizzes},      {"categories.json", &categories_},
        {"levels.json", &levels_},       {"languages.json", &languages_},
        {"countries.json", &countries_}, {"payment_gateways.json", &gateways_},
        {"cart.json", &cart_},           {"attempts.json", &attempts_},
    };
    for (const auto &[name, into] : seeds) {
        if (!read(QLatin1String(name), *into))
            return false;
    }
    // Data folders made before saved addresses existed still load.
    addresses_ = Json::array();
    // A missing file is accepted, but one that exists and cannot be read or parsed fails the load.
    if (dir.exists(QStringLiteral("billing_addresses.json")) &&
        !read(QStringLiteral("billing_addresses.json"), addresses_))
        return false;
    orders_ = Json::array();

    items_ = Json::array();
    for (auto [list, kind] : {std::pair{&courses, "course"}, {&classes, "class"}, {&quizzes, "quiz"}}) {
        // Each item is copied and tagged with its kind; the leading underscore keeps the tag out
        // of replies. Since itemById() searches the merged list by id alone, ids must be unique
        // across courses, classes and quizzes.
        for (Json item : *list) {
            item["_kind"] = kind;
            items_.push_back(std::move(item));
        }
    }
    // Needs languages_ and users_, so it comes after the seeds are read. An empty code keeps the
    // language each user was seeded with.
    if (!languageCode.isEmpty() && !useLanguage(languageCode)) {
        *error = QStringLiteral("no language \"%1\" in %2")
                     .arg(languageCode, dir.filePath(QStringLiteral("languages.json")));
        return false;
    }
    translations_.clear();
    // Each listed language needs its own file: code "en" requires lang_en.json, and the load fails
    // without it.
    for (const Json &language : languages_) {
        const QString code = textOf(get(language, "code"));
        Json map;
        if (!read(QStringLiteral("lang_%1.json").arg(code), map))
            return false;
        translations_.insert(code, map);
    }

    // Logins from before the reload end here: their tokens no longer resolve and give 401.
    // Uploaded bytes go with files_.
    tokens_.clear();
    files_.clear();
    // A path named more than once keeps the label of its last mention, because a later insert
    // replaces the earlier one.
    for (const Json *list : {&users_, &items_, &categories_, &gateways_})
        registerFiles(*list, QString());
    return true;
}

// Makes one language the default and gives it to all users. It takes no lock itself, since load()
// calls it with the mutex held and locking again would deadlock. An unknown code returns false
// after the old default mark has been removed.
bool Store::useLanguage(const QString &code)
{
    const Json *chosen = nullptr;
    // The loop does not stop at the match, because the entries after it must lose their old mark
    // too. Adding a key changes the entry but does not move the array, so the pointer stays valid.
    for (Json &entry : languages_) {
        entry.erase("_default");
        if (textOf(get(entry, "code")) == code) {
            entry["_default"] = true;
            chosen = &entry;
        }
    }
    if (!chosen)
        return false;
    for (Json &user : users_) {
        user["language_id"] = utf8(textOf(get(*chosen, "id")));
        user["language_code"] = utf8(code);
        user["language_name"] = get(*chosen, "name");
        user["language_rtl"] = get(*chosen, "rtl");
    }
    return true;
}

// Placeholders are expanded when a reply is rendered, so a new root URL takes effect without
// reloading the data.
void Store::setRootUrl(const QString &rootUrl)
{
    std::lock_guard lock(mutex_);
    rootUrl_ = rootUrl;
}

void Store::setApiKey(const QByteArray &apiKey)
{
    std::lock_guard lock(mutex_);
    apiKey_ = apiKey;
}

// Every picture and document that the data names becomes a file the fake can serve.
void Store::registerFiles(const Json &value, const QString &label)
{
    // The label is passed down through arrays and objects, so a lesson file without a name of its
    // own is labelled after the course around it.
    if (value.is_array()) {
        for (const Json &element : value)
            registerFiles(element, label);
        return;
    }
    if (!value.is_object())
        return;
    const QString own = labelOf(value, label);
    for (const char *key : fileKeys) {
        const QString path = uploadPath(textOf(get(value, key)));
        // The uploaded bytes are left empty, which tells file() to make the content on request.
        if (!path.isEmpty())
            files_.insert(path, FileEntry{own, {}, fileContentType(path)});
    }
    for (const auto &[key, child] : value.items()) {
        // Strings and numbers hold no further references, so only arrays and objects are followed.
        if (child.is_structured())
            registerFiles(child, own);
    }
}

// Finds the bytes for an upload path, or nothing when the path is unknown. Name markers are
// checked before the registered files, so a "-missing." path yields nothing even when the data
// names it.
std::optional<Answer> Store::file(const QString &path)
{
    if (files::isMissingUpload(path))
        return std::nullopt;
    // A picture the data names but whose bytes no decoder reads.
    if (files::isBrokenUpload(path))
        return Answer{200, fileContentType(path), "not a picture\n"};
    // These names need no entry in the data. The body stays empty and the stream takes its place.
    if (auto stream = files::generatedCourseFile(path)) {
        Answer answer{200, fileContentType(path), {}};
        answer.stream = std::move(stream);
        return answer;
    }
    FileEntry entry;
    {
        std::lock_guard lock(mutex_);
        const auto it = files_.constFind(path);
        if (it == files_.constEnd())
            return std::nullopt;
        // Copied, because a reload could clear files_ once the lock is released.
        entry = *it;
    }
    // Drawn outside the lock: pictures take a few milliseconds.
    Answer answer{200, entry.contentType, {}};
    // Bytes that were uploaded win over generated ones; empty means the file is only named by the
    // data.
    QByteArray bytes = entry.uploaded;
    if (bytes.isEmpty()) {
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (entry.contentType == "image/png") {
            const bool square =
                path.startsWith(u"/uploads/users/") || path.startsWith(u"/uploads/categories/");
            const bool logo = path.startsWith(u"/uploads/payment/");
            // Avatars and categories are square and payment logos wide and low; other pictures are
            // 16:9.
            const QSize size = square ? QSize(256, 256) : logo ? QSize(240, 96) : QSize(640, 360);
            // The path, not the label, seeds the colour, so two pictures with the same label can
            // still be told apart.
            bytes = files::picturePng(entry.label, size, qHash(path));
        } else if (suffix == u"pdf") {
            bytes = files::documentPdf(entry.label);
        } else if (suffix == u"zip") {
            bytes = files::courseArchive(entry.label);
        } else {
            // Other types get the label as a line of text, whatever their content type says.
            bytes = entry.label.toUtf8() + "\n";
        }
    }
    answer.body = bytes.toStdString();
    return answer;
}

// Fills in the placeholders of one string. A time form must be the whole string, while "{root}"
// may stand anywhere in it. Times are worked out at each call, so seeded dates stay relative to
// the moment of the reply. Reads rootUrl_, so the caller holds the lock.
std::string Store::expand(const std::string &text) const
{
    // Without a brace there is nothing to replace, which spares plain strings the conversion and
    // the pattern match.
    if (text.find('{') == std::string::npos)
        return text;
    static const QRegularExpression timeForm(
        QStringLiteral(R"(^\{(now|utc|date|unix)(?:([+-]\d+)([smhd]))?\}$)"));
    QString value = QString::fromStdString(text);
    const QRegularExpressionMatch m = timeForm.match(value);
    if (m.hasMatch()) {
        const QString unit = m.captured(3);
        // "{now-90m}" gives -90 * 60 = -5400 seconds and "{date+1d}" 86400, which is tomorrow's
        // date. Without an offset both captures are empty, so the offset is 0.
        const qint64 scale = unit == u"m" ? 60 : unit == u"h" ? 3600 : unit == u"d" ? 86400 : 1;
        const qint64 offset = m.captured(2).toLongLong() * scale;
        const QString form = m.captured(1);
        if (form == u"utc")
            return utf8(QDateTime::currentDateTimeUtc().addSecs(offset).toString(
                QStringLiteral("yyyy-MM-ddTHH:mm:ss.000000Z")));
        const QDateTime local = QDateTime::currentDateTime().addSecs(offset);
        if (form == u"date")
            return utf8(local.toString(QStringLiteral("yyyy-MM-dd")));
        // Still a string in the JSON reply, not a number.
        if (form == u"unix")
            return std::to_string(local.toSecsSinceEpoch());
        return utf8(local.toString(QLatin1String(localTimeFormat)));
    }
    // Braces that match no known form are left as they are.
    value.replace(QStringLiteral("{root}"), rootUrl_);
    return utf8(value);
}

// Returns an expanded copy and leaves the stored value alone. Keys with a leading underscore, such
// as "_kind", "_default" and "_deleted", are dropped at any depth, so handlers can pass stored
// objects on without removing them first.
Json Store::render(const Json &value) const
{
    if (value.is_string())
        return expand(value.get<std::string>());
    if (value.is_array()) {
        Json out = Json::array();
        for (const Json &element : value)
            out.push_back(render(element));
        return out;
    }
    if (value.is_object()) {
        Json out = Json::object();
        for (const auto &[key, child] : value.items()) {
            if (!key.starts_with('_'))
                out[key] = render(child);
        }
        return out;
    }
    return value;
}

Answer Store::reply(int status, const Json &body) const
{
    // The replace handler turns invalid UTF-8 into replacement characters; the default one would
    // throw, and text sent by a client can end up in a reply.
    return Answer{status, "application/json",
                  render(body).dump(-1, ' ', false, Json::error_handler_t::replace)};
}

Answer Store::ok(const QString &message, const Json &data) const
{
    Json body{{"success", true}};
    // Null data leaves the key out altogether instead of sending "data": null.
    if (!data.is_null())
        body["data"] = data;
    body["message"] = utf8(message);
    return reply(200, body);
}

Answer Store::refuse(int status, const QString &message) const
{
    return reply(status, Json{{"success", false}, {"message", utf8(message)}});
}

// Names the handlers that may run side by side under a shared lock. Add one only if it changes
// nothing in the store, since a write there would race with other readers. A handler left out
// still works, but runs alone.
bool Store::readsOnly(const Route &route)
{
    return route.handler == &Store::listing || route.handler == &Store::popular ||
           route.handler == &Store::topCategories || route.handler == &Store::categories ||
           route.handler == &Store::levels;
}

// Runs the handler of the first route that fits both path and method. The lock is held until the
// return, by which time the reply has been turned into text and no longer refers to the store.
Answer Store::api(const RecordedRequest &request, const QString &apiPath)
{
    // Both locks start open because the choice depends on the route. At most one is taken, as each
    // branch that locks also returns.
    std::unique_lock whole(mutex_, std::defer_lock);
    std::shared_lock shared(mutex_, std::defer_lock);
    QStringList segments;
    // Decoding after the split keeps an encoded slash inside its segment: "a%2Fb" is one argument,
    // "a/b".
    for (const QString &segment : apiPath.split(u'/'))
        segments << QUrl::fromPercentEncoding(segment.toUtf8());
    // Separates the two refusals at the end: POST to "/cities/5" fits a pattern but no method and
    // gives 405, an unknown path 404.
    bool pathKnown = false;
    for (const Route &route : routes) {
        const QStringList pattern = QString::fromLatin1(route.pattern).split(u'/');
        if (pattern.size() != segments.size())
            continue;
        QStringList args;
        bool match = true;
        // "/quiz-start/7/3" gives the arguments "7" and "3", in pattern order. A placeholder
        // accepts an empty segment too, so handlers must cope with an empty argument.
        for (qsizetype i = 0; i < pattern.size() && match; ++i) {
            if (pattern[i] == u"{}")
                args << segments[i];
            else
                match = pattern[i] == segments[i];
        }
        if (!match)
            continue;
        pathKnown = true;
        if (request.method != route.method)
            continue;
        // Locked before the checks below, which read the API key and the tokens. The user pointer
        // in the context leads into users_ and is valid only while the lock is held.
        if (readsOnly(route))
            shared.lock();
        else
            whole.lock();
        Context context{request, args, QUrlQuery(request.query), nullptr, route.kind};
        if (route.access != Access::Public) {
            // The key is checked before the token, so a request with both wrong is told about the
            // key. A StudentWithoutApiKey route skips only this check and still needs a valid
            // token.
            if (route.access == Access::Student && request.header("ApiKey") != apiKey_)
                return refuse(401, QStringLiteral("Invalid API key."));
            context.user = userByToken(request.header("Authorization"));
            if (!context.user)
                return refuse(401, QStringLiteral("Unauthenticated."));
        }
        return (this->*route.handler)(context);
    }
    // No route took a lock on this path, and building a reply goes through expand(), which can
    // read the root URL.
    whole.lock();
    return pathKnown ? refuse(405, QStringLiteral("Method not allowed."))
                     : refuse(404, QStringLiteral("Not found."));
}

Json *Store::userById(int id)
{
    Json *user = findById(users_, id);
    // A deleted account keeps its record but is no longer found, which also makes its remaining
    // tokens useless. The test is on the type, so a boolean of either value hides the user.
    return user && !get(*user, "_deleted").is_boolean() ? user : nullptr;
}

// Turns an Authorization header into the user it belongs to. The scheme is matched with exact case
// and one space, seven characters in all; null means the request is not logged in.
Json *Store::userByToken(const QByteArray &authorization)
{
    if (!authorization.startsWith("Bearer "))
        return nullptr;
    const auto it = tokens_.constFind(QString::fromLatin1(authorization.mid(7)));
    return it == tokens_.constEnd() ? nullptr : userById(*it);
}

Json *Store::itemById(int id)
{
    return findById(items_, id);
}

Json *Store::attemptById(int id)
{
    return findById(attempts_, id);
}

// Earlier tokens of the same user stay valid, so several logins can exist side by side. Writes to
// tokens_, so the caller needs the exclusive lock.
QString Store::issueToken(int userId)
{
    const QString token = randomText(30);
    tokens_.insert(token, userId);
    return token;
}

bool Store::enrolled(const Json &item, int userId) const
{
    const Json &enrolls = get(item, "enrolls");
    // A null list iterates as empty, so an item nobody has joined gives false.
    return std::any_of(enrolls.begin(), enrolls.end(),
                       [&](const Json &e) { return intOf(get(e, "user_id")) == userId; });
}

// Adds an enrolment without looking for an existing one; a caller that must not enrol twice asks
// enrolled() first. The item has to be a reference into items_, or the change is lost with the
// copy.
void Store::enrol(Json &item, int userId, const Json &price, const std::string &tracking)
{
    int enrollId = 0;
    // Takes the largest candidate over all items, because enrolment ids are shared between them:
    // candidates 4, 9 and 2 give 9.
    for (const Json &other : items_)
        enrollId = std::max(enrollId, nextIdIn(get(other, "enrolls")));
    // Appending to a missing or null list creates the array, so the first enrolment needs no
    // special case.
    item["enrolls"].push_back(Json{
        {"id", enrollId},
        {"tracking", tracking},
        {"user_id", userId},
        {"course_id", get(item, "id")},
        {"purchase_price", price},
        {"coupon", nullptr},
        {"discount_amount", 0},
        {"status", 1},
        {"reason", nullptr},
        {"created_at", utf8(nowUtc())},
        {"updated_at", utf8(nowUtc())},
        {"enrolledDate",
         utf8(QLocale(QLocale::English).toString(QDate::currentDate(), QStringLiteral("dd MMM yyyy")))}});
}

// Live class pages get the first look, and the payment pages are asked only when those have no
// answer. Both run under the lock taken here and must not take it again.
std::optional<Answer> Store::page(const QString &path, const RecordedRequest &request)
{
    std::lock_guard lock(mutex_);
    if (auto answer = liveClassPage(path, request.query))
        return answer;
    return paymentPage(path, request);
}

} // namespace fake
