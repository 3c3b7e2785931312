#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

// What a request to the backend came to. Only status 200 with an answer that decodes is Ok;
// any other status is NoResult (the callers' "nothing"); a request that got no usable answer
// (no connection, TLS failure, refused redirect, an answer that does not decode) is Error.
enum class Outcome { Ok, NoResult, Error };

template <class T = std::monostate> class [[nodiscard]] Result {
public:
    static Result ok(T value = T())
    {
        Result r(Outcome::Ok, 200, {});
        r.m_value.emplace(std::move(value));
        return r;
    }
    // message: the envelope's "message" when the answer carried one.
    static Result noResult(int status, QString message = {})
    {
        return Result(Outcome::NoResult, status, std::move(message));
    }
    // status: the HTTP status when an answer came but could not be used, else 0.
    static Result error(QString text, int status = 0)
    {
        return Result(Outcome::Error, status, std::move(text));
    }

    // Hands a failure on to a result of another type; other must not be Ok.
    template <class U> static Result failureOf(const Result<U> &other)
    {
        Q_ASSERT(!other.isOk());
        return Result(other.outcome(), other.status(), other.message());
    }

    Outcome outcome() const { return m_outcome; }
    bool isOk() const { return m_outcome == Outcome::Ok; }
    bool isNoResult() const { return m_outcome == Outcome::NoResult; }
    bool isError() const { return m_outcome == Outcome::Error; }
    explicit operator bool() const { return isOk(); }

    // Only for an Ok result.
    T &value() & { return *m_value; }
    const T &value() const & { return *m_value; }
    T &&value() && { return std::move(*m_value); }
    T &operator*() & { return value(); }
    const T &operator*() const & { return value(); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }

    // The value, or nothing for NoResult and Error: the Parts' "nothing on failure".
    std::optional<T> toOptional() const & { return m_value; }
    std::optional<T> toOptional() && { return std::move(m_value); }

    // The HTTP status of the answer; 0 when none came.
    int status() const { return m_status; }
    // NoResult: the server's "message" (may be empty); Error: what went wrong.
    const QString &message() const { return m_message; }

private:
    Result(Outcome outcome, int status, QString message)
        : m_outcome(outcome)
        , m_status(status)
        , m_message(std::move(message))
    {}

    Outcome m_outcome;
    int m_status;
    QString m_message;
    std::optional<T> m_value;
};
