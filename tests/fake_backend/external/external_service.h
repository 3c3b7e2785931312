#pragma once

// Stand-ins for the services outside the platform's backend (payment services, the video stream
// lookup's media): each serves its own path prefix on the fake's server, so that the demo and the
// end-to-end run need no internet. A service registers itself from its own file with
// FAKE_EXTERNAL_SERVICE; the fake asks the services before its own routes.

#include "fake_backend.h"

#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fake {

struct ExternalAnswer {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

class ExternalService {
public:
    virtual ~ExternalService() = default;
    // The path prefix the service answers below, such as "/stripe".
    virtual QString prefix() const = 0;
    // subPath is the path after the prefix, still percent-encoded; rootUrl is the fake's root.
    // Nothing: not a route of this service (the fake answers 404).
    virtual std::optional<ExternalAnswer> serve(const RecordedRequest &request, const QString &subPath,
                                                const QString &rootUrl) = 0;
    // Back to the seeded state (FakeBackend::reset()).
    virtual void reset() {}
    // Adds the client settings that point the application at this stand-in (its API address,
    // test credentials) to settings; rootUrl is the fake's root.
    virtual void addClientSettings(QJsonObject &settings, const QString &rootUrl) const
    {
        Q_UNUSED(settings);
        Q_UNUSED(rootUrl);
    }
};

using ExternalFactory = std::unique_ptr<ExternalService> (*)();
int registerExternalService(ExternalFactory factory);
// A fresh instance of every registered service, for one FakeBackend.
std::vector<std::unique_ptr<ExternalService>> makeExternalServices();

} // namespace fake

#define FAKE_EXTERNAL_SERVICE(Type)                                                                   \
    static const int fakeExternalRegistered_##Type = ::fake::registerExternalService(                \
        []() -> std::unique_ptr<::fake::ExternalService> { return std::make_unique<Type>(); })
