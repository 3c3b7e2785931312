#pragma once

#include "fake_backend.h"
#include "fake_files.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <optional>
#include <string>

namespace fake {

using Json = nlohmann::ordered_json;

struct Answer {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    // Set for bodies made while they are sent; body is then empty.
    std::shared_ptr<const files::StreamedBody> stream{};
};

// The backend's data and its REST routes. Seeded from the JSON files of a data folder; keys that
// start with "_" are the fake's own bookkeeping and never leave it. Strings in the data may hold
// "{root}" (the root URL) and whole-string times relative to the moment of the answer:
// "{now-10m}" (local date-time), "{utc+2d}" (UTC date-time), "{date+1d}" (date) and
// "{unix-90m}" (Unix seconds as text), with the units s, m, h and d.
class Store {
public:
    // With a language code, that language is the site's default and every user's own.
    bool load(const QString &dataDir, const QString &languageCode, QString *error);
    void setRootUrl(const QString &rootUrl);
    void setApiKey(const QByteArray &apiKey);

    // A request below "/api"; apiPath is the path after "/api" as sent, each segment still
    // percent-encoded, so that an encoded "/" stays inside its segment.
    Answer api(const RecordedRequest &request, const QString &apiPath);
    // A file below the root URL, such as "/uploads/courses/3.png"; nothing when unknown.
    std::optional<Answer> file(const QString &path);
    // The web pages that answers name (a live class, the SSLCommerz payment); nothing when unknown.
    std::optional<Answer> page(const QString &path, const RecordedRequest &request);

private:
    enum class Access { Public, Student, StudentWithoutApiKey };
    struct Context;
    using Handler = Answer (Store::*)(Context &);
    struct Route {
        const char *method;
        const char *pattern; // "{}" stands for one path segment
        Access access;
        Handler handler;
        const char *kind = nullptr;
    };
    struct FileEntry {
        QString label;
        QByteArray uploaded; // set for files that a client sent
        std::string contentType;
    };
    static const Route routes[];
    static bool readsOnly(const Route &route);

    std::string expand(const std::string &text) const;
    // Template expansion and "_" key removal, as every answer gets it.
    Json render(const Json &value) const;
    Answer reply(int status, const Json &body) const;
    Answer ok(const QString &message, const Json &data = nullptr) const;
    Answer refuse(int status, const QString &message) const;

    // Shared by the route groups (fake_store.cpp).
    Json *userById(int id);
    Json *userByToken(const QByteArray &authorization);
    Json *itemById(int id);
    Json *attemptById(int id);
    QString issueToken(int userId);
    void registerFiles(const Json &value, const QString &label);
    // Makes the language of that code the default and every user's; false when there is none.
    bool useLanguage(const QString &code);
    bool enrolled(const Json &item, int userId) const;
    void enrol(Json &item, int userId, const Json &price, const std::string &tracking);

    // routes/site.cpp
    Answer settings(Context &c);
    Answer getLang(Context &c);
    Answer setLang(Context &c);
    Answer languages(Context &c);
    Answer countries(Context &c);
    Answer states(Context &c);
    Answer cities(Context &c);

    // routes/account.cpp
    Answer login(Context &c);
    Answer signup(Context &c);
    Answer profile(Context &c);
    Answer logout(Context &c);
    Answer updateProfile(Context &c);
    Answer deleteAccount(Context &c);
    Answer changePassword(Context &c);

    // routes/catalogue.cpp
    Json card(const Json &item) const;
    Json details(const Json &item) const;
    // The number of courses in each category, by the category id as the courses give it.
    std::map<Json, qsizetype> courseCounts() const;
    Answer catalogue(const char *kind, const std::function<bool(const Json &)> &keep, int limit = -1) const;
    Answer topCategories(Context &c);
    Answer categories(Context &c);
    Answer levels(Context &c);
    Answer listing(Context &c);
    Answer popular(Context &c);
    Answer filterCourse(Context &c);
    Answer itemDetails(Context &c);
    Answer lessonQuizDetails(Context &c);
    Answer submitReview(Context &c);

    // routes/learning.cpp
    Json studentCard(const Json &item, int userId) const;
    Answer studentList(Context &c);
    Answer comment(Context &c);

    // routes/cart.cpp
    void removeCartItems(int userId, const QSet<int> &courseIds);
    Json addressCard(const Json &address) const;
    Json *pendingOrder(int userId);
    void completeOrder(Json &order);
    Answer addToCart(Context &c);
    Answer removeFromCart(Context &c);
    Answer cartList(Context &c);
    Answer applyCoupon(Context &c);
    Answer buyNow(Context &c);
    Answer billingAddresses(Context &c);
    Answer makeOrder(Context &c);

    // routes/payments.cpp
    Answer paymentGateways(Context &c);
    Answer paytmOrder(Context &c);
    Answer makePayment(Context &c);
    Answer makeOrderSsl(Context &c);
    // The SSLCommerz payment page of a pending order and the result addresses its forms post to;
    // a valid payment posted to the success address validates the order.
    std::optional<Answer> paymentPage(const QString &path, const RecordedRequest &request);

    // routes/quizzes.cpp
    Json quizOfId(int quizId) const;
    Json attemptResult(const Json &attempt) const;
    Answer quizStart(Context &c);
    Answer quizSingleSubmit(Context &c);
    Answer quizFinalSubmit(Context &c);
    Answer quizResultPreview(Context &c);
    Answer quizResult(Context &c);

    // routes/live_classes.cpp
    // The class and the BigBlueButton meeting of that id; both null when unknown.
    std::pair<Json *, const Json *> bbbMeeting(const QString &meetingId);
    Answer bbbStartUrl(Context &c);
    // The page that joins a running meeting.
    std::optional<Answer> liveClassPage(const QString &path, const QString &query);

    // Taken shared by the catalogue's reads (Store::readsOnly), so that a long listing does not
    // hold up the short answers beside it, and whole by everything else.
    mutable std::shared_mutex mutex_;
    QString rootUrl_;
    QByteArray apiKey_;
    Json settings_;
    Json users_;
    Json items_; // courses, classes and quizzes, each with "_kind"
    Json categories_;
    Json levels_;
    Json languages_;
    QHash<QString, Json> translations_; // by language code
    Json countries_;
    Json gateways_;
    Json cart_;      // {"items": [...], "coupons": [...]}
    Json attempts_;  // quiz attempts with their answers
    Json addresses_; // saved billing addresses; "country" holds the country's id
    Json orders_;    // orders with their items, "pending" until paid
    QHash<QString, int> tokens_;
    QHash<QString, FileEntry> files_;
    int nextId_ = 1000;
};

} // namespace fake
