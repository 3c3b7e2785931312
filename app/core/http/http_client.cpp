#include "core/http/http_client.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>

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
    qCWarning(lcHttp).noquote() << method << url.path(QUrl::FullyEncoded) << "not sent:" << reason;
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
    if (!m_manager)
        m_manager = new QNetworkAccessManager;
    return *m_manager;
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
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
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
    const auto announceHeaders = [&headersArrived] {
        if (const auto announce = std::exchange(headersArrived, nullptr))
            announce();
    };
    if (const QString problem = headerProblem(headers); !problem.isEmpty()) {
        announceHeaders();
        co_return notSent(method, url, problem);
    }

    QNetworkReply *networkReply = nullptr;
    if (const auto *form = std::get_if<MultipartForm>(&body)) {
        QString problem;
        std::unique_ptr<QHttpMultiPart> multiPart = multipartBody(*form, &problem);
        if (!multiPart) {
            announceHeaders();
            co_return notSent(method, url, problem);
        }
        networkReply = manager().post(request(url, headers), multiPart.get());
        multiPart.release()->setParent(networkReply);
    } else if (const auto *bytes = std::get_if<QByteArray>(&body)) {
        networkReply = manager().post(request(url, headers), *bytes);
    } else {
        networkReply = manager().get(request(url, headers));
    }
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(networkReply);
    bool redirectRefused = false;
    // Runs only while the reply is unfinished, that is while this frame waits below.
    QObject::connect(reply.get(), &QNetworkReply::redirected, reply.get(), [&](const QUrl &target) {
        if (sameOrigin(url, target)) {
            emit reply->redirectAllowed();
        } else {
            redirectRefused = true;
            reply->abort();
        }
    });

    if (headersArrived) {
        QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [&] {
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
                announceHeaders();
        });
    }

    co_await reply.get();
    announceHeaders();

    HttpReply result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.status = status.isValid() ? status.toInt() : 0;
    result.reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    if (reply->isOpen())
        result.body = reply->readAll();
    // The console line gives path and status only: the query, headers and bodies may hold tokens
    // or personal data.
    QByteArray outcome = QByteArray::number(result.status);
    if (redirectRefused) {
        result.error = QStringLiteral("redirect to another origin refused");
        outcome = "failed: redirect to another origin";
    } else if (reply->error() != QNetworkReply::NoError &&
               !(result.status != 0 && isHttpStatusError(reply->error()))) {
        result.error = reply->errorString();
        outcome = "failed: ";
        outcome += QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error());
    }
    qCInfo(lcHttp).noquote() << method << url.path(QUrl::FullyEncoded) << outcome;
    co_return result;
}
