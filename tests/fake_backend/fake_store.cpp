#include "fake_store.h"

#include "fake_files.h"
#include "external/meetings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace fake {

struct Store::Context {
    const RecordedRequest &request;
    QStringList args;
    QUrlQuery query;
    Json *user = nullptr;
    const char *kind = nullptr; // the route's kind of item, where it has one
};

namespace {

const Json nullJson;
const char *const localTimeFormat = "yyyy-MM-dd HH:mm:ss";

const Json &get(const Json &object, const char *key)
{
    if (!object.is_object())
        return nullJson;
    const auto it = object.find(key);
    return it == object.end() ? nullJson : *it;
}

QString textOf(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    if (value.is_number())
        return QString::number(value.get<double>());
    return {};
}

std::optional<int> intOf(const Json &value)
{
    if (value.is_number_integer())
        return value.get<int>();
    bool ok = false;
    const int n = textOf(value).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

double realOf(const Json &value)
{
    if (value.is_number())
        return value.get<double>();
    return textOf(value).toDouble();
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

Json *findById(Json &list, int id)
{
    for (Json &entry : list) {
        if (intOf(get(entry, "id")) == id)
            return &entry;
    }
    return nullptr;
}

const Json *findById(const Json &list, int id)
{
    return findById(const_cast<Json &>(list), id);
}

int nextIdIn(const Json &list)
{
    int highest = 0;
    for (const Json &entry : list)
        highest = std::max(highest, intOf(get(entry, "id")).value_or(0));
    return highest + 1;
}

QString formField(const RecordedRequest &request, const char *name)
{
    for (const FormField &f : request.fields) {
        if (f.name == QLatin1String(name) && f.fileName.isEmpty())
            return QString::fromUtf8(f.value);
    }
    return {};
}

std::optional<Json> jsonBody(const RecordedRequest &request)
{
    Json body = Json::parse(request.body.toStdString(), nullptr, false);
    if (body.is_discarded() || !body.is_object())
        return std::nullopt;
    return body;
}

double effectivePrice(const Json &item)
{
    const double discount = realOf(get(item, "discount_price"));
    return discount > 0 ? discount : realOf(get(item, "price"));
}

// The backend writes money with thousands separators, which clients must cope with.
QString formatAmount(double amount)
{
    return QLocale(QLocale::English).toString(amount, 'f', 2);
}

QString randomText(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char &c : raw)
        c = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString newTracking()
{
    return QStringLiteral("TRK") + randomText(6).toUpper();
}

// Money is summed in cents so that 19.99 + 0.01 is exactly 20.
qint64 centsOf(const Json &amount)
{
    return std::llround(realOf(amount) * 100);
}

QString nowLocal()
{
    return QDateTime::currentDateTime().toString(QLatin1String(localTimeFormat));
}

QString nowUtc()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000Z"));
}

std::string fileContentType(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"png" || suffix == u"jpg" || suffix == u"jpeg" || suffix == u"gif")
        return "image/png"; // every picture is drawn as a PNG whatever its name says
    if (suffix == u"pdf")
        return "application/pdf";
    if (suffix == u"zip")
        return "application/zip";
    return "application/octet-stream";
}

// Keys that name a picture or a document; lessons name theirs in "video_url" (a video has an id there).
const char *const fileKeys[] = {"image",     "thumbnail", "avatar", "photo",
                                "userImage", "logo",      "file",   "video_url"};
const char *const labelKeys[] = {"title", "name", "fileName", "method", "userName", "topic"};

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
    return path.startsWith(u"/uploads/") ? path : QString();
}

} // namespace

// The routes of the REST API, below "/api".
const Store::Route Store::routes[] = {
    {"GET", "/settings", Access::Public, &Store::settings},
    {"POST", "/login", Access::Public, &Store::login},
    {"POST", "/signup", Access::Public, &Store::signup},
    {"GET", "/user", Access::Student, &Store::profile},
    {"GET", "/logout", Access::Student, &Store::logout},
    {"GET", "/get-lang", Access::Public, &Store::getLang},
    {"POST", "/set-lang", Access::Student, &Store::setLang},
    {"GET", "/languages", Access::Public, &Store::languages},
    {"GET", "/countries", Access::Public, &Store::countries},
    {"GET", "/states/{}", Access::Public, &Store::states},
    {"GET", "/cities/{}", Access::Public, &Store::cities},
    {"POST", "/update-profile", Access::Student, &Store::updateProfile},
    {"POST", "/account-delete", Access::Student, &Store::deleteAccount},
    {"POST", "/change-password", Access::Student, &Store::changePassword},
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
    {"GET", "/my-courses", Access::Student, &Store::studentList, "course"},
    {"GET", "/my-classes", Access::Student, &Store::studentList, "class"},
    {"GET", "/my-quizzes", Access::Student, &Store::studentList, "quiz"},
    {"GET", "/add-to-cart/{}", Access::Student, &Store::addToCart},
    {"GET", "/remove-to-cart/{}", Access::Student, &Store::removeFromCart},
    {"GET", "/cart-list", Access::Student, &Store::cartList},
    {"POST", "/apply-coupon", Access::Student, &Store::applyCoupon},
    {"POST", "/buy-now", Access::Student, &Store::buyNow},
    {"POST", "/submit-review", Access::Student, &Store::submitReview},
    {"GET", "/payment-gateways", Access::Public, &Store::paymentGateways},
    // The PayTM order request is the one student request that carries no ApiKey.
    {"POST", "/paytm-order-generate", Access::StudentWithoutApiKey, &Store::paytmOrder},
    {"POST", "/quiz-start/{}/{}", Access::Student, &Store::quizStart},
    {"POST", "/quiz-single-submit", Access::Student, &Store::quizSingleSubmit},
    {"POST", "/quiz-final-submit", Access::Student, &Store::quizFinalSubmit},
    {"POST", "/quiz-result-preview/{}", Access::Student, &Store::quizResultPreview},
    {"POST", "/quiz-result/{}/{}", Access::Student, &Store::quizResult},
    {"POST", "/comment", Access::Student, &Store::comment},
    {"GET", "/get-bbb-start-url/{}/{}", Access::Student, &Store::bbbStartUrl},
    {"GET", "/my-billing-address", Access::Student, &Store::billingAddresses},
    {"POST", "/make-order", Access::Student, &Store::makeOrder},
    {"POST", "/make-payment/{}", Access::Student, &Store::makePayment},
    {"POST", "/make-order-ssl", Access::Student, &Store::makeOrderSsl},
};

