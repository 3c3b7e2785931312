#include "core/http/http_client.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <QScopeGuard>
#include <QSslConfiguration>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <memory>

Q_LOGGING_CATEGORY(lcHttp, "velmora.http", QtInfoMsg)

namespace {

struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    const auto port = [](const QUrl &url) { return url.port(url.scheme() == u"https" ? 443 : 80); };
    return a.scheme() == b.scheme() && a.host() == b.host() && port(a) == port(b);
}

// Qt reports 4xx and 5xx answers as errors too; they are answers all the same.
bool isHttpStatusError(QNetworkReply::NetworkError error)
{
    // Qt files 400 under the protocol errors.
    return error == QNetworkReply::ProtocolInvalidOperationError ||
           (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
           (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

// Quotes a form-data name or file name the way browsers do, so that it cannot end the header.
QByteArray dispositionValue(const QString &text)
{
    QByteArray value = text.toUtf8();
    value.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + value + '"';
}

bool isContentType(const HttpHeader &header)
{
    return header.name.compare("Content-Type", Qt::CaseInsensitive) == 0;
}

// Qt sends raw headers as they are: a line break in a value (a token from an answer) would add
// headers of its own.
QString headerProblem(const HttpHeaders &headers)
{
    const auto breaksLines = [](QByteArrayView text) {
        return text.contains('\r') || text.contains('\n') || text.contains('\0');
    };
    for (const HttpHeader &header : headers) {
        if (header.name.isEmpty() || breaksLines(header.name) || breaksLines(header.value))
            return QStringLiteral("header \"%1\" is malformed").arg(QString::fromLatin1(header.name));
    }
    return {};
}

HttpReply notSent(QByteArrayView method, const QUrl &url, const QString &reason)
{
    qCWarning(lcHttp).noquote() << method << loggedPath(url) << "not sent:" << reason;
    HttpReply reply;
    reply.error = reason;
    return reply;
}

// Null, with the reason in problem, when a file cannot be read.
std::unique_ptr<QHttpMultiPart> multipartBody(const MultipartForm &form, QString *problem)
{
    auto multiPart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const MultipartForm::Field &field : form.fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QByteArray("form-data; name=" + dispositionValue(field.name)));
        part.setBody(field.value.toUtf8());
        multiPart->append(part);
    }
    static const QMimeDatabase mimeTypes;
    for (const MultipartForm::File &file : form.files) {
        auto *device = new QFile(file.path, multiPart.get());
        if (!device->open(QIODevice::ReadOnly)) {
            *problem = QStringLiteral("cannot read the file %1").arg(file.path);
            return nullptr;
        }
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentTypeHeader, file.contentType.isEmpty()
                                                               ? mimeTypes.mimeTypeForFile(file.path).name()
                                                               : file.contentType);
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QByteArray("form-data; name=" + dispositionValue(file.name) +
                                  "; filename=" + dispositionValue(QFileInfo(file.path).fileName())));
        part.setBodyDevice(device);
        multiPart->append(part);
    }
    return multiPart;
}

} // namespace

HttpHeader basicAuthorization(QStringView user, QStringView password)
{
    const QByteArray credentials = (user.toString() + u':' + password.toString()).toUtf8();
    return {"Authorization", "Basic " + credentials.toBase64()};
}

QString percentEncodedSegment(QStringView segment)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(segment.toString()));
}

QString loggedPath(const QUrl &url)
{
    constexpr qsizetype routeSegments = 2;
    const auto isRouteWord = [](QStringView segment) {
        if (segment.isEmpty() || segment.size() > 40 || segment.front() < u'a' || segment.front() > u'z')
            return false;
        return std::all_of(segment.begin(), segment.end(), [](QChar c) {
            return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_';
        });
    };
    const QString path = url.path(QUrl::FullyEncoded);
    QStringList shown;
    const QList<QStringView> segments = QStringView(path).split(u'/');
    // The path starts with "/", so the first piece is empty.
    for (qsizetype i = 1; i < segments.size(); ++i) {
        const QStringView segment = segments[i];
        if (segment.isEmpty())
            shown << QString();
        else
            shown << (i <= routeSegments && isRouteWord(segment) ? segment.toString() : QStringLiteral("*"));
    }
    return u'/' + shown.join(u'/');
}

HttpClient &http()
{
    static HttpClient client;
    // Closing TLS connections needs the application object, so the shared manager goes first.
    [[maybe_unused]] static const bool releasedBeforeTheApplication = [] {
        qAddPostRoutine([] { delete &http().manager(); });
        return true;
    }();
    return client;
}

HttpClient::~HttpClient()
{
    delete m_manager;
}

QNetworkAccessManager &HttpClient::manager()
{
    if (!m_manager) {
        m_manager = new QNetworkAccessManager;
        // Pictures and downloads on the raw manager get the same idleness limit.
        m_manager->setTransferTimeout(int(m_transferTimeout.count()));
    }
    return *m_manager;
}

