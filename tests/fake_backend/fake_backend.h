#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace fake {

// The seeded student of data/users.json.
inline constexpr char studentEmail[] = "student@marvessa.test";
inline constexpr char studentPassword[] = "student123";
// A seeded student who follows a live class of each provider (Zoom, Jitsi, BigBlueButton).
inline constexpr char liveClassStudentEmail[] = "yacine@marvessa.test";
inline constexpr char liveClassStudentPassword[] = "student123";
// A seeded account whose e-mail address was never verified.
inline constexpr char unverifiedEmail[] = "unverified@marvessa.test";

// The test CA of the build and the certificate and key it signed for 127.0.0.1 and localhost (PEM).
// Clients trust the CA per request (QSslConfiguration::addCaCertificates); nothing else trusts it.
QString testCaCertificatePath();
QString testServerCertificatePath();
QString testServerKeyPath();

// Pages the fake serves for the web views: the SSLCommerz payment page that "/make-order-ssl" names
// ends on one of these addresses below the root URL, with "?tran_id=" and the order's tracking id.
inline constexpr char sslSuccessPath[] = "/sslcommerz/success";
inline constexpr char sslFailPath[] = "/sslcommerz/fail";
inline constexpr char sslCancelPath[] = "/sslcommerz/cancel";

struct FormField {
    QString name;
    QByteArray value;
    QString fileName; // empty for a plain text field
    QString contentType;
};

struct RecordedRequest {
    QByteArray method;
    QString path;  // without the query
    QString query; // the raw query text, in the order the client sent it
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body; // empty for multipart requests: their parts are in fields
    QList<FormField> fields;

    // First value of a header, compared case-insensitively; null when the header is missing.
    QByteArray header(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const;
};

struct RouteOverride {
    // EndlessBody: status and headers, then an uncompressed body without a length that never ends
    // (until the client goes away or the server stops).
    enum class Failure { None, TruncatedBody, DroppedConnection, EndlessBody };

    QByteArray method{}; // empty: any method
    QString path{};      // the server path, e.g. "/api/get-lang" or "/uploads/"
    bool prefix = false;
    std::optional<int> status{};      // with status or body set, the seeded handler does not run
    std::optional<QByteArray> body{}; // defaults to a JSON envelope that fits the status
    std::chrono::milliseconds delay{0};
    // The answer waits until the test calls releaseHeld() (or the server stops): a request kept
    // in flight for as long as the test needs, however slowly the machine runs.
    bool held = false;
    Failure failure = Failure::None;
    // Send the answer in chunks without a Content-Length, so the client cannot know its size.
    bool chunked = false;
    // Above zero: send the body one byte at a time, this long apart, under its whole
    // Content-Length (an answer that never falls silent for long but takes minutes to end).
    std::chrono::milliseconds trickle{0};
    QList<QPair<QByteArray, QByteArray>> headers{}; // added to the answer (a "Location", say)
};

class FakeBackend {
public:
    struct Config {
        QString dataDir;                    // empty: the seeded data of the source tree
        QString language;                   // a language code: the default and every user's
        QByteArray apiKey = "test-api-key"; // expected "ApiKey" on the student's routes
        quint16 port = 0;                   // 0: any free port
        bool controlRoutes = false;         // serve "/__control/..." for out-of-process tests
        // Appends one JSON line per request, headers unredacted: tests read the tokens back.
        QString logFile;
        // With both set, serve HTTPS with these PEM files (see testServerCertificatePath()).
        QString tlsCertificate;
        QString tlsKey;
    };

    FakeBackend();
    explicit FakeBackend(Config config);
    ~FakeBackend();
    FakeBackend(const FakeBackend &) = delete;
    FakeBackend &operator=(const FakeBackend &) = delete;

    // Listens on 127.0.0.1 and returns the root URL ("http://127.0.0.1:PORT", "https://" with TLS);
    // empty on failure.
    QString start();
    void stop();

    QString rootUrl() const;
    QString apiUrl() const; // rootUrl() + "/api", the client's base URL
    QByteArray apiKey() const;
    QString lastError() const;
    // The client's settings file for this backend (VELMORA_SETTINGS): "root_url", "api_key" and
    // what the stand-ins of outside services add (their addresses and test credentials).
    QJsonObject clientSettings() const;

    QList<RecordedRequest> requests() const;
    void clearRequests();

    // Bytes of endless bodies handed to the connection since reset(): what a client read, and
    // at most the loopback's socket buffers more.
    qint64 endlessBytesSent() const;

    // The latest override that matches a request wins.
    void overrideRoute(const RouteOverride &route);
    void clearOverrides();
    // Lets every answer held until now go on (RouteOverride::held).
    void releaseHeld();

    // Back to the seeded data: reloads the files, revokes every token, clears the log and the
    // overrides.
    void reset();

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace fake
