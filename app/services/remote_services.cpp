/*
 * Sends the app's backend requests through http() and reduces the replies to Results that callers
 * can test without looking at HTTP. A call builds its URL with endpoint(), picks guest or session
 * headers, awaits the reply and hands it to a decoder: some read the envelope's "data", others the
 * whole answer, and statusOnly ignores the body. Sign-in, sign-up and the payment token read the
 * JSON whatever the status, because a refusal's message is shown as a notice. Nothing is kept here
 * between calls, and the Zoom links are built from a setting alone.
 */
#include "services/remote_services.h"

#include "core/i18n/translations.h"

#include "services/endpoint.h"
#include "config/app_config.h"
#include "core/notices/bottom_notice.h"
#include "core/http/envelope.h"
#include "core/http/http_client.h"
#include "core/storage/key_value_store.h"
#include "core/storage/session_token.h"
#include "models/cart/paytm_response_model.h"

#include <QLoggingCategory>
#include <QUrl>

#include <type_traits>

using namespace Qt::StringLiterals;

// Info messages and above are on by default in this category, so the qCInfo lines below are
// written unless logging rules turn them off.
Q_LOGGING_CATEGORY(lcRemote, "velmora.remote", QtInfoMsg)

namespace {

using api::endpoint;

// The envelope's "data" of a status-200 answer; null when it has none.
Result<Json> dataOf(const HttpReply &reply)
{
    Result<Json> body = reply.json();
    if (!body)
        return body;
    return Result<Json>::ok(envelope::data(*body));
}

// For calls whose answer body is not read: the status alone decides.
Result<bool> statusOnly(const HttpReply &reply)
{
    // The order matters: without an answer there is no status to judge. A 500 becomes
    // NoResult(500), a lost connection an Error, and Ok never carries false.
    if (!reply.answered())
        return Result<bool>::error(reply.error);
    if (reply.status != 200)
        return Result<bool>::noResult(reply.status);
    return Result<bool>::ok(true);
}

// The status defaults to 200 because the callers here decode only after a status-200 answer; the
// Error then says that the request succeeded but its content did not fit.
template <class T> Result<T> decodeFailure(const Decoded<T> &decoded, int status = 200)
{
    return Result<T>::error(decoded.error().toString(), status);
}

// "data" written back as text for the model decoders that take the text of a list.
template <class F> auto decodeDataText(const HttpReply &reply, F &&decodeText)
{
    using Records = std::decay_t<decltype(*decodeText(QByteArray()))>;
    // The record type above comes from decltype alone, so decodeText is not run there. A missing
    // "data" is not stopped here: it reaches the decoder as the text "null", and the decoder
    // decides what that means.
    const Result<Json> data = dataOf(reply);
    if (!data)
        return Result<Records>::failureOf(data);
    auto decoded = decodeText(QByteArray::fromStdString(data->dump()));
    if (!decoded)
        return decodeFailure(decoded);
    return Result<Records>::ok(std::move(decoded).value());
}

// The path is taken by value so that it lives in the coroutine frame. The catalogue functions that
// only return this task add no coroutine of their own.
QCoro::Task<Result<QList<Course>>> courseList(QString path)
{
    const HttpReply reply = co_await http().get(endpoint(path), app_config::header());
    co_return reply.decodeDataList(&Course::fromJson);
}

QCoro::Task<Result<CourseMain>> details(QString path, qint64 id)
{
    const HttpReply reply = co_await http().get(endpoint(path, id), app_config::header());
    co_return reply.decodeData(&CourseMain::fromJson);
}

// A cart item and its course's details; at is where the item sits in the answer.
QCoro::Task<Result<CartList>> cartItemWithCourse(Json item, json::Path at)
{
    // Decoding comes first, so a malformed item fails before any details request is sent.
    Decoded<CartList> decoded = CartList::fromJson(item, at);
    if (!decoded)
        co_return decodeFailure(decoded);
    CartList cartItem = std::move(decoded).value();
    const Decoded<std::optional<qint64>> courseId = cartItem.courseIdForDetails(at);
    if (!courseId)
        co_return Result<CartList>::error(courseId.error().toString(), 200);
    // There are three ways on from here: an item without a course id skips the request and is
    // still Ok, a details Error fails the item, and any other outcome is stored through
    // toOptional. For course id 7, one request for "/get-course-details/7" is made.
    if (*courseId) {
        Result<CourseMain> course = co_await RemoteServices::getCourseDetails(**courseId);
        // Another status only leaves the item without details.
        if (course.isError())
            co_return Result<CartList>::failureOf(course);
        cartItem.course = std::move(course).toOptional();
    }
    co_return Result<CartList>::ok(std::move(cartItem));
}

} // namespace

