#include "fake_backend.h"
#include "external/external_service.h"

#include "fake_store.h"

#include <QFile>
#include <QUrl>

#include <httplib.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

namespace fake {

// The first match in list order wins, whatever its case. A missing header and one with an empty
// value both give an empty array; hasHeader() tells them apart.
QByteArray RecordedRequest::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QString testCaCertificatePath()
{
    return QStringLiteral(FAKE_BACKEND_TLS_DIR "/ca.pem");
}

QString testServerCertificatePath()
{
    return QStringLiteral(FAKE_BACKEND_TLS_DIR "/server.pem");
}

QString testServerKeyPath()
{
    return QStringLiteral(FAKE_BACKEND_TLS_DIR "/server.key");
}

bool RecordedRequest::hasHeader(QByteArrayView name) const
{
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto &h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
}

namespace {

// The HTTP library compresses with Brotli at its top quality, about 2 ms per KiB (seconds for a
// catalogue of thousands of courses, 200 ms for a course of 600 lessons), far slower than a real
// server's compression; answers above this size go out uncompressed, so that they do not weigh on
// what the client's timings show.
constexpr size_t largestCompressedAnswer = 4 * 1024;

// Headers that the HTTP library adds to a request for its own use.
bool isLibraryHeader(const std::string &name)
{
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

// The port is stored in network byte order, hence ntohs(). Other families, such as Unix sockets,
// give 0, which is the port of no TCP connection.
quint16 portOf(const sockaddr_storage &address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
    return 0;
}

// The HTTP library hides the connection's socket from handlers; it is found among the
// process's descriptors by its two ports and shut down, so that the client sees the
// connection close before any byte of an answer.
void dropConnection(const httplib::Request &request)
{
    // With an error code, a directory that cannot be opened gives an empty range instead of an
    // exception.
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_storage local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        // Files and pipes fail the first call, and the listening socket, which has no peer, fails
        // the second, so only connected sockets go on.
        if (getsockname(fd, reinterpret_cast<sockaddr *>(&local), &localSize) != 0 ||
            getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerSize) != 0)
            continue;
        // Both ports are needed. All accepted connections share the server's port, and a client in
        // the same process has the same pair swapped: with server port 8080 and client port 50000,
        // the server's end is 8080/50000 and is shut down, while the client's own socket is
        // 50000/8080 and is passed over.
        if (portOf(local) == request.local_port && portOf(peer) == request.remote_port) {
            // Shut down but not closed: the library still owns the descriptor and closes it
            // itself. Closing it here would free the number for reuse while the library still
            // holds it.
            shutdown(fd, SHUT_RDWR);
            return;
        }
    }
}

// The control route keeps the body as its text; the log file writes a JSON body as JSON.
enum class BodyForm { Text, JsonWhereValid };

Json requestToJson(const RecordedRequest &r, BodyForm form = BodyForm::Text)
{
    // Pairs in an array, not an object, so that repeated headers such as two cookies all survive.
    Json headers = Json::array();
    for (const auto &[name, value] : r.headers)
        headers.push_back(Json::array({name.toStdString(), value.toStdString()}));
    Json fields = Json::array();
    for (const FormField &f : r.fields) {
        Json field{{"name", f.name.toStdString()},
                   {"filename", f.fileName.toStdString()},
                   {"content_type", f.contentType.toStdString()},
                   {"size", f.value.size()}};
        // An uploaded file is described by its name, type and size only; its content is left out.
        // Plain fields carry their value.
        if (f.fileName.isEmpty())
            field["value"] = f.value.toStdString();
        fields.push_back(field);
    }
    Json body = r.body.toStdString();
    if (form == BodyForm::JsonWhereValid) {
        // The last argument turns exceptions off, so text that is not JSON gives a discarded
        // value. For the log file, {"a":1} becomes an object, a=1 stays a string and an empty body
        // becomes null.
        Json parsed = Json::parse(r.body.toStdString(), nullptr, false);
        if (r.body.isEmpty())
            body = nullptr;
        else if (!parsed.is_discarded())
            body = std::move(parsed);
    }
    return Json{{"method", r.method.toStdString()},
                {"path", r.path.toStdString()},
                {"query", r.query.toStdString()},
                {"headers", headers},
                {"body", body},
                {"fields", fields}};
}

// Builds an override from the body of a control request. Only a string "path" is required; text
// that failed to parse arrives as a discarded value, is no object and is refused here too.
std::optional<RouteOverride> overrideFromJson(const Json &j)
{
    if (!j.is_object() || !j.contains("path") || !j["path"].is_string())
        return std::nullopt;
    RouteOverride route;
    route.method = QByteArray::fromStdString(j.value("method", std::string()));
    route.path = QString::fromStdString(j["path"].get<std::string>());
    route.prefix = j.value("prefix", false);
    if (j.contains("status") && j["status"].is_number_integer())
        route.status = j["status"].get<int>();
    // A string is sent as it stands, without quotes; any other value is sent as its JSON text, so
    // a test can give the answer as a nested object.
    if (j.contains("body"))
        route.body = QByteArray::fromStdString(j["body"].is_string() ? j["body"].get<std::string>()
                                                                     : j["body"].dump());
    route.delay = std::chrono::milliseconds(j.value("delay_ms", 0));
    route.held = j.value("held", false);
    route.chunked = j.value("chunked", false);
    route.trickle = std::chrono::milliseconds(j.value("trickle_ms", 0));
    // An unknown name refuses the whole route, so that a misspelt failure shows up as a 400
    // instead of as an override that does nothing.
    const std::string failure = j.value("failure", std::string());
    if (failure == "truncate")
        route.failure = RouteOverride::Failure::TruncatedBody;
    else if (failure == "drop")
        route.failure = RouteOverride::Failure::DroppedConnection;
    else if (failure == "endless")
        route.failure = RouteOverride::Failure::EndlessBody;
    else if (!failure.empty())
        return std::nullopt;
    return route;
}

} // namespace

