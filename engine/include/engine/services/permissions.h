/*
 * Lets the application request or query a permission through an abstract service that hands back
 * its status by callback.
 */
#pragma once

#include "engine/service.h"

#include <functional>

namespace engine {

enum class Permission { Storage };
enum class PermissionStatus { Denied, Granted, Restricted, Limited, PermanentlyDenied };

class Permissions : public Service {
public:
    // Must equal the publishing plug-in's name, the key service<Permissions>() looks up.
    static constexpr const char *identifier = "permissions";

    // Both answer later on the event loop.
    virtual void request(Permission permission, std::function<void(PermissionStatus)> done) = 0;
    virtual void status(Permission permission, std::function<void(PermissionStatus)> done) = 0;
};

} // namespace engine