KeyValueStore &RemoteServices::userToken()
{
    return KeyValueStore::defaultStore();
}

QCoro::Task<Result<Json>> RemoteServices::login(QString email, QString password)
{
    const Json request{{"email", email}, {"password", password}};
    const HttpReply reply = co_await http().post(endpoint(u"/login"_s), app_config::header(), request);
    // The body is read whatever the status, since a refused sign-in explains itself there.
    Result<Json> body = reply.jsonWhateverStatus();
    if (!body)
        co_return body;
    // The message is checked before success, so even a 200 with "success": true is an Error when
    // it has no text message.
    const std::optional<QString> message = envelope::message(*body);
    if (!message)
        co_return Result<Json>::error(u"the answer has no text \"message\""_s, reply.status);
    // Both conditions are needed: a 200 with "success": false falls through to the red notice and
    // gives NoResult(200) with the message.
    if (reply.status == 200 && envelope::successIsTrue(*body)) {
        bottom_notice::show(*message, {}, bottom_notice::green);
        co_return body;
    }
    bottom_notice::show(*message, {}, bottom_notice::redAccent);
    co_return Result<Json>::noResult(reply.status, *message);
}

QCoro::Task<Result<Json>> RemoteServices::register_(QString name, QString email, QString phone,
                                                    QString password, QString passwordConfirmation)
{
    const Json request{{"name", name},
                       {"email", email},
                       {"phone", phone},
                       {"password", password},
                       {"password_confirmation", passwordConfirmation}};
    const HttpReply reply = co_await http().post(endpoint(u"/signup"_s), app_config::header(), request);
    Result<Json> body = reply.jsonWhateverStatus();
    // This covers two cases with one return: an unreadable answer leaves as the failure it already
    // is, and a 200 leaves as Ok. Neither shows a notice, so the caller has to report them.
    if (!body || reply.status == 200)
        co_return body;
    // Every field error reaches the user, in words; never the raw JSON, which a user cannot read.
    const envelope::Refusal refusal = envelope::refusal(*body, i18n::translated(u"Something went wrong"_s));
    bottom_notice::show(refusal.title, refusal.details, bottom_notice::redAccent);
    co_return Result<Json>::noResult(reply.status, envelope::messageText(*body));
}

QCoro::Task<Result<User>> RemoteServices::getProfile()
{
    const HttpReply reply =
        co_await http().get(endpoint(u"/user"_s), api::sessionHeaders(api::Guest::EmptyToken));
    co_return reply.decodeData(&User::fromJson);
}

QCoro::Task<Result<QList<Course>>> RemoteServices::fetchallCourse()
{
    return courseList(u"/get-all-courses"_s);
}

QCoro::Task<Result<QList<Course>>> RemoteServices::fetchPopularClasses()
{
    return courseList(u"/get-popular-classes"_s);
}

QCoro::Task<Result<QList<Course>>> RemoteServices::fetchpopularCat()
{
    return courseList(u"/get-popular-courses"_s);
}

QCoro::Task<Result<QList<Course>>> RemoteServices::fetchAllClass()
{
    return courseList(u"/get-all-classes"_s);
}

QCoro::Task<Result<QList<Course>>> RemoteServices::fetchAllQuizzes()
{
    // This awaits the list, unlike its siblings that hand the task on, because the result must be
    // inspected before the caller sees it. NoResult keeps the status and message of the Error, so
    // only the kind changes.
    Result<QList<Course>> quizzes = co_await courseList(u"/get-all-quizzes"_s);
    if (quizzes.isError()) {
        qCWarning(lcRemote).noquote() << "fetchAllQuizzes failed:" << quizzes.message();
        co_return Result<QList<Course>>::noResult(quizzes.status(), quizzes.message());
    }
    co_return quizzes;
}