bool Store::load(const QString &dataDir, QString *error)
{
    const QDir dir(dataDir);
    const auto read = [&](const QString &name, Json &into) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1").arg(file.fileName());
            return false;
        }
        into = Json::parse(file.readAll().toStdString(), nullptr, false);
        if (into.is_discarded()) {
            *error = QStringLiteral("%1 is not valid JSON").arg(file.fileName());
            return false;
        }
        return true;
    };

    std::lock_guard lock(mutex_);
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
    if (dir.exists(QStringLiteral("billing_addresses.json")) &&
        !read(QStringLiteral("billing_addresses.json"), addresses_))
        return false;
    orders_ = Json::array();

    items_ = Json::array();
    for (auto [list, kind] : {std::pair{&courses, "course"}, {&classes, "class"}, {&quizzes, "quiz"}}) {
        for (Json item : *list) {
            item["_kind"] = kind;
            items_.push_back(std::move(item));
        }
    }
    translations_.clear();
    for (const Json &language : languages_) {
        const QString code = textOf(get(language, "code"));
        Json map;
        if (!read(QStringLiteral("lang_%1.json").arg(code), map))
            return false;
        translations_.insert(code, map);
    }

    tokens_.clear();
    files_.clear();
    for (const Json *list : {&users_, &items_, &categories_, &gateways_})
        registerFiles(*list, QString());
    return true;
}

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
        if (!path.isEmpty())
            files_.insert(path, FileEntry{own, {}, fileContentType(path)});
    }
    for (const auto &[key, child] : value.items()) {
        if (child.is_structured())
            registerFiles(child, own);
    }
}

std::optional<Answer> Store::file(const QString &path)
{
    if (files::isMissingCourseFile(path))
        return std::nullopt;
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
        entry = *it;
    }
    // Drawn outside the lock: pictures take a few milliseconds.
    Answer answer{200, entry.contentType, {}};
    QByteArray bytes = entry.uploaded;
    if (bytes.isEmpty()) {
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (entry.contentType == "image/png") {
            const bool square =
                path.startsWith(u"/uploads/users/") || path.startsWith(u"/uploads/categories/");
            const bool logo = path.startsWith(u"/uploads/payment/");
            const QSize size = square ? QSize(256, 256) : logo ? QSize(240, 96) : QSize(640, 360);
            bytes = files::picturePng(entry.label, size, qHash(path));
        } else if (suffix == u"pdf") {
            bytes = files::documentPdf(entry.label);
        } else if (suffix == u"zip") {
            bytes = files::courseArchive(entry.label);
        } else {
            bytes = entry.label.toUtf8() + "\n";
        }
    }
    answer.body = bytes.toStdString();
    return answer;
}

std::string Store::expand(const std::string &text) const
{
    if (text.find('{') == std::string::npos)
        return text;
    static const QRegularExpression timeForm(
        QStringLiteral(R"(^\{(now|utc|date|unix)(?:([+-]\d+)([smhd]))?\}$)"));
    QString value = QString::fromStdString(text);
    const QRegularExpressionMatch m = timeForm.match(value);
    if (m.hasMatch()) {
        const QString unit = m.captured(3);
        const qint64 scale = unit == u"m" ? 60 : unit == u"h" ? 3600 : unit == u"d" ? 86400 : 1;
        const qint64 offset = m.captured(2).toLongLong() * scale;
        const QString form = m.captured(1);
        if (form == u"utc")
            return utf8(QDateTime::currentDateTimeUtc().addSecs(offset).toString(
                QStringLiteral("yyyy-MM-ddTHH:mm:ss.000000Z")));
        const QDateTime local = QDateTime::currentDateTime().addSecs(offset);
        if (form == u"date")
            return utf8(local.toString(QStringLiteral("yyyy-MM-dd")));
        if (form == u"unix")
            return std::to_string(local.toSecsSinceEpoch());
        return utf8(local.toString(QLatin1String(localTimeFormat)));
    }
    value.replace(QStringLiteral("{root}"), rootUrl_);
    return utf8(value);
}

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
    return Answer{status, "application/json",
                  render(body).dump(-1, ' ', false, Json::error_handler_t::replace)};
}

Answer Store::ok(const QString &message, const Json &data) const
{
    Json body{{"success", true}};
    if (!data.is_null())
        body["data"] = data;
    body["message"] = utf8(message);
    return reply(200, body);
}

Answer Store::refuse(int status, const QString &message) const
{
    return reply(status, Json{{"success", false}, {"message", utf8(message)}});
}

Answer Store::api(const RecordedRequest &request, const QString &apiPath)
{
    std::lock_guard lock(mutex_);
    QStringList segments;
    for (const QString &segment : apiPath.split(u'/'))
        segments << QUrl::fromPercentEncoding(segment.toUtf8());
    bool pathKnown = false;
    for (const Route &route : routes) {
        const QStringList pattern = QString::fromLatin1(route.pattern).split(u'/');
        if (pattern.size() != segments.size())
            continue;
        QStringList args;
        bool match = true;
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
        Context context{request, args, QUrlQuery(request.query), nullptr, route.kind};
        if (route.access != Access::Public) {
            if (route.access == Access::Student && request.header("ApiKey") != apiKey_)
                return refuse(401, QStringLiteral("Invalid API key."));
            context.user = userByToken(request.header("Authorization"));
            if (!context.user)
                return refuse(401, QStringLiteral("Unauthenticated."));
        }
        return (this->*route.handler)(context);
    }
    return pathKnown ? refuse(405, QStringLiteral("Method not allowed."))
                     : refuse(404, QStringLiteral("Not found."));
}

Json *Store::userById(int id)
{
    Json *user = findById(users_, id);
    return user && !get(*user, "_deleted").is_boolean() ? user : nullptr;
}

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

QString Store::issueToken(int userId)
{
    const QString token = randomText(30);
    tokens_.insert(token, userId);
    return token;
}

bool Store::enrolled(const Json &item, int userId) const
{
    const Json &enrolls = get(item, "enrolls");
    return std::any_of(enrolls.begin(), enrolls.end(),
                       [&](const Json &e) { return intOf(get(e, "user_id")) == userId; });
}

