/*
 * Lets a test set its answers on routes(), call start() and then read back what a client really
 * sent. The listening thread appends to the request list in a post-routing hook while the test
 * thread takes copies of it, so one mutex guards the list. Routes belong before start(), because
 * the server reads its handler tables without a lock once it listens. port() and origin() are
 * meaningful after start().
 */
#pragma once

#include <QString>

#include <httplib.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// An HTTP(S) server on 127.0.0.1 in a thread of the test process that records every request.
class TestServer {
public:
    struct Request {
        std::string method;
        std::string target; // as sent, still percent-encoded
        httplib::Headers headers;
        std::string body;
        httplib::MultipartFormDataMap files;

        QString header(const char *name) const
        {
            // Names match without regard to case, as httplib's header map compares them. A missing
            // header and an empty one both read as empty, so hasHeader() tells them apart.
            const auto it = headers.find(name);
            return it == headers.end() ? QString() : QString::fromStdString(it->second);
        }
        bool hasHeader(const char *name) const { return headers.count(name) != 0; }
    };

    explicit TestServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
        : m_server(std::move(server))
    {
        // Recorded before the answer goes out, so that a test sees the request once the reply came.
        m_server->set_post_routing_handler([this](const httplib::Request &request, httplib::Response &) {
            const std::lock_guard lock(m_mutex);
            m_requests.push_back(
                {request.method, request.target, request.headers, request.body, request.files});
        });
    }
    ~TestServer() { stop(); }

    httplib::Server &routes() { return *m_server; }

    void start()
    {
        m_port = m_server->bind_to_any_port("127.0.0.1");
        // The socket is bound before the thread exists, so a client may connect as soon as start()
        // returns and waits in the queue until the thread accepts.
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
    }
    void stop()
    {
        // Not joinable before start() or after an earlier stop(), so the destructor may follow an
        // explicit stop().
        if (m_thread.joinable()) {
            m_server->stop();
            m_thread.join();
        }
    }

    int port() const { return m_port; }
    QString origin(const char *scheme = "http") const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(m_port);
    }

    std::vector<Request> requests() const
    {
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }
    Request lastRequest() const
    {
        const std::lock_guard lock(m_mutex);
        return m_requests.empty() ? Request() : m_requests.back();
    }
    void clear()
    {
        const std::lock_guard lock(m_mutex);
        m_requests.clear();
    }

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
};