QCoro::Task<Result<QList<TopCategory>>> RemoteServices::fetchTopCat()
{
    const HttpReply reply = co_await http().get(endpoint(u"/top-categories"_s), app_config::header());
    co_return decodeDataText(reply, [](const QByteArray &text) { return topCategoryFromJson(text); });
}

QCoro::Task<Result<QList<Course>>> RemoteServices::filterCourse(int category, QString price)
{
    QUrl url = endpoint(u"/filter-course"_s);
    // Level and language are fixed at 0. The price is encoded because it is free text, and a "&"
    // in it would otherwise begin another parameter. Category 3 with price "free" gives
    // "category=3&level=0&language=0&price=free".
    url.setQuery(u"category="_s + QString::number(category) + u"&level=0&language=0&price="_s +
                 percentEncodedSegment(price));
    const HttpReply reply = co_await http().get(url, app_config::header());
    co_return reply.decodeDataList(&Course::fromJson);
}

QCoro::Task<Result<CourseMain>> RemoteServices::getCourseDetails(qint64 id)
{
    return details(u"/get-course-details/"_s, id);
}

QCoro::Task<Result<CourseMain>> RemoteServices::getMyCourseDetails(qint64 id)
{
    // This is the same request as in getCourseDetails, so a change of route has to be made in both
    // places.
    return details(u"/get-course-details/"_s, id);
}

QCoro::Task<Result<CourseMain>> RemoteServices::getClassDetails(qint64 id)
{
    return details(u"/get-class-details/"_s, id);
}

QCoro::Task<Result<CourseMain>> RemoteServices::getQuizDetails(qint64 id)
{
    return details(u"/get-quiz-details/"_s, id);
}

QCoro::Task<Result<CourseMain>> RemoteServices::getLessonQuizDetails(qint64 id)
{
    return details(u"/get-lesson-quiz-details/"_s, id);
}

QCoro::Task<Result<QList<MyCourseModel>>> RemoteServices::fetchMyCourse()
{
    using Courses = QList<MyCourseModel>;
    const HttpReply reply = co_await http().get(endpoint(u"/my-courses"_s), api::sessionHeaders());
    const Result<Json> data = dataOf(reply);
    if (!data)
        co_return Result<Courses>::failureOf(data);
    // Null is caught before decodeList, so that a 200 without a list reads as nothing to show,
    // with the server's message, instead of a decoding failure. An empty array goes on and gives
    // Ok with an empty list.
    if (data->is_null())
        co_return Result<Courses>::noResult(reply.status, reply.message());
    Decoded<Courses> courses = json::decodeList(*data, u"data"_s, &MyCourseModel::fromJson);
    if (!courses)
        co_return decodeFailure(courses);
    co_return Result<Courses>::ok(std::move(courses).value());
}

QCoro::Task<Result<QList<MyClassModel>>> RemoteServices::fetchAllMyClass()
{
    const HttpReply reply = co_await http().get(endpoint(u"/my-classes"_s), api::sessionHeaders());
    co_return reply.decodeDataList(&MyClassModel::fromJson);
}

QCoro::Task<Result<QList<MyQuizModel>>> RemoteServices::fetchAllMyQuizzes()
{
    const HttpReply reply =
        co_await http().get(endpoint(u"/my-quizzes"_s), api::sessionHeaders(api::Guest::EmptyToken));
    co_return reply.decodeDataList(&MyQuizModel::fromJson);
}

QCoro::Task<Result<QuizStartModel>> RemoteServices::startQuiz(qint64 courseId, qint64 quizId)
{
    const HttpReply reply =
        co_await http().post(endpoint(u"/quiz-start/"_s, courseId, quizId), api::sessionHeaders());
    co_return reply.decode(&QuizStartModel::fromJson);
}