// The state behind FakeBackend. serve() and the body providers run on the server's worker threads
// while the test calls in from its own, so the shared members need the mutex below.
class FakeBackend::Impl {
public:
    Config config;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    QString root;
    QString error;
    Store store;
    std::vector<std::unique_ptr<ExternalService>> externals = makeExternalServices();

    mutable std::mutex mutex; // guards log, logFile, overrides, stopping and releases
    std::condition_variable stopped; // also told of releases of held answers
    bool stopping = false;
    // Counts releaseHeld() calls: an answer held at release n goes on once it is above n.
    quint64 releases = 0;
    QList<RecordedRequest> log;
    QFile logFile;
    QList<RouteOverride> overrides;
    // Atomic because a worker adds to it outside the mutex while a test may be reading it.
    std::atomic<qint64> endlessBytesSent{0};

    QString dataDir() const
    {
        return config.dataDir.isEmpty() ? QStringLiteral(FAKE_BACKEND_DATA_DIR) : config.dataDir;
    }

    void serve(RecordedRequest recorded, const httplib::Request &request, httplib::Response &response);
    bool control(const RecordedRequest &recorded, httplib::Response &response);
    // The first service whose prefix fits ends the search, even if it has no answer; serve() then
    // goes on to the store. The slash keeps whole path segments apart: "/media" takes "/media" and
    // "/media/a.mp4" (passed on as "/a.mp4") but not "/mediator".
    std::optional<ExternalAnswer> serveExternal(const RecordedRequest &recorded)
    {
        for (const auto &service : externals) {
            const QString prefix = service->prefix();
            if (recorded.path == prefix || recorded.path.startsWith(prefix + u'/'))
                return service->serve(recorded, recorded.path.mid(prefix.size()), root);
        }
        return std::nullopt;
    }
    std::optional<RouteOverride> overrideFor(const RecordedRequest &recorded) const;
    void serveStream(const Answer &answer, httplib::Response &response);
    // Waits between the chunks of a slow body; false once the server stops.
    bool pause(std::chrono::milliseconds length)
    {
        std::unique_lock lock(mutex);
        // The predicate looks at the stop flag alone, so a release of held answers, which signals
        // the same condition variable, does not cut the pause short.
        return !stopped.wait_for(lock, length, [this] { return stopping; });
    }