void HttpClient::setTransferTimeout(std::chrono::milliseconds timeout)
{
    m_transferTimeout = timeout;
    manager().setTransferTimeout(int(timeout.count()));
}

void HttpClient::setLargestAnswer(qint64 bytes)
{
    m_largestAnswer = bytes;
}

void HttpClient::closeAll()
{
    m_closed = true;
    if (!m_manager)
        return;
    // What an aborted reply resumes may end other replies too.
    const QList<QNetworkReply *> running = m_manager->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
    for (const QPointer<QNetworkReply> &reply : QList<QPointer<QNetworkReply>>(running.begin(), running.end())) {
        if (reply)
            reply->abort();
    }
}

void HttpClient::addCaCertificates(const QList<QSslCertificate> &certificates)
{
    m_caCertificates += certificates;
    // A connection kept from before would go on under the old trust.
    manager().clearConnectionCache();
}

QNetworkRequest HttpClient::request(const QUrl &url, const HttpHeaders &headers) const
{
    QNetworkRequest request(url);
    for (const HttpHeader &header : headers)
        request.setRawHeader(header.name, header.value);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Idleness, not total time: a long download that keeps receiving goes on.
    request.setTransferTimeout(int(m_transferTimeout.count()));
    if (!m_caCertificates.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(m_caCertificates);
        request.setSslConfiguration(tls);
    }
    return request;
}

QCoro::Task<HttpReply> HttpClient::get(QUrl url, HttpHeaders headers)
{
    return send("GET", std::move(url), std::move(headers), std::monostate());
}

QCoro::Task<HttpReply> HttpClient::post(QUrl url, HttpHeaders headers, Json body)
{
    if (std::none_of(headers.cbegin(), headers.cend(), isContentType))
        headers.append(HttpHeader{"Content-Type", "application/json"});
    return send("POST", std::move(url), std::move(headers), QByteArray::fromStdString(body.dump()));
}

QCoro::Task<HttpReply> HttpClient::post(QUrl url, HttpHeaders headers)
{
    return send("POST", std::move(url), std::move(headers), QByteArray());
}

QCoro::Task<HttpReply> HttpClient::postBytes(QUrl url, HttpHeaders headers, QByteArray body)
{
    return send("POST", std::move(url), std::move(headers), std::move(body));
}