void Store::enrol(Json &item, int userId, const Json &price, const std::string &tracking)
{
    int enrollId = 0;
    for (const Json &other : items_)
        enrollId = std::max(enrollId, nextIdIn(get(other, "enrolls")));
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

void Store::removeCartItems(int userId, const QSet<int> &courseIds)
{
    Json &cartItems = cart_["items"];
    cartItems.erase(std::remove_if(cartItems.begin(), cartItems.end(),
                                   [&](const Json &i) {
                                       return intOf(get(i, "user_id")) == userId &&
                                              courseIds.contains(intOf(get(i, "course_id")).value_or(0));
                                   }),
                    cartItems.end());
}

Json Store::card(const Json &item) const
{
    const Json *teacher = findById(users_, intOf(get(item, "user_id")).value_or(0));
    return Json{{"id", get(item, "id")},
                {"title", get(item, "title")},
                {"image", get(item, "image")},
                {"thumbnail", get(item, "thumbnail")},
                {"price", get(item, "price")},
                {"discount_price", get(item, "discount_price")},
                {"assigned_instructor", teacher ? get(*teacher, "name") : nullJson},
                {"purchase_price", effectivePrice(item)},
                {"quiz_id", get(item, "quiz_id")}};
}

// The card of an item on the student's own lists; each kind has its own keys.
Json Store::studentCard(const Json &item, int userId) const
{
    Json paid = 0;
    for (const Json &e : get(item, "enrolls")) {
        if (intOf(get(e, "user_id")) == userId)
            paid = get(e, "purchase_price");
    }
    const Json base = card(item);
    const std::string kind = get(item, "_kind").get<std::string>();
    Json out{{"id", base["id"]}};
    if (kind == "quiz")
        out["quiz_id"] = base["quiz_id"];
    for (const char *key : {"title", "image", "thumbnail", "price", "discount_price"})
        out[key] = base[key];
    out["purchase_price"] = paid;
    out["assigned_instructor"] = base["assigned_instructor"];
    if (kind == "course") {
        const Json *user = findById(users_, userId);
        const Json &progress =
            user ? get(get(*user, "_progress"), textOf(base["id"]).toStdString().c_str()) : nullJson;
        out["totalCompletePercentage"] = progress.is_number_integer() ? progress : Json(0);
    }
    return out;
}

Json Store::quizOfId(int quizId) const
{
    for (const Json &item : items_) {
        const Json &quiz = get(item, "quiz");
        if (quiz.is_object() && intOf(get(quiz, "id")) == quizId)
            return quiz;
    }
    return nullJson;
}

Json Store::details(const Json &item) const
{
    Json out = item;
    const Json *teacher = findById(users_, intOf(get(item, "user_id")).value_or(0));
    out["instructors"] = teacher ? *teacher : nullJson;
    const Json &reviews = get(item, "reviews");
    double stars = 0;
    for (const Json &r : reviews)
        stars += realOf(get(r, "star"));
    const double average = reviews.empty() ? 0 : std::round(stars / double(reviews.size()) * 10) / 10;
    out["reveiw"] = utf8(QString::number(average));
    if (out.contains("comments") && out["comments"].is_array()) {
        for (Json &comment : out["comments"]) {
            const Json *author = findById(users_, intOf(get(comment, "user_id")).value_or(0));
            comment["user"] = author ? *author : nullJson;
        }
    }
    out["total_enrolled"] = get(item, "enrolls").size();
    out["enrollCount"] = get(item, "enrolls").size();
    if (out.contains("lessons") && out["lessons"].is_array()) {
        for (Json &lesson : out["lessons"]) {
            const std::optional<int> quizId = intOf(get(lesson, "quiz_id"));
            if (intOf(get(lesson, "is_quiz")) == 1 && quizId)
                lesson["quiz"] = Json::array({quizOfId(*quizId)});
        }
    }
    return out;
}

Answer Store::catalogue(const char *kind, const std::function<bool(const Json &)> &keep, int limit) const
{
    // Each card beside its enrolment count, counted once: a large catalogue stays quick to rank.
    std::vector<std::pair<std::size_t, Json>> cards;
    for (const Json &item : items_) {
        if (get(item, "_kind") == kind && keep(item))
            cards.emplace_back(get(item, "enrolls").size(), card(item));
    }
    if (limit >= 0 && int(cards.size()) > limit) {
        // Popular lists: the most enrolled first.
        std::stable_sort(cards.begin(), cards.end(),
                         [](const auto &a, const auto &b) { return a.first > b.first; });
        cards.erase(cards.begin() + limit, cards.end());
    }
    Json list = Json::array();
    for (auto &entry : cards)
        list.push_back(std::move(entry.second));
    return ok(QStringLiteral("Getting data"), list);
}

Answer Store::studentList(Context &c)
{
    const char *kind = c.kind;
    const int userId = intOf(get(*c.user, "id")).value_or(0);
    Json list = Json::array();
    for (const Json &item : items_) {
        if (get(item, "_kind") == kind && enrolled(item, userId))
            list.push_back(studentCard(item, userId));
    }
    return ok(QStringLiteral("Getting data"), list);
}

Answer Store::itemDetails(Context &c)
{
    const Json *item = itemById(c.args[0].toInt());
    if (!item || (c.kind && get(*item, "_kind") != c.kind))
        return refuse(404, QStringLiteral("Not found."));
    return ok(QStringLiteral("Getting details"), details(*item));
}

// ---- site, sign-in and profile ----

Answer Store::settings(Context &)
{
    return reply(200, settings_);
}

Answer Store::login(Context &c)
{
    const std::optional<Json> body = jsonBody(c.request);
    if (!body)
        return refuse(400, QStringLiteral("The request body must be a JSON object."));
    const QString email = textOf(get(*body, "email")).trimmed();
    const QString password = textOf(get(*body, "password"));
    for (Json &user : users_) {
        if (get(user, "_deleted").is_boolean() ||
            textOf(get(user, "email")).compare(email, Qt::CaseInsensitive) != 0 ||
            textOf(get(user, "_password")) != password)
            continue;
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
    if (password.size() < 8)
        errors["password"] = Json::array({"The password must be at least 8 characters."});
    else if (textOf(get(*body, "password_confirmation")) != password)
        errors["password"] = Json::array({"The password confirmation does not match."});
    if (!errors.empty())
        return reply(
            422, Json{{"success", false}, {"message", "The given data was invalid."}, {"errors", errors}});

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
    return ok(QStringLiteral("Successfully registered"),
              Json{{"id", id}, {"name", utf8(name)}, {"email", utf8(email)}});
}

Answer Store::profile(Context &c)
{
    return ok(QStringLiteral("Getting user info"), *c.user);
}

Answer Store::logout(Context &c)
{
    tokens_.remove(QString::fromLatin1(c.request.header("Authorization").mid(7)));
    return ok(QStringLiteral("Successfully logged out"));
}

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

Answer Store::setLang(Context &c)
{
    const std::optional<Json> body = jsonBody(c.request);
    const QString code = body ? textOf(get(*body, "lang")) : QString();
    for (const Json &language : languages_) {
        if (textOf(get(language, "code")) != code)
            continue;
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

Answer Store::updateProfile(Context &c)
{
    const QString name = formField(c.request, "name");
    const QString email = formField(c.request, "email").trimmed();
    if (name.trimmed().isEmpty() || email.isEmpty())
        return refuse(422, QStringLiteral("The name and email fields are required."));
    Json &user = *c.user;
    const int id = intOf(get(user, "id")).value_or(0);
    for (const Json &other : users_) {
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
        user[key] = value.isEmpty() || value == u"null" ? Json() : Json(utf8(value));
    }
    for (const FormField &part : c.request.fields) {
        if (part.name != u"image" || part.fileName.isEmpty())
            continue;
        // The client's file name only lends its extension, and only a plain one.
        QString suffix = QFileInfo(part.fileName).suffix().toLower();
        if (!QRegularExpression(QStringLiteral("^[a-z0-9]{1,5}$")).match(suffix).hasMatch())
            suffix = QStringLiteral("bin");
        const QString path = QStringLiteral("/uploads/users/%1-%2.%3").arg(id).arg(nextId_++).arg(suffix);
        files_.insert(path,
                      FileEntry{textOf(get(user, "name")), part.value,
                                part.contentType.isEmpty() ? fileContentType(path) : utf8(part.contentType)});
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
    user["_deleted"] = true;
    for (auto it = tokens_.begin(); it != tokens_.end();)
        it = *it == id ? tokens_.erase(it) : std::next(it);
    Json &cartItems = cart_["items"];
    cartItems.erase(std::remove_if(cartItems.begin(), cartItems.end(),
                                   [&](const Json &i) { return intOf(get(i, "user_id")) == id; }),
                    cartItems.end());
    return ok(QStringLiteral("Account deleted successfully"));
}

Answer Store::changePassword(Context &c)
{
    Json &user = *c.user;
    const QString newPassword = formField(c.request, "new_password");
    if (formField(c.request, "old_password") != textOf(get(user, "_password")))
        return refuse(422, QStringLiteral("The old password is incorrect."));
    if (newPassword.size() < 8)
        return refuse(422, QStringLiteral("The new password must be at least 8 characters."));
    if (formField(c.request, "confirm_password") != newPassword)
        return refuse(422, QStringLiteral("The password confirmation does not match."));
    user["_password"] = utf8(newPassword);
    return ok(QStringLiteral("Password changed successfully"));
}

// ---- catalogue ----

qsizetype Store::courseCount(const Json &categoryId) const
{
    return std::count_if(items_.begin(), items_.end(), [&](const Json &item) {
        return get(item, "_kind") == "course" && get(item, "category_id") == categoryId;
    });
}

Answer Store::topCategories(Context &)
{
    Json list = Json::array();
    for (const Json &category : categories_) {
        const auto count = courseCount(get(category, "id"));
        list.push_back(Json{{"id", get(category, "id")},
                            {"name", get(category, "name")},
                            {"image", get(category, "image")},
                            {"course_count", count}});
    }
    return ok(QStringLiteral("Getting categories"), list);
}

Answer Store::categories(Context &)
{
    Json list = Json::array();
    for (const Json &category : categories_) {
        const auto count = courseCount(get(category, "id"));
        list.push_back(
            Json{{"id", get(category, "id")}, {"name", get(category, "name")}, {"courseCount", count}});
    }
    return ok(QStringLiteral("Getting categories"), list);
}

Answer Store::levels(Context &)
{
    Json list = Json::array();
    for (const Json &level : levels_) {
        const auto count = std::count_if(items_.begin(), items_.end(), [&](const Json &item) {
            return get(get(item, "course_level"), "id") == get(level, "id");
        });
        list.push_back(
            Json{{"id", get(level, "id")}, {"title", get(level, "title")}, {"courseCount", count}});
    }
    return ok(QStringLiteral("Getting levels"), list);
}

// "?category=" narrows the list to one category.
Answer Store::listing(Context &c)
{
    const QString category = c.query.queryItemValue(QStringLiteral("category"));
    return catalogue(c.kind, [&](const Json &item) {
        return category.isEmpty() || intOf(get(item, "category_id")) == category.toInt();
    });
}

Answer Store::popular(Context &c)
{
    return catalogue(
        c.kind, [](const Json &) { return true; }, 6);
}

// 0 or an empty value leaves a criterion open; the price is "free" or "paid" in any case.
Answer Store::filterCourse(Context &c)
{
    const auto number = [&](const char *key) { return c.query.queryItemValue(QLatin1String(key)).toInt(); };
    const int category = number("category");
    const int level = number("level");
    const int language = number("language");
    const QString price = c.query.queryItemValue(QStringLiteral("price")).toLower();
    return catalogue("course", [&](const Json &item) {
        if (category && intOf(get(item, "category_id")) != category)
            return false;
        if (level && intOf(get(get(item, "course_level"), "id")) != level)
            return false;
        if (language && intOf(get(item, "lang_id")) != language)
            return false;
        if (price == u"free")
            return realOf(get(item, "price")) == 0;
        if (price == u"paid")
            return realOf(get(item, "price")) > 0;
        return true;
    });
}

// Looked up by the quiz's own id, as a lesson names it.
Answer Store::lessonQuizDetails(Context &c)
{
    const int quizId = c.args[0].toInt();
    for (const Json &item : items_) {
        if (get(item, "_kind") == "quiz" && intOf(get(get(item, "quiz"), "id")) == quizId)
            return ok(QStringLiteral("Getting details"), details(item));
    }
    return refuse(404, QStringLiteral("Not found."));
}

// ---- the student's lists, cart and purchases ----

Answer Store::addToCart(Context &c)
{
    const int userId = intOf(get(*c.user, "id")).value_or(0);
    const Json *item = itemById(c.args[0].toInt());
    if (!item)
        return refuse(404, QStringLiteral("Course not found."));
    if (enrolled(*item, userId))
        return refuse(400, QStringLiteral("You have already purchased this course."));
    Json &items = cart_["items"];
    Json tracking;
    for (const Json &entry : items) {
        if (intOf(get(entry, "user_id")) != userId)
            continue;
        if (get(entry, "course_id") == get(*item, "id"))
            return refuse(400, QStringLiteral("Course already added in your cart."));
        tracking = get(entry, "tracking");
    }
    if (tracking.is_null())
        tracking = utf8(newTracking());
    items.push_back(Json{{"id", nextIdIn(items)},
                         {"user_id", userId},
                         {"course_id", get(*item, "id")},
                         {"tracking", tracking},
                         {"price", effectivePrice(*item)}});
    return ok(QStringLiteral("Course added to your cart."));
}

Answer Store::removeFromCart(Context &c)
{
    const int userId = intOf(get(*c.user, "id")).value_or(0);
    Json &items = cart_["items"];
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (intOf(get(*it, "id")) == c.args[0].toInt() && intOf(get(*it, "user_id")) == userId) {
            items.erase(it);
            return ok(QStringLiteral("Removed from cart"));
        }
    }
    return refuse(404, QStringLiteral("Cart item not found."));
}

Answer Store::cartList(Context &c)
{
    const int userId = intOf(get(*c.user, "id")).value_or(0);
    Json list = Json::array();
    for (const Json &entry : cart_["items"]) {
        if (intOf(get(entry, "user_id")) == userId)
            list.push_back(entry);
    }
    return ok(QStringLiteral("Getting cart list"), list);
}

// A code that does not apply is an ordinary answer with "success" false, as the cart expects.
Answer Store::applyCoupon(Context &c)
{
    const std::optional<Json> body = jsonBody(c.request);
    if (!body)
        return refuse(400, QStringLiteral("The request body must be a JSON object."));
    const QString code = textOf(get(*body, "code"));
    const double total = textOf(get(*body, "total")).remove(u',').toDouble();
    for (const Json &coupon : cart_["coupons"]) {
        if (textOf(get(coupon, "code")) != code)
            continue;
        if (total < realOf(get(coupon, "min_total")))
            return reply(200, Json{{"success", false}, {"message", "The total is too low for this coupon."}});
        const double discount =
            std::min(total, get(coupon, "percent").is_number() ? total * realOf(get(coupon, "percent")) / 100
                                                               : realOf(get(coupon, "amount")));
        return reply(200, Json{{"success", true},
                               {"total", utf8(formatAmount(total - discount))},
                               {"discount", utf8(formatAmount(discount))},
                               {"message", "Coupon applied successfully."}});
    }
    return reply(200, Json{{"success", false}, {"message", "Invalid coupon code."}});
}

Answer Store::buyNow(Context &c)
{
    const std::optional<Json> body = jsonBody(c.request);
    const std::optional<int> id = body ? intOf(get(*body, "id")) : std::nullopt;
    Json *item = id ? itemById(*id) : nullptr;
    if (!item)
        return refuse(404, QStringLiteral("Course not found."));
    const int userId = intOf(get(*c.user, "id")).value_or(0);
    if (realOf(get(*item, "price")) != 0)
        return refuse(400, QStringLiteral("This course is not free."));
    if (enrolled(*item, userId))
        return refuse(400, QStringLiteral("You are already enrolled."));
    enrol(*item, userId, 0, utf8(newTracking()));
    removeCartItems(userId, {*id});
    return ok(QStringLiteral("Successfully enrolled"));
}

Answer Store::submitReview(Context &c)
{
    Json *item = itemById(formField(c.request, "course_id").toInt());
    if (!item)
        return refuse(404, QStringLiteral("Course not found."));
    bool numeric = false;
    const double rating = formField(c.request, "rating").toDouble(&numeric);
    const QString review = formField(c.request, "review");
    if (!numeric || rating <= 0 || rating > 5)
        return refuse(422, QStringLiteral("The rating must be between 1 and 5."));
    if (review.trimmed().isEmpty())
        return refuse(422, QStringLiteral("The review field is required."));
    const Json &user = *c.user;
    Json &reviews = (*item)["reviews"];
    if (!reviews.is_array())
        reviews = Json::array();
    reviews.push_back(Json{{"id", nextIdIn(reviews) + 100 * intOf(get(*item, "id")).value_or(0)},
                           {"star", rating},
                           {"comment", utf8(review)},
                           {"created_at", utf8(nowUtc())},
                           {"userId", get(user, "id")},
                           {"userName", get(user, "name")},
                           {"userImage", get(user, "image")}});
    return ok(QStringLiteral("Review submitted successfully"));
}

Answer Store::paymentGateways(Context &)
{
    return ok(QStringLiteral("Getting payment gateways"), gateways_);
}

Answer Store::paytmOrder(Context &c)
{
    for (const char *key : {"user_id", "amount", "currency", "order_id"}) {
        if (formField(c.request, key).isEmpty())
            return refuse(422, QStringLiteral("The %1 field is required.").arg(QLatin1String(key)));
    }
    const Json paytm{
        {"head",
         {{"responseTimestamp", std::to_string(QDateTime::currentMSecsSinceEpoch())},
          {"version", "v1"},
          {"signature", utf8(randomText(24))}}},
        {"body",
         {{"resultInfo", {{"resultStatus", "S"}, {"resultCode", "0000"}, {"resultMsg", "Success"}}},
          {"txnToken", utf8(randomText(24))},
          {"isPromoCodeValid", false},
          {"authenticated", false}}}};
    return reply(200, Json{{"success", true}, {"paytm", paytm}, {"message", "Transaction token created"}});
}

// ---- quizzes ----

Answer Store::quizStart(Context &c)
{
    const int userId = intOf(get(*c.user, "id")).value_or(0);
    const Json *item = itemById(c.args[0].toInt());
    const Json quiz = quizOfId(c.args[1].toInt());
    if (!item || quiz.is_null())
        return refuse(404, QStringLiteral("Quiz not found."));
    if (!enrolled(*item, userId))
        return refuse(403, QStringLiteral("You are not enrolled in this course."));
    const Json attempt{{"id", nextIdIn(attempts_)},
                       {"user_id", userId},
                       {"course_id", get(*item, "id")},
                       {"quiz_id", get(quiz, "id")},
                       {"quiz_type", get(*item, "_kind") == "quiz" ? 1 : 2},
                       {"start_at", utf8(nowLocal())},
                       {"end_at", nullptr},
                       {"duration", get(quiz, "question_time")},
                       {"_answers", Json::object()}};
    attempts_.push_back(attempt);
    return ok(QStringLiteral("Quiz started"), attempt);
}

Answer Store::quizSingleSubmit(Context &c)
{
    const std::optional<Json> body = jsonBody(c.request);
    Json *attempt = body ? attemptById(intOf(get(*body, "quiz_test_id")).value_or(0)) : nullptr;
    if (!attempt || get(*attempt, "user_id") != get(*c.user, "id"))
        return refuse(404, QStringLiteral("Quiz test not found."));
    if (!get(*attempt, "end_at").is_null())
        return refuse(422, QStringLiteral("The quiz was submitted already."));
    const QString assignId = textOf(get(*body, "assign_id"));
    (*attempt)["_answers"][utf8(assignId)] = Json{{"type", get(*body, "type")}, {"ans", get(*body, "ans")}};
    // The verdict of a multiple-choice answer, as quizzes that show results per answer get it.
    Json verdict = nullptr;
    const Json quiz = quizOfId(intOf(get(*attempt, "quiz_id")).value_or(0));
    for (const Json &assign : get(quiz, "assign")) {
        const Json &question = get(assign, "question_bank");
        if (textOf(get(assign, "id")) != assignId || get(question, "type") != "M")
            continue;
        QSet<int> expected, chosen;
        for (const Json &option : get(question, "question_mu")) {
            if (intOf(get(option, "status")) == 1)
                expected.insert(intOf(get(option, "id")).value_or(0));
        }
        for (const Json &id : get(*body, "ans"))
            chosen.insert(intOf(id).value_or(-1));
        verdict = Json{{"is_correct", chosen == expected}};
    }
    return ok(QStringLiteral("Answer submitted"), verdict);
}

Answer Store::quizFinalSubmit(Context &c)
{
    const std::optional<Json> body = jsonBody(c.request);
    Json *attempt = body ? attemptById(intOf(get(*body, "quiz_test_id")).value_or(0)) : nullptr;
    if (!attempt || get(*attempt, "user_id") != get(*c.user, "id"))
        return refuse(404, QStringLiteral("Quiz test not found."));
    (*attempt)["end_at"] = utf8(nowLocal());
    (*attempt)["_types"] = get(*body, "type");
    return ok(QStringLiteral("Quiz submitted successfully"));
}

// Multiple-choice answers are marked at once; written answers await the teacher and score nothing.
Json Store::attemptResult(const Json &attempt) const
{
    const Json quiz = quizOfId(intOf(get(attempt, "quiz_id")).value_or(0));
    const Json &answers = get(attempt, "_answers");
    Json questions = Json::array();
    double score = 0, totalScore = 0;
    int answered = 0, correct = 0, wrong = 0;
    bool awaitsTeacher = false;
    for (const Json &assign : get(quiz, "assign")) {
        const Json &question = get(assign, "question_bank");
        const Json &answer = get(answers, utf8(textOf(get(assign, "id"))).c_str());
        const bool submitted = !answer.is_null();
        const bool multipleChoice = get(question, "type") == "M";
        bool right = false;
        Json options = nullptr;
        if (multipleChoice) {
            options = Json::array();
            QSet<int> expected, chosen;
            for (const Json &option : get(question, "question_mu")) {
                const bool isRight = intOf(get(option, "status")) == 1;
                if (isRight)
                    expected.insert(intOf(get(option, "id")).value_or(0));
                options.push_back(Json{{"title", get(option, "title")}, {"right", isRight}});
            }
            for (const Json &id : get(answer, "ans"))
                chosen.insert(intOf(id).value_or(-1));
            right = submitted && chosen == expected;
        }
        totalScore += realOf(get(question, "marks"));
        answered += submitted;
        awaitsTeacher = awaitsTeacher || (submitted && !multipleChoice);
        if (right) {
            score += realOf(get(question, "marks"));
            ++correct;
        } else if (submitted && multipleChoice) {
            ++wrong;
        }
        questions.push_back(Json{{"qus", get(question, "question")},
                                 {"type", get(question, "type")},
                                 {"isSubmit", submitted},
                                 // Unanswered questions are marked wrong; written answers await the teacher.
                                 {"isWrong", multipleChoice ? Json(!right) : submitted ? nullJson : Json(true)},
                                 {"answer", multipleChoice ? nullJson : get(answer, "ans")},
                                 {"option", options}});
    }
    const QDateTime start =
        QDateTime::fromString(QString::fromStdString(expand(textOf(get(attempt, "start_at")).toStdString())),
                              QLatin1String(localTimeFormat));
    const QString endText = QString::fromStdString(expand(textOf(get(attempt, "end_at")).toStdString()));
    const QDateTime end = endText.isEmpty() ? QDateTime::currentDateTime()
                                            : QDateTime::fromString(endText, QLatin1String(localTimeFormat));
    const double passMark = realOf(get(quiz, "percentage"));
    const bool pass = totalScore > 0 && score * 100 / totalScore >= passMark;
    Json out = attempt;
    out["created_at"] = get(attempt, "start_at");
    out["pass"] = pass ? 1 : 0;
    out["duration"] = utf8(QString::number(start.secsTo(end) / 60.0, 'f', 2));
    // An attempt with a written answer stays unpublished until the teacher marks it; "_publish"
    // in the seeded data holds any other attempt back as well.
    const Json &held = get(attempt, "_publish");
    const int publish = awaitsTeacher || (held.is_number() && held == 0) ? 0 : 1;
    out["publish"] = publish;
    out["questions"] = questions;
    out["result"] = Json::array(
        {Json{{"quiz_test_id", get(attempt, "id")},
              {"totalQus", questions.size()},
              {"date", utf8(QLocale(QLocale::English).toString(start.date(), QStringLiteral("dd MMM yyyy")))},
              {"totalAns", answered},
              {"totalCorrect", correct},
              {"totalWrong", wrong},
              {"score", int(score)},
              {"totalScore", int(totalScore)},
              {"passMark", passMark},
              {"mark", score},
              {"publish", publish},
              {"status", publish == 0 ? "Pending" : pass ? "Passed" : "Failed"},
              {"text_color", pass ? "success_color" : "danger_color"}}});
    return out;
}

Answer Store::quizResultPreview(Context &c)
{
    const Json *attempt = attemptById(c.args[0].toInt());
    if (!attempt || get(*attempt, "user_id") != get(*c.user, "id"))
        return refuse(404, QStringLiteral("Quiz test not found."));
    Json result = attemptResult(*attempt);
    result.erase("result");
    return ok(QStringLiteral("Getting quiz result"), result);
}

Answer Store::quizResult(Context &c)
{
    Json list = Json::array();
    for (const Json &attempt : attempts_) {
        if (get(attempt, "user_id") == get(*c.user, "id") &&
            intOf(get(attempt, "course_id")) == c.args[0].toInt() &&
            intOf(get(attempt, "quiz_id")) == c.args[1].toInt()) {
            Json result = attemptResult(attempt);
            result.erase("questions");
            result.erase("created_at");
            list.push_back(result);
        }
    }
    return ok(QStringLiteral("Getting quiz results"), list);
}

// ---- questions, live classes, orders and payments ----

// Courses and quizzes share the route; only enrolled students ask questions.
Answer Store::comment(Context &c)
{
    Json *item = itemById(formField(c.request, "course_id").toInt());
    if (!item)
        return refuse(404, QStringLiteral("Course not found."));
    const QString text = formField(c.request, "comment");
    if (text.trimmed().isEmpty())
        return refuse(422, QStringLiteral("The comment field is required."));
    const Json &user = *c.user;
    if (!enrolled(*item, intOf(get(user, "id")).value_or(0)))
        return refuse(403, QStringLiteral("You are not enrolled in this course."));
    Json &comments = (*item)["comments"];
    if (!comments.is_array())
        comments = Json::array();
    comments.push_back(Json{{"user_id", get(user, "id")},
                            {"course_id", get(*item, "id")},
                            {"instructor_id", get(*item, "user_id")},
                            {"status", 1},
                            {"comment", utf8(text)},
                            {"submittedDate", "just now"},
                            {"commentDate", "just now"}});
    return ok(QStringLiteral("Comment submitted successfully"));
}

std::pair<Json *, const Json *> Store::bbbMeeting(const QString &meetingId)
{
    for (Json &item : items_) {
        for (const Json &meeting : get(get(item, "class"), "bbb_meetings")) {
            if (textOf(get(meeting, "meeting_id")) == meetingId)
                return {&item, &meeting};
        }
    }
    return {nullptr, nullptr};
}

// A meeting runs from its start for its duration; only then is there a page to join.
Answer Store::bbbStartUrl(Context &c)
{
    const auto [item, meeting] = bbbMeeting(c.args[0]);
    if (!meeting)
        return refuse(404, QStringLiteral("Meeting not found."));
    if (!enrolled(*item, intOf(get(*c.user, "id")).value_or(0)))
        return refuse(403, QStringLiteral("You are not enrolled in this class."));
    // A meeting the conference server cannot create.
    if (get(*meeting, "_start_fails") == true)
        return refuse(500, QStringLiteral("The meeting server did not answer."));
    const qint64 start =
        QString::fromStdString(expand(textOf(get(*meeting, "datetime")).toStdString())).toLongLong();
    const qint64 end = start + qint64(realOf(get(*meeting, "duration")) * 60);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const char *status = now < start ? "not_started" : now >= end ? "ended" : "running";
    Json url = nullptr;
    if (now >= start && now < end)
        url = utf8(QStringLiteral("{root}/bbb/join/%1?name=%2")
                       .arg(QString::fromLatin1(QUrl::toPercentEncoding(c.args[0])),
                            QString::fromLatin1(QUrl::toPercentEncoding(c.args[1]))));
    return reply(200,
                 Json{{"success", true}, {"status", status}, {"url", url}, {"message", "Getting meeting"}});
}

// The client decodes exactly these keys, in this order, with the country as an object.
Json Store::addressCard(const Json &address) const
{
    Json out = Json::object();
    for (const char *key :
         {"id", "tracking_id", "user_id", "first_name", "last_name", "company_name", "country", "address1",
          "address2", "city", "zip_code", "phone", "email", "details", "payment_method"}) {
        if (std::string_view(key) != "country") {
            out[key] = get(address, key);
            continue;
        }
        const Json *country = findById(countries_, intOf(get(address, "country")).value_or(0));
        Json card = nullptr;
        if (country) {
            card = Json::object();
            for (const char *field :
                 {"id", "name", "iso3", "iso2", "phonecode", "currency", "capital", "active_status"})
                card[field] = get(*country, field);
        }
        out[key] = card;
    }
    return out;
}

Answer Store::billingAddresses(Context &c)
{
    Json list = Json::array();
    for (const Json &address : addresses_) {
        if (get(address, "user_id") == get(*c.user, "id"))
            list.push_back(addressCard(address));
    }
    return ok(QStringLiteral("Getting billing addresses"), list);
}

Json *Store::pendingOrder(int userId)
{
    for (auto it = orders_.rbegin(); it != orders_.rend(); ++it) {
        if (intOf(get(*it, "user_id")) == userId && get(*it, "status") == "pending")
            return &*it;
    }
    return nullptr;
}

void Store::completeOrder(Json &order)
{
    const int userId = intOf(get(order, "user_id")).value_or(0);
    const std::string tracking = textOf(get(order, "tracking")).toStdString();
    QSet<int> bought;
    for (const Json &line : get(order, "items")) {
        const int id = intOf(get(line, "course_id")).value_or(0);
        bought.insert(id);
        if (Json *item = itemById(id); item && !enrolled(*item, userId))
            enrol(*item, userId, get(line, "price"), tracking);
    }
    removeCartItems(userId, bought);
    order["status"] = "paid";
}

// An order covers the whole cart. A free one enrols at once; a paid one waits for "/make-payment/".
Answer Store::makeOrder(Context &c)
{
    const int userId = intOf(get(*c.user, "id")).value_or(0);
    Json items = Json::array();
    qint64 cents = 0;
    std::string tracking;
    for (const Json &entry : cart_["items"]) {
        if (intOf(get(entry, "user_id")) != userId)
            continue;
        if (tracking.empty())
            tracking = textOf(get(entry, "tracking")).toStdString();
        items.push_back(Json{{"course_id", get(entry, "course_id")}, {"price", get(entry, "price")}});
        cents += centsOf(get(entry, "price"));
    }
    if (items.empty())
        return refuse(400, QStringLiteral("Your cart is empty."));

    const QString billing = formField(c.request, "billing_address");
    Json billingId;
    if (billing == u"previous") {
        const Json *address = findById(addresses_, formField(c.request, "old_billing").toInt());
        if (!address || intOf(get(*address, "user_id")) != userId)
            return refuse(422, QStringLiteral("The selected billing address is invalid."));
        billingId = get(*address, "id");
    } else if (billing == u"new") {
        for (const char *key : {"first_name", "last_name", "address1", "phone", "email"}) {
            if (formField(c.request, key).trimmed().isEmpty())
                return refuse(422, QStringLiteral("The %1 field is required.").arg(QLatin1String(key)));
        }
        const int countryId = formField(c.request, "country").toInt();
        if (!findById(countries_, countryId))
            return refuse(422, QStringLiteral("The country field is required."));
        Json city = nullptr;
        for (const Json &country : countries_) {
            for (const Json &state : get(country, "states")) {
                if (const Json *found = findById(get(state, "cities"), formField(c.request, "city").toInt()))
                    city = get(*found, "name");
            }
        }
        const QString addressTracking = formField(c.request, "tracking_id");
        billingId = nextIdIn(addresses_);
        addresses_.push_back(
            Json{{"id", billingId},
                 {"tracking_id", addressTracking.isEmpty() ? tracking : utf8(addressTracking)},
                 {"user_id", userId},
                 {"first_name", utf8(formField(c.request, "first_name"))},
                 {"last_name", utf8(formField(c.request, "last_name"))},
                 {"company_name", nullptr},
                 {"country", countryId},
                 {"address1", utf8(formField(c.request, "address1"))},
                 {"address2", nullptr},
                 {"city", city},
                 {"zip_code", nullptr},
                 {"phone", utf8(formField(c.request, "phone"))},
                 {"email", utf8(formField(c.request, "email"))},
                 {"details", nullptr},
                 {"payment_method", nullptr},
                 {"_state", formField(c.request, "state").toInt()}});
    } else {
        return refuse(422, QStringLiteral("The billing address must be \"new\" or \"previous\"."));
    }

    // A new order replaces one that was never paid.
    if (Json *previous = pendingOrder(userId))
        (*previous)["status"] = "abandoned";
    orders_.push_back(Json{{"id", nextIdIn(orders_)},
                           {"user_id", userId},
                           {"tracking", tracking},
                           {"billing_id", billingId},
                           {"cents", cents},
                           {"items", items},
                           {"status", "pending"}});
    if (cents == 0) {
        completeOrder(orders_.back());
        return reply(200, Json{{"success", true}, {"type", "Free"}, {"message", "Successfully enrolled"}});
    }
    return reply(200, Json{{"success", true},
                           {"type", "Paid"},
                           {"message", "Order placed successfully, please complete the payment"}});
}

// The report pays the student's latest unpaid order; the wallet pays from the student's balance.
Answer Store::makePayment(Context &c)
{
    const QString method = c.args[0];
    const bool known = std::any_of(gateways_.begin(), gateways_.end(), [&](const Json &gateway) {
        return textOf(get(gateway, "method")).compare(method, Qt::CaseInsensitive) == 0;
    });
    if (!known)
        return refuse(422, QStringLiteral("Invalid payment method."));
    const auto response = std::find_if(c.request.fields.begin(), c.request.fields.end(),
                                       [](const FormField &f) { return f.name == u"response"; });
    if (response == c.request.fields.end())
        return refuse(422, QStringLiteral("The response field is required."));
    Json &user = *c.user;
    Json *order = pendingOrder(intOf(get(user, "id")).value_or(0));
    if (!order)
        return refuse(400, QStringLiteral("There is no order to pay."));
    if (method.compare(u"Wallet", Qt::CaseInsensitive) == 0) {
        const qint64 balance = centsOf(get(user, "balance"));
        if (balance < get(*order, "cents").get<qint64>())
            return refuse(400, QStringLiteral("Insufficient balance in your wallet."));
        user["balance"] = double(balance - get(*order, "cents").get<qint64>()) / 100;
    }
    (*order)["method"] = utf8(method);
    (*order)["response"] = response->value.toStdString();
    completeOrder(*order);
    return ok(QStringLiteral("Payment completed successfully"));
}

Answer Store::makeOrderSsl(Context &c)
{
    const std::optional<Json> body = jsonBody(c.request);
    if (!body)
        return refuse(400, QStringLiteral("The request body must be a JSON object."));
    if (textOf(get(*body, "tracking_id")).isEmpty())
        return refuse(422, QStringLiteral("The tracking id field is required."));
    const Json *order = pendingOrder(intOf(get(*c.user, "id")).value_or(0));
    if (!order)
        return refuse(400, QStringLiteral("There is no order to pay."));
    const QString tracking = textOf(get(*order, "tracking"));
    return reply(200, Json{{"success", true},
                           {"data", utf8(QStringLiteral("{root}/sslcommerz/pay/") +
                                         QString::fromLatin1(QUrl::toPercentEncoding(tracking)))},
                           {"message", "Payment page created"}});
}

std::optional<Answer> Store::page(const QString &path, const QString &query)
{
    const auto html = [](const QString &title, const QString &body) {
        return Answer{
            200, "text/html; charset=utf-8",
            utf8(QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                                "</head><body><h1>%1</h1>%2</body></html>")
                     .arg(title.toHtmlEscaped(), body))};
    };
    std::lock_guard lock(mutex_);
    const QString bbbJoin = QStringLiteral("/bbb/join/");
    if (path.startsWith(bbbJoin)) {
        const auto [item, meeting] = bbbMeeting(path.mid(bbbJoin.size()));
        if (!meeting)
            return std::nullopt;
        const QUrlQuery arguments(query);
        const QString name = arguments.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
        return Answer{200, "text/html; charset=utf-8",
                      utf8(meetingPageHtml(textOf(get(*meeting, "topic")),
                                           QStringLiteral("<p id=\"details\">Joined as %1</p>").arg(name.toHtmlEscaped()),
                                           arguments.queryItemValue(QStringLiteral("frame"), QUrl::FullyDecoded)))};
    }
    const QString sslPay = QStringLiteral("/sslcommerz/pay/");
    if (path.startsWith(sslPay)) {
        const QString tracking = path.mid(sslPay.size());
        const auto order = std::find_if(orders_.begin(), orders_.end(), [&](const Json &o) {
            return textOf(get(o, "tracking")) == tracking && get(o, "status") == "pending";
        });
        if (order == orders_.end())
            return std::nullopt;
        const QString transaction = QString::fromLatin1(QUrl::toPercentEncoding(tracking));
        QString links;
        for (const auto &[target, label] : {std::pair{sslSuccessPath, "Pay now"},
                                            {sslFailPath, "Decline the payment"},
                                            {sslCancelPath, "Cancel"}})
            links += QStringLiteral("<p><a id=\"%1\" href=\"%2%3?tran_id=%4\">%5</a></p>")
                         .arg(QString::fromLatin1(target).section(u'/', -1), rootUrl_, QLatin1String(target),
                              transaction, QLatin1String(label));
        return html(QStringLiteral("SSLCommerz payment"),
                    QStringLiteral("<p>Order %1: %2</p>%3")
                        .arg(tracking.toHtmlEscaped(),
                             formatAmount(get(*order, "cents").get<qint64>() / 100.0), links));
    }
    for (const auto &[target, title] : {std::pair{sslSuccessPath, "Payment successful"},
                                        {sslFailPath, "Payment failed"},
                                        {sslCancelPath, "Payment cancelled"}}) {
        if (path == QLatin1String(target))
            return html(QLatin1String(title), QString());
    }
    return std::nullopt;
}

} // namespace fake
