/*
 * Answers permission requests and status queries alike from one fixed rule, without asking the
 * user; with an application object present, the callback runs from the event loop, after the call
 * has returned.
 */
#include "plugins/registration.h"

#include "engine/services/permissions.h"
#include "support/deferred.h"

namespace {

// The desktop has no run-time storage permission: files the user can write are the user's.
class DesktopPermissions final : public engine::Permissions {
public:
    void request(engine::Permission permission, std::function<void(engine::PermissionStatus)> done) override
    {
        plugins::answerLater(std::move(done), statusOf(permission));
    }

    void status(engine::Permission permission, std::function<void(engine::PermissionStatus)> done) override
    {
        plugins::answerLater(std::move(done), statusOf(permission));
    }

private:
    static engine::PermissionStatus statusOf(engine::Permission permission)
    {
        // Without a default label the compiler can warn when a new permission has no case; until
        // it gets one, it is denied.
        switch (permission) {
        case engine::Permission::Storage:
            return engine::PermissionStatus::Granted;
        }
        return engine::PermissionStatus::Denied;
    }
};

} // namespace

void PermissionsPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    if (registrar)
        registrar->publish(std::make_shared<DesktopPermissions>());
}