QByteArray formUrlEncoded(const QList<QPair<QString, QString>> &fields)
{
    QByteArray out;
    for (const auto &[name, value] : fields) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

QCoro::Task<HttpReply> HttpClient::postMultipart(QUrl url, HttpHeaders headers, MultipartForm form)
{
    headers.removeIf(isContentType);
    return send("POST", std::move(url), std::move(headers), std::move(form));
}

QCoro::Task<HttpReply> HttpClient::postMultipart(QUrl url, HttpHeaders headers, MultipartForm form,
                                                 std::function<void()> headersArrived)
{
    headers.removeIf(isContentType);
    return send("POST", std::move(url), std::move(headers), std::move(form), std::move(headersArrived));
}

QCoro::Task<HttpReply> HttpClient::send(QByteArray method, QUrl url, HttpHeaders headers, Body body,
                                        std::function<void()> headersArrived)
{
    ++m_inFlight;
    // Leaves the count before the caller resumes with the reply.
    const auto handedBack = qScopeGuard([this] { --m_inFlight; });
    const auto announceHeaders = [&headersArrived] {
        if (const auto announce = std::exchange(headersArrived, nullptr))
            announce();
    };
    if (const QString problem = m_closed ? QStringLiteral("the application is closing") : headerProblem(headers);
        !problem.isEmpty()) {
        announceHeaders();
        co_return notSent(method, url, problem);
    }

    // Redirects are followed here, hop by hop, rather than by Qt: its own policies end chains of
    // three or more hops with status 100 and an empty body.
    QByteArray hopMethod = method;
    QUrl hopUrl = url;
    HttpReply result;
    QByteArray outcome;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(m_answerDeadline);
    bool deadlinePassed = false;
    for (int hop = 0;; ++hop) {
        QNetworkReply *networkReply = nullptr;
        if (const auto *form = std::get_if<MultipartForm>(&body)) {
            QString problem;
            std::unique_ptr<QHttpMultiPart> multiPart = multipartBody(*form, &problem);
            if (!multiPart) {
                announceHeaders();
                co_return notSent(method, url, problem);
            }
            networkReply = manager().post(request(hopUrl, headers), multiPart.get());
            multiPart.release()->setParent(networkReply);
        } else if (const auto *bytes = std::get_if<QByteArray>(&body)) {
            networkReply = manager().post(request(hopUrl, headers), *bytes);
        } else {
            networkReply = manager().get(request(hopUrl, headers));
        }
        const std::unique_ptr<QNetworkReply, DeleteLater> reply(networkReply);

        // An answer that never ends must not take the process's memory with it. Unbounded, Qt
        // reads whatever the connection delivers between two signals (hundreds of megabytes a
        // second on a fast link); bounded, the rest waits in the connection until the body is
        // taken out here, and the cap is checked on what was taken.
        reply->setReadBufferSize(answerReadBuffer);
        QByteArray received;
        bool tooLarge = false;
        // abort() finishes the reply at once, which resumes this frame's wait below: the frame can
        // run on and end inside the call. A caller returns at once when this returns true, touching
        // none of the frame's variables after it.
        const auto capSize = [&](qint64 bytes) {
            if (bytes <= m_largestAnswer || tooLarge)
                return false;
            tooLarge = true;
            received.clear();
            reply->abort();
            return true;
        };
        // Runs only while the reply is unfinished, that is while this frame waits below.
        QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [&] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && capSize(length.toLongLong()))
                return;
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (status.isValid() && !reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid())
                announceHeaders();
        });
        QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
            if (tooLarge)
                return;
            received += reply->readAll();
            capSize(received.size());
        });
        QObject::connect(&deadline, &QTimer::timeout, reply.get(), [&deadlinePassed, hopReply = reply.get()] {
            deadlinePassed = true;
            hopReply->abort();
        });

        co_await reply.get();

        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        result.status = status.isValid() ? status.toInt() : 0;
        const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (!tooLarge && !deadlinePassed && reply->error() == QNetworkReply::NoError && !target.isEmpty()) {
            const QUrl next = hopUrl.resolved(target);
            if (!sameOrigin(url, next)) {
                // Nothing, and so neither Authorization nor ApiKey, reaches the other host.
                result = HttpReply();
                result.error = QStringLiteral("redirect to another origin refused");
                outcome = "failed: redirect to another origin";
                break;
            }
            if (hop + 1 >= mostRedirects) {
                result = HttpReply();
                result.error = QStringLiteral("too many redirects");
                outcome = "failed: too many redirects";
                break;
            }
            // As browsers do: 303, and 301 or 302 after a POST, go on as a GET without the body.
            if (result.status == 303 || (hopMethod == "POST" && (result.status == 301 || result.status == 302))) {
                hopMethod = "GET";
                body = std::monostate();
            }
            hopUrl = next;
            continue;
        }

        result.reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
        const QNetworkReply::NetworkError error = reply->error();
        if (tooLarge) {
            result = HttpReply();
            result.error = QStringLiteral("the answer is larger than %1 MB").arg(m_largestAnswer >> 20);
            outcome = "failed: answer too large";
        } else if (deadlinePassed) {
            result = HttpReply();
            result.error = QStringLiteral("connection lost: the answer did not end within %1 s")
                               .arg(m_answerDeadline.count() / 1000.0);
            outcome = "failed: answer deadline";
        } else if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
            // Only the transfer time-out cancels a reply that this client did not abort itself.
            result = HttpReply();
            result.error = QStringLiteral("connection lost: nothing received for %1 s")
                               .arg(m_transferTimeout.count() / 1000.0);
            outcome = "failed: transfer time-out";
        } else if (error != QNetworkReply::NoError && !(result.status != 0 && isHttpStatusError(error))) {
            result.error = reply->errorString();
            outcome = "failed: ";
            outcome += QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
        } else {
            if (reply->isOpen())
                received += reply->readAll();
            result.body = std::move(received);
            outcome = QByteArray::number(result.status);
        }
        break;
    }
    deadline.stop();
    announceHeaders();
    const auto looksLikeJson = [](const QByteArray &body) {
        const QByteArray start = body.left(64).trimmed();
        return start.startsWith('{') || start.startsWith('[');
    };
    if (result.body.size() > largestBodyParsedInPlace && looksLikeJson(result.body)) {
        // Parsing megabytes takes long enough to freeze the window: a worker thread does it, for
        // refusals and errors as for answers, since their message is read too.
        auto promise = std::make_shared<QPromise<std::shared_ptr<HttpReply::Parsed>>>();
        QFuture<std::shared_ptr<HttpReply::Parsed>> parsed = promise->future();
        promise->start();
        QThreadPool::globalInstance()->start([promise, body = result.body] {
            promise->addResult(std::make_shared<HttpReply::Parsed>(HttpReply::Parsed{json::parse(body)}));
            promise->finish();
        });
        result.parsed = co_await parsed;
    }
    // The console line gives the route and status only: the rest of the path, the query, headers
    // and bodies may hold tokens or personal data.
    qCInfo(lcHttp).noquote() << method << loggedPath(url) << outcome;
    co_return result;
}