QCoro::Task<Result<bool>> RemoteServices::singleAnswerSubmit(Json answer)
{
    const HttpReply reply =
        co_await http().post(endpoint(u"/quiz-single-submit"_s), api::sessionHeaders(), std::move(answer));
    co_return statusOnly(reply);
}

QCoro::Task<Result<bool>> RemoteServices::finalQuizSubmit(Json body)
{
    const HttpReply reply =
        co_await http().post(endpoint(u"/quiz-final-submit"_s), api::sessionHeaders(), std::move(body));
    co_return statusOnly(reply);
}

QCoro::Task<Result<QuizResultModel>> RemoteServices::questionResult(qint64 quizTestId)
{
    const HttpReply reply =
        co_await http().post(endpoint(u"/quiz-result-preview/"_s, quizTestId), api::sessionHeaders());
    co_return reply.decode(&QuizResultModel::fromJson);
}

QCoro::Task<Result<MyQuizResultsModel>> RemoteServices::getQuizResult(qint64 courseId, qint64 quizId)
{
    const HttpReply reply =
        co_await http().post(endpoint(u"/quiz-result/"_s, courseId, quizId), api::sessionHeaders());
    co_return reply.decode(&MyQuizResultsModel::fromJson);
}

QCoro::Task<Result<QList<CartList>>> RemoteServices::getCartList()
{
    using Items = QList<CartList>;
    const HttpReply reply =
        co_await http().get(endpoint(u"/cart-list"_s), api::sessionHeaders(api::Guest::EmptyToken));
    const Result<Json> body = reply.json();
    if (!body)
        co_return Result<Items>::failureOf(body);
    const Json &data = envelope::data(*body);
    Items items;
    // An empty cart is Ok and not NoResult, so callers can tell it from a failed request.
    if (!data.is_array())
        co_return Result<Items>::ok(items);
    // One item after the other, so that the details requests keep the server's order.
    for (std::size_t i = 0; i < data.size(); ++i) {
        // Each item is copied into its own coroutine together with its index path, so a decoding
        // error can name the item at fault. A cart of three items with course ids costs four
        // requests in all, one after another.
        Result<CartList> item =
            co_await cartItemWithCourse(data[i], json::indexPath(u"data"_s, qsizetype(i)));
        // The first failure ends the loop and drops the items already loaded; a partial cart is
        // never returned.
        if (!item)
            co_return Result<Items>::failureOf(item);
        items.append(std::move(item).value());
    }
    co_return Result<Items>::ok(std::move(items));
}

QCoro::Task<Result<CartList>> RemoteServices::createWithCourseDetails(Json item)
{
    // The item stands alone here, so its path is empty and decoding errors are placed relative to
    // the item itself.
    return cartItemWithCourse(std::move(item), {});
}

QCoro::Task<Result<QString>> RemoteServices::remoteCartRemove(qint64 cartItemId)
{
    const HttpReply reply =
        co_await http().get(endpoint(u"/remove-to-cart/"_s, cartItemId), api::sessionHeaders());
    const Result<Json> body = reply.json();
    if (!body)
        co_return Result<QString>::failureOf(body);
    // Callers only test whether a result came; a missing message reads "null".
    co_return Result<QString>::ok(envelope::messageJson(*body));
}

QCoro::Task<Result<Json>> RemoteServices::couponApply(QString code, double total)
{
    // The total is sent as a JSON string, not as a number.
    const Json request{{"code", code}, {"total", json::textOf(Json(total))}};
    const HttpReply reply =
        co_await http().post(endpoint(u"/apply-coupon"_s), api::sessionHeaders(), request);
    // Only the HTTP status is judged here. A coupon turned down with status 200 is still Ok, and
    // the caller must read the answer to find out.
    co_return reply.json();
}

QCoro::Task<Result<QList<PaymentListModel>>> RemoteServices::getPaymentList()
{
    const HttpReply reply = co_await http().get(endpoint(u"/payment-gateways"_s), app_config::header());
    qCInfo(lcRemote).noquote() << reply.body;
    co_return decodeDataText(reply, [](const QByteArray &text) { return paymentListModelFromJson(text); });
}

