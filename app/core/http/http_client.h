#pragma once

#include "core/http/http_headers.h"
#include "core/http/http_reply.h"
#include "core/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

#include <variant>

class QNetworkAccessManager;
class QNetworkRequest;

// Text fields and files of a multipart/form-data request, sent in this order.
struct MultipartForm {
    struct Field {
        QString name;
        QString value;
    };
    struct File {
        QString name;
        QString path;        // read when the request is sent
        QString contentType{}; // empty: guessed from the file's name
    };
    QList<Field> fields;
    QList<File> files;
};

// The application's one HTTP client. Requests run on the calling thread's event loop; none is
// retried. A request that receives nothing for transferTimeout(), or whose answer has not ended
// within answerDeadline(), ends as a lost connection, and an answer larger than largestAnswer()
// is aborted and reported as an error. Redirects are
// followed only within the request's origin, so the backend's Authorization and ApiKey headers
// never reach another host. Certificates are verified by the system's rules.
class HttpClient {
public:
    HttpClient() = default;
    ~HttpClient();
    Q_DISABLE_COPY_MOVE(HttpClient)

    // Arguments are taken by value: the coroutine outlives the caller's temporaries.
    QCoro::Task<HttpReply> get(QUrl url, HttpHeaders headers = {});
    QCoro::Task<HttpReply> post(QUrl url, HttpHeaders headers, Json body);
    QCoro::Task<HttpReply> post(QUrl url, HttpHeaders headers);
    // A body in a form of the caller's own, such as application/x-www-form-urlencoded; headers
    // should name its Content-Type.
    QCoro::Task<HttpReply> postBytes(QUrl url, HttpHeaders headers, QByteArray body);
    // Qt writes the multipart Content-Type with its boundary, so a "Content-Type" among headers
    // is dropped.
    QCoro::Task<HttpReply> postMultipart(QUrl url, HttpHeaders headers, MultipartForm form);
    // As above; headersArrived runs once, as soon as the status line and headers are in (before
    // the body), or when the request fails before any answer.
    QCoro::Task<HttpReply> postMultipart(QUrl url, HttpHeaders headers, MultipartForm form,
                                         std::function<void()> headersArrived);

    static constexpr std::chrono::milliseconds defaultTransferTimeout{30'000};
    // The whole exchange, redirects and upload included. Far above any real answer (the list of
    // all courses takes seconds on a slow line), but an answer that trickles a byte every few
    // seconds never trips the transfer time-out.
    static constexpr std::chrono::milliseconds defaultAnswerDeadline{300'000};
    // Far above any real answer: the list of all courses is 1.4 MB at 5,000 courses.
    static constexpr qint64 defaultLargestAnswer = qint64(64) << 20;
    // What Qt may hold of an answer before this client has taken it out: an answer never costs
    // more than largestAnswer() and this.
    static constexpr qint64 answerReadBuffer = qint64(1) << 20;
    static constexpr int mostRedirects = 10;
    // Larger bodies, of any status, are parsed as JSON on a worker thread before the reply is
    // handed over (HttpReply::parsed).
    static constexpr qsizetype largestBodyParsedInPlace = 256 * 1024;

    // Idleness after which a request ends as a lost connection (also on manager()'s requests).
    void setTransferTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds transferTimeout() const { return m_transferTimeout; }
    // Total time after which a request of get/post/postMultipart ends as a lost connection. The
    // raw manager()'s requests (pictures, downloads that stream to disk) have none.
    void setAnswerDeadline(std::chrono::milliseconds deadline) { m_answerDeadline = deadline; }
    std::chrono::milliseconds answerDeadline() const { return m_answerDeadline; }
    void setLargestAnswer(qint64 bytes);
    qint64 largestAnswer() const { return m_largestAnswer; }

    // Requests of get/post/postMultipart whose reply has not been handed back yet, their answer
    // possibly still being parsed.
    int requestsInFlight() const { return m_inFlight; }

    // Ends every request still running, this client's and those of manager()'s loaders, so that
    // what waits on one resumes now, while its owners still exist, and ends; from then on every
    // get/post/postMultipart fails at once. For the application's quit: a coroutine left waiting
    // on a reply that never finishes is never freed.
    void closeAll();

    // Trusts these CAs in addition to the system's for every later request (test servers).
    void addCaCertificates(const QList<QSslCertificate> &certificates);

    // The shared access manager, for loaders that need the raw API (images, downloads).
    QNetworkAccessManager &manager();
    // A request as this client sends it (headers, same-origin redirects, trusted CAs), for loaders
    // that drive the reply themselves.
    QNetworkRequest request(const QUrl &url, const HttpHeaders &headers) const;

private:
    // Nothing for GET, the bytes for POST, or a form.
    using Body = std::variant<std::monostate, QByteArray, MultipartForm>;

    QCoro::Task<HttpReply> send(QByteArray method, QUrl url, HttpHeaders headers, Body body,
                                std::function<void()> headersArrived = {});

    QPointer<QNetworkAccessManager> m_manager;
    QList<QSslCertificate> m_caCertificates;
    std::chrono::milliseconds m_transferTimeout = defaultTransferTimeout;
    std::chrono::milliseconds m_answerDeadline = defaultAnswerDeadline;
    qint64 m_largestAnswer = defaultLargestAnswer;
    int m_inFlight = 0;
    bool m_closed = false;
};

HttpClient &http();

// "a=1&b=x%2By": names and values percent-encoded (a "+" too, so it never reads as a blank).
QByteArray formUrlEncoded(const QList<QPair<QString, QString>> &fields);

// The path of url as the console shows it: the first two segments when they are route words
// ("/api/get-course-details"), every other segment as "*", never the query. Routes put their
// data (ids, meeting names, a student's name, e-mail addresses) after the route word.
QString loggedPath(const QUrl &url);

// One path segment built from data, percent-encoded so that "/", "?", "#", blanks and
// non-ASCII text stay inside the segment.
QString percentEncodedSegment(QStringView segment);
