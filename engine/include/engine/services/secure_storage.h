#pragma once

#include "engine/service.h"

#include <QString>
#include <functional>
#include <optional>

namespace engine {

// Secrets kept in the platform's credential store, or, where none answers, in a file readable
// only by the user. Callbacks run later on the event loop; values are never printed.
class SecureStorage : public Service {
public:
    static constexpr const char *identifier = "secure_storage";

    // value is empty when nothing is stored under key; error is set when the stores failed.
    using ReadCallback = std::function<void(std::optional<QString> value, const QString &error)>;
    using DoneCallback = std::function<void(bool ok, const QString &error)>;

    virtual void read(const QString &key, ReadCallback done) = 0;
    virtual void write(const QString &key, const QString &value, DoneCallback done = {}) = 0;
    virtual void remove(const QString &key, DoneCallback done = {}) = 0;
};

} // namespace engine