QCoro::Task<Result<QString>> RemoteServices::getPayTMTxnToken(QString amount, QString orderId, QString userId)
{
    // The token is read on each call, before the form is built, so a missing one ends the call
    // without a request.
    const std::optional<QString> token = SessionToken::read();
    if (!token)
        co_return Result<QString>::error(u"no sign-in token is stored"_s);

    // Qt writes the multipart Content-Type with its boundary; no ApiKey on this route.
    const HttpHeaders headers{{"Accept", "application/json"},
                              {"Authorization", (app_config::isBearer + *token).toUtf8()}};
    MultipartForm form;
    // An empty currency setting falls back to INR, so the field is always sent with a value.
    const QString currency = app_config::setting(u"paytm_currency");
    form.fields = {{u"user_id"_s, userId},
                   {u"amount"_s, amount},
                   {u"currency"_s, currency.isEmpty() ? u"INR"_s : currency},
                   {u"order_id"_s, orderId}};
    qCInfo(lcRemote).noquote() << "Order ID ::: " + orderId;

    const HttpReply reply =
        co_await http().postMultipart(endpoint(u"/paytm-order-generate"_s), headers, std::move(form));
    const Result<Json> body = reply.jsonWhateverStatus();
    if (!body)
        co_return Result<QString>::failureOf(body);
    if (reply.status == 200) {
        const Decoded<PayTMResponseModel> answer = PayTMResponseModel::fromJson(*body);
        if (!answer)
            co_return Result<QString>::error(answer.error().toString(), reply.status);
        // Each level of the answer is optional. With {"paytm": {"body": {}}} both pointers hold
        // but txnToken is absent, so the result is Ok with an empty text; callers must test for
        // that before they start a payment.
        QString txnToken;
        if (answer->paytm && answer->paytm->body)
            txnToken = answer->paytm->body->txnToken.value_or(QString());
        co_return Result<QString>::ok(txnToken);
    }
    // From here on the status is not 200. Without a text message there is nothing to show, so the
    // call ends as an Error and no notice appears.
    const std::optional<QString> message = envelope::message(*body);
    if (!message)
        co_return Result<QString>::error(u"the answer has no text \"message\""_s, reply.status);
    bottom_notice::show(u"Failed to create TXN Token"_s, *message, bottom_notice::redAccent);
    qCInfo(lcRemote).noquote() << reply.reasonPhrase;
    co_return Result<QString>::noResult(reply.status, *message);
}

namespace {

// The "zoom_host" setting: the Zoom service's address with its scheme ("https://zoom.us"); a bare
// host name means https. The demo and the tests point it at a local stand-in.
QUrl zoomService()
{
    // Surrounding spaces are trimmed before the scheme is looked for. The single trailing slash is
    // cut because both link builders append paths that start with one: "zoom.us/" becomes https
    // with host zoom.us and an empty path, so no double slash arises.
    const QString setting = app_config::setting(u"zoom_host").trimmed();
    QUrl service(setting.contains(u"://"_s) ? setting : u"https://"_s + setting);
    service.setPath(service.path().chopped(service.path().endsWith(u'/') ? 1 : 0));
    return service;
}

} // namespace

QString RemoteServices::getJoinMeetingUrlApp(const QString &meetingId, const QString &password)
{
    // Only the authority, which includes a port, and the path are taken from the setting; its
    // scheme is replaced by the app's own.
    const QUrl service = zoomService();
    return u"zoomus://"_s + service.authority(QUrl::FullyEncoded) + service.path(QUrl::FullyEncoded) +
           u"/join?confno="_s + percentEncodedSegment(meetingId) + u"&pwd="_s + percentEncodedSegment(password);
}

QString RemoteServices::getJoinMeetingUrlWeb(const QString &meetingId, const QString &password)
{
    // The setting's own scheme is kept here, so an http service gives an http link. The meeting id
    // is a path segment, so a "/" in it must be encoded or it would change the route.
    return zoomService().toString(QUrl::FullyEncoded) + u"/wc/"_s + percentEncodedSegment(meetingId) +
           u"/join?pwd="_s + percentEncodedSegment(password);
}