    // The count is raised under the mutex so that a waiter which has just checked it cannot miss
    // the wake-up. Only answers already waiting, or logged before this call, go on; later ones
    // need another release.
    void releaseHeld()
    {
        {
            std::lock_guard lock(mutex);
            ++releases;
        }
        stopped.notify_all();
    }

    // Reloads the store and the services, then clears what the test has set or gathered. The
    // clearing happens even if the load fails; the result then is false and the reason is in
    // error.
    bool reset()
    {
        const bool loaded = store.load(dataDir(), config.language, &error);
        for (const auto &service : externals)
            service->reset();
        std::lock_guard lock(mutex);
        log.clear();
        overrides.clear();
        // Lets held answers go, as releaseHeld() does. That method cannot be called here, because
        // it takes the mutex this scope already holds.
        ++releases;
        endlessBytesSent = 0;
        stopped.notify_all();
        return loaded;
    }
};

// Fills everything but the body and the form fields, which the POST handler adds. For the target
// "/api/x?a=1%202" the path is "/api/x" and the query "a=1%202".
static RecordedRequest recordHead(const httplib::Request &request)
{
    RecordedRequest r;
    r.method = QByteArray::fromStdString(request.method);
    // The target as sent keeps the client's percent-encoding and query order.
    const std::string &target = request.target;
    // Without a question mark this is npos, and substr(0, npos) takes the whole target as the
    // path.
    const auto mark = target.find('?');
    r.path = QString::fromStdString(target.substr(0, mark));
    if (mark != std::string::npos)
        r.query = QString::fromStdString(target.substr(mark + 1));
    for (const auto &[name, value] : request.headers) {
        if (!isLibraryHeader(name))
            r.headers.append({QByteArray::fromStdString(name), QByteArray::fromStdString(value)});
    }
    return r;
}

// Searches from the newest override back, so a later one hides an earlier one for the same path.
// An empty method fits any method, and the path is compared as sent, still percent-encoded. The
// result is a copy, so the caller can wait on it without holding the mutex.
std::optional<RouteOverride> FakeBackend::Impl::overrideFor(const RecordedRequest &recorded) const
{
    std::lock_guard lock(mutex);
    for (auto it = overrides.crbegin(); it != overrides.crend(); ++it) {
        if (!it->method.isEmpty() && it->method != recorded.method)
            continue;
        if (it->prefix ? recorded.path.startsWith(it->path) : recorded.path == it->path)
            return *it;
    }
    return std::nullopt;
}

