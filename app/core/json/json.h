#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <utility>
#include <variant>

// Ordered, so that key order survives a round trip and 45 stays apart from 45.0.
using Json = nlohmann::ordered_json;

// Where a decode stopped and why: path "data.lessons[3].is_lock",
// message "expected an integer, got \"x\"". The path is empty for the top level.
struct DecodeError {
    QString path;
    QString message;

    QString toString() const { return path.isEmpty() ? message : path + QStringLiteral(": ") + message; }
};

// The outcome of a decoder: a record, or the error that stopped it.
template <class T> class Decoded {
public:
    Decoded(T value)
        : m_result(std::in_place_index<0>, std::move(value))
    {}
    Decoded(DecodeError error)
        : m_result(std::in_place_index<1>, std::move(error))
    {}

    bool ok() const { return m_result.index() == 0; }
    explicit operator bool() const { return ok(); }

    T &value() & { return std::get<0>(m_result); }
    const T &value() const & { return std::get<0>(m_result); }
    T &&value() && { return std::get<0>(std::move(m_result)); }
    T &operator*() & { return value(); }
    const T &operator*() const & { return value(); }
    T &&operator*() && { return std::move(*this).value(); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }

    const DecodeError &error() const { return std::get<1>(m_result); }

private:
    std::variant<T, DecodeError> m_result;
};