// Handles one request in fixed stages: control route, log entry, delay, hold, dropped connection,
// choice of the answer, and last the way its body is sent. Because the log entry comes before the
// waits, a test can see a request that has not been answered yet.
void FakeBackend::Impl::serve(RecordedRequest recorded, const httplib::Request &request,
                              httplib::Response &response)
{
    // Control requests are answered before the log entry is made and so do not show up in it. A
    // command that control() does not know goes on as an ordinary request.
    if (config.controlRoutes && recorded.path.startsWith(u"/__control/") && control(recorded, response))
        return;
    // Taken with the log entry: a release the test makes once it sees the request lets it go.
    quint64 arrivedAt = 0;
    {
        std::lock_guard lock(mutex);
        arrivedAt = releases;
        log.append(recorded);
        if (logFile.isOpen()) {
            const Json line = requestToJson(recorded, BodyForm::JsonWhereValid);
            // A body may hold bytes that are not UTF-8, on which dump() would throw by default;
            // they are written as replacement characters.
            logFile.write(line.dump(-1, ' ', false, Json::error_handler_t::replace).append("\n").c_str());
            logFile.flush();
        }
    }
    // Looked up after the block above has let go of the mutex, since overrideFor() locks it again.
    const std::optional<RouteOverride> route = overrideFor(recorded);
    if (route && route->delay.count() > 0) {
        std::unique_lock lock(mutex);
        // Only stop() ends the delay early; a release does not.
        stopped.wait_for(lock, route->delay, [this] { return stopping; });
    }
    if (route && route->held) {
        std::unique_lock lock(mutex);
        // The count was taken before the delay, so a release made during the delay is not lost:
        // with arrivedAt at 2 and releases already at 3, the wait returns at once.
        stopped.wait(lock, [this, arrivedAt] { return stopping || releases > arrivedAt; });
    }
    // Comes before any answer is built, so the store and the services do not see the request,
    // though the log does.
    if (route && route->failure == RouteOverride::Failure::DroppedConnection) {
        dropConnection(request);
        response.set_header("Connection", "close");
        return;
    }

    Answer answer;
    // A status or a body replaces the answer altogether. An override with neither, for instance
    // one with just a delay or a failure, keeps the real answer and changes only how it is
    // delivered. A status of 404 alone gets a JSON body with "success" false; a body alone goes
    // out with status 200.
    if (route && (route->status || route->body)) {
        answer.status = route->status.value_or(200);
        answer.body =
            route->body
                ? route->body->toStdString()
                : Json{{"success", answer.status == 200}, {"message", "Answer set by the test"}}.dump();
    } else {
        // Only the file and page lookups get the decoded path. The services and the API see it as
        // sent.
        const QString path = QUrl::fromPercentEncoding(recorded.path.toUtf8());
        if (std::optional<ExternalAnswer> external = serveExternal(recorded)) {
            response.status = external->status;
            for (const auto &[name, value] : external->headers)
                response.set_header(name, value);
            answer = Answer{external->status, external->contentType, std::move(external->body)};
        } else if (recorded.path.startsWith(u"/api/"))
            answer = store.api(recorded, recorded.path.mid(4));
        else if (std::optional<Answer> file = store.file(path))
            answer = *file;
        else if (std::optional<Answer> page = store.page(path, recorded))
            answer = *page;
        else
            answer = Answer{404, "application/json", R"({"success":false,"message":"Not found."})"};
    }

    response.status = answer.status;
    if (route) {
        for (const auto &[name, value] : route->headers)
            response.set_header(name.toStdString(), value.toStdString());
    }
    // From here on the first case that fits decides how the body is sent: endless, streamed,
    // truncated, trickled, chunked, large, plain. An override that asks for several gets the
    // earliest, and a streamed answer ignores truncation, trickling and chunking.
    if (route && route->failure == RouteOverride::Failure::EndlessBody) {
        // Of a type the server never compresses, so that what is counted is what the client reads.
        std::string type = "application/octet-stream";
        if (response.has_header("Content-Type")) {
            type = response.get_header_value("Content-Type");
            // Setting the provider adds a Content-Type of its own, so the one from the override is
            // taken out first; otherwise the answer would carry two.
            response.headers.erase("Content-Type");
        }
        response.set_chunked_content_provider(
            type, [this](size_t, httplib::DataSink &sink) {
                static const std::string chunk(64 * 1024, 'a');
                {
                    std::lock_guard lock(mutex);
                    // The library calls this again for as long as it returns true, so the flag is
                    // what lets stop() end the body when the client keeps reading.
                    if (stopping)
                        return false;
                }
                if (!sink.write(chunk.data(), chunk.size()))
                    return false;
                // Counted only after a successful write, in steps of 64 KiB.
                endlessBytesSent += qint64(chunk.size());
                return true;
            });
        return;
    }
    if (answer.stream) {
        serveStream(answer, response);
        return;
    }
    if (route && route->failure == RouteOverride::Failure::TruncatedBody) {
        // Announce the whole length and send half of it, then close.
        auto body = std::make_shared<std::string>(std::move(answer.body));
        const size_t half = body->size() / 2;
        response.set_header("Connection", "close");
        response.set_content_provider(body->size(), answer.contentType,
                                      [body, half](size_t offset, size_t, httplib::DataSink &sink) {
                                          // A body of 10 bytes is announced as 10. The call at
                                          // offset 0 sends 5, and the call at offset 5 returns
                                          // false, which makes the library give up on the answer.
                                          if (offset < half)
                                              sink.write(body->data() + offset, half - offset);
                                          return offset < half;
                                      });
        return;
    }
    if (route && route->trickle.count() > 0) {
        auto body = std::make_shared<std::string>(std::move(answer.body));
        response.set_content_provider(body->size(), answer.contentType,
                                      [this, body, pace = route->trickle](size_t offset, size_t, httplib::DataSink &sink) {
                                          // One byte per call, each after a pause: 20 bytes at 50
                                          // ms take about a second. Once the server stops, pause()
                                          // gives false and the body breaks off.
                                          return pause(pace) && sink.write(body->data() + offset, 1);
                                      });
        return;
    }
    if (route && route->chunked) {
        auto body = std::make_shared<std::string>(std::move(answer.body));
        response.set_chunked_content_provider(answer.contentType, [body](size_t offset, httplib::DataSink &sink) {
            constexpr size_t chunk = 4096;
            // A body of 10000 bytes goes out as 4096, 4096 and 1808 bytes; the call at offset
            // 10000 then ends it with done(). Without done() the library would go on asking.
            if (offset < body->size())
                sink.write(body->data() + offset, std::min(chunk, body->size() - offset));
            else
                sink.done();
            return true;
        });
        return;
    }
    // An answer of exactly 4096 bytes still takes the ordinary path at the end.
    if (answer.body.size() > largestCompressedAnswer) {
        // The library never compresses a content provider of known length.
        auto body = std::make_shared<std::string>(std::move(answer.body));
        response.set_content_provider(
            body->size(), answer.contentType, [body](size_t offset, size_t length, httplib::DataSink &sink) {
                return sink.write(body->data() + offset, std::min(length, body->size() - offset));
            });
        return;
    }
    response.set_content(answer.body, answer.contentType);
}

// Sends a body that is made piece by piece by fill(), so that it need not exist in memory as a
// whole. The lambdas hold the stream by shared pointer because they outlive this call.
void FakeBackend::Impl::serveStream(const Answer &answer, httplib::Response &response)
{
    const std::shared_ptr<const files::StreamedBody> stream = answer.stream;
    const auto write = [this, stream](size_t offset, size_t wanted, httplib::DataSink &sink) {
        if (stream->pause.count() > 0 && !pause(stream->pause))
            return false;
        // The smallest limit wins: with a chunk of 1000, a total of 2500 and an offset of 2000,
        // 500 bytes are made, however many the library wants.
        const size_t count = std::min({wanted, stream->chunk, stream->total - offset});
        // One buffer per worker thread, reused from call to call; fill() writes the piece into it
        // and it is sent before the next call can change it.
        thread_local std::string buffer;
        buffer.resize(count);
        stream->fill(offset, buffer.data(), count);
        return sink.write(buffer.data(), count);
    };
    // With a known length the library stops asking at the total. Without one, the chunked form
    // below has to announce the end itself.
    if (stream->announceLength) {
        response.set_content_provider(stream->total, answer.contentType, write);
        return;
    }
    response.set_chunked_content_provider(answer.contentType,
                                          [stream, write](size_t offset, httplib::DataSink &sink) {
                                              if (offset >= stream->total) {
                                                  sink.done();
                                                  return true;
                                              }
                                              return write(offset, stream->total - offset, sink);
                                          });
}

// Carries out a "/__control/" command and returns true once it has set an answer, a refusal
// included. False means that the command or the method is unknown, and serve() then treats the
// request like any other.
bool FakeBackend::Impl::control(const RecordedRequest &recorded, httplib::Response &response)
{
    const QString command = recorded.path.mid(QStringLiteral("/__control/").size());
    const auto done = [&](int status, const Json &body) {
        response.status = status;
        // Logged requests may hold bytes that are not UTF-8; without the replacement, listing them
        // would throw.
        response.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
        return true;
    };
    if (recorded.method == "GET" && command == u"requests") {
        Json list = Json::array();
        std::lock_guard lock(mutex);
        for (const RecordedRequest &r : log)
            list.push_back(requestToJson(r));
        return done(200, list);
    }
    if (recorded.method != "POST")
        return false;
    if (command == u"clear-requests") {
        std::lock_guard lock(mutex);
        log.clear();
        return done(200, Json{{"success", true}});
    }
    if (command == u"clear-routes") {
        std::lock_guard lock(mutex);
        overrides.clear();
        return done(200, Json{{"success", true}});
    }
    if (command == u"route") {
        const std::optional<RouteOverride> route =
            overrideFromJson(Json::parse(recorded.body.toStdString(), nullptr, false));
        if (!route)
            return done(400, Json{{"success", false},
                                  {"message", "Expected {\"path\": ...} with optional "
                                              "method, prefix, status, body, delay_ms, held, "
                                              "chunked, trickle_ms and failure (\"truncate\", \"drop\" "
                                              "or \"endless\")."}});
        std::lock_guard lock(mutex);
        overrides.append(*route);
        return done(200, Json{{"success", true}});
    }
    if (command == u"release") {
        // Called without the mutex, because releaseHeld() takes it; reset() below does the same.
        releaseHeld();
        return done(200, Json{{"success", true}});
    }
    if (command == u"reset") {
        if (!reset())
            return done(500, Json{{"success", false}, {"message", error.toStdString()}});
        return done(200, Json{{"success", true}});
    }
    return false;
}

FakeBackend::FakeBackend()
    : FakeBackend(Config{})
{}

FakeBackend::FakeBackend(Config config)
    : d(std::make_unique<Impl>())
{
    d->config = std::move(config);
}

FakeBackend::~FakeBackend()
{
    // A thread that is still joinable when it is destroyed ends the process, so the server is
    // stopped and joined first.
    stop();
}

// Returns the root URL, or an empty string with the reason in lastError(). While the server runs,
// another call returns the same URL and changes nothing.
QString FakeBackend::start()
{
    if (d->server)
        return d->root;
    if (!d->store.load(d->dataDir(), d->config.language, &d->error))
        return {};
    // A dropped or truncated connection must not end the process that hosts the fake.
    std::signal(SIGPIPE, SIG_IGN);

    // Undoes a half-made start. A server left in place would make the next start() return early as
    // if it were running.
    const auto fail = [this](const QString &error) {
        d->error = error;
        d->server.reset();
        std::lock_guard lock(d->mutex);
        d->logFile.close();
        return QString();
    };
    if (!d->config.logFile.isEmpty()) {
        std::lock_guard lock(d->mutex);
        d->logFile.setFileName(d->config.logFile);
        if (!d->logFile.open(QIODevice::WriteOnly | QIODevice::Append)) {
            d->error = QStringLiteral("cannot write %1").arg(d->config.logFile);
            return {};
        }
    }
    // HTTPS needs both the certificate and the key; with only one of them set, the server speaks
    // plain HTTP.
    const bool tls = !d->config.tlsCertificate.isEmpty() && !d->config.tlsKey.isEmpty();
    if (tls) {
        auto server =
            std::make_unique<httplib::SSLServer>(QFile::encodeName(d->config.tlsCertificate).constData(),
                                                 QFile::encodeName(d->config.tlsKey).constData());
        if (!server->is_valid())
            return fail(QStringLiteral("cannot serve HTTPS with the certificate %1 and the key %2")
                            .arg(d->config.tlsCertificate, d->config.tlsKey));
        d->server = std::move(server);
    } else {
        d->server = std::make_unique<httplib::Server>();
    }
    httplib::Server &server = *d->server;
    // An idle keep-alive connection holds up stop() for this long.
    server.set_keep_alive_timeout(1);
    server.Get(".*", [this](const httplib::Request &request, httplib::Response &response) {
        d->serve(recordHead(request), request, response);
    });
    server.Post(".*", [this](const httplib::Request &request, httplib::Response &response,
                             const httplib::ContentReader &reader) {
        RecordedRequest recorded = recordHead(request);
        if (request.is_multipart_form_data()) {
            // The first callback opens a field for each part. The second may be called several
            // times for one part, so it appends to the field opened last.
            reader(
                [&](const httplib::MultipartFormData &part) {
                    recorded.fields.append({QString::fromStdString(part.name),
                                            {},
                                            QString::fromStdString(part.filename),
                                            QString::fromStdString(part.content_type)});
                    return true;
                },
                [&](const char *data, size_t size) {
                    recorded.fields.last().value.append(data, qsizetype(size));
                    return true;
                });
        } else {
            reader([&](const char *data, size_t size) {
                recorded.body.append(data, qsizetype(size));
                return true;
            });
        }
        d->serve(std::move(recorded), request, response);
    });

    // A configured port of 0 means any free port, and the library returns the one it got. Either
    // way a failure ends up as a value that is not positive.
    const int port = d->config.port ? (server.bind_to_port("127.0.0.1", d->config.port) ? d->config.port : -1)
                                    : server.bind_to_any_port("127.0.0.1");
    if (port <= 0)
        return fail(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(d->config.port));
    // The URL can only be built now that the port is known, and the store gets it before the
    // accept loop starts, so that the first request already finds it there.
    d->root = QStringLiteral("%1://127.0.0.1:%2").arg(tls ? u"https" : u"http").arg(port);
    d->store.setRootUrl(d->root);
    d->store.setApiKey(d->config.apiKey);
    {
        std::lock_guard lock(d->mutex);
        // Cleared so that a backend that was stopped can be started again; left set, every wait
        // would end at once.
        d->stopping = false;
    }
    d->thread = std::thread([&server] { server.listen_after_bind(); });
    // stop() only reaches a server that has entered its accept loop.
    for (int i = 0; i < 500 && !server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop above waits about 5 seconds at most, 500 times 10 ms, and the URL is returned even
    // if the time runs out.
    return d->root;
}

// Sets the flag and wakes the waiting answers before it stops the server, because the accept
// loop's thread ends only when the workers have finished: a held answer would otherwise block the
// join for good. The log and the overrides stay, so requests() still works afterwards.
void FakeBackend::stop()
{
    if (!d->server)
        return;
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->stopped.notify_all();
    d->server->stop();
    if (d->thread.joinable())
        d->thread.join();
    d->server.reset();
    {
        std::lock_guard lock(d->mutex);
        d->logFile.close();
    }
    d->root.clear();
}

QString FakeBackend::rootUrl() const
{
    return d->root;
}

QString FakeBackend::apiUrl() const
{
    return d->root.isEmpty() ? QString() : d->root + QStringLiteral("/api");
}

QByteArray FakeBackend::apiKey() const
{
    return d->config.apiKey;
}

// Meant to be called while the server runs, since the root URL is empty otherwise. Each external
// service then adds its own entries to the same object.
QJsonObject FakeBackend::clientSettings() const
{
    QJsonObject settings{{QStringLiteral("root_url"), d->root},
                         {QStringLiteral("api_key"), QString::fromLatin1(d->config.apiKey)}};
    for (const auto &service : d->externals)
        service->addClientSettings(settings, d->root);
    return settings;
}

QString FakeBackend::lastError() const
{
    return d->error;
}

// Returns a copy made under the mutex, so the caller can go through it while new requests arrive.
QList<RecordedRequest> FakeBackend::requests() const
{
    std::lock_guard lock(d->mutex);
    return d->log;
}

void FakeBackend::clearRequests()
{
    std::lock_guard lock(d->mutex);
    d->log.clear();
}

void FakeBackend::overrideRoute(const RouteOverride &route)
{
    std::lock_guard lock(d->mutex);
    d->overrides.append(route);
}

void FakeBackend::clearOverrides()
{
    std::lock_guard lock(d->mutex);
    d->overrides.clear();
}

void FakeBackend::releaseHeld()
{
    d->releaseHeld();
}

qint64 FakeBackend::endlessBytesSent() const
{
    return d->endlessBytesSent;
}

// A failed reload is only reported as a warning; the log and the overrides are cleared all the
// same.
void FakeBackend::reset()
{
    if (!d->reset())
        qWarning("fake backend: %s", qPrintable(d->error));
}

} // namespace fake
