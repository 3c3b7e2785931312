/*
 * Asks the permissions facility for the storage permission and turns its callback answers into
 * co_await results. requestPermission awaits _requestPermission, which goes through StatusAwaiter
 * twice: first to ask, then to read the status that decides the result.
 */
#include "services/permissions_service.h"

#include "engine/service.h"
#include "engine/services/permissions.h"

#include <QLoggingCategory>
#include <coroutine>
#include <memory>
#include <optional>

Q_LOGGING_CATEGORY(lcPermissions, "velmora.permissions", QtInfoMsg)

namespace {

using engine::Permission;
using engine::PermissionStatus;

// Suspends until the plug-in answers through its callback.
class StatusAwaiter {
public:
    enum class Ask { Request, Status };

    StatusAwaiter(engine::Permissions &permissions, Ask ask)
        : m_permissions(permissions)
        , m_ask(ask)
    {}

    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> handle)
    {
        m_handle = handle;
        // While request() or status() is still running, m_suspended is false, so the answer is
        // only stored; resuming at that point would run a coroutine whose suspension is not
        // settled yet. A later answer finds it true and resumes.
        auto answered = [this](PermissionStatus status) {
            m_answer = status;
            if (m_suspended)
                m_handle.resume();
        };
        if (m_ask == Ask::Request)
            m_permissions.request(Permission::Storage, answered);
        else
            m_permissions.status(Permission::Storage, answered);
        // An answer given at once needs no suspension.
        m_suspended = !m_answer.has_value();
        return m_suspended;
    }
    // The dereference holds because both ways to get here, the false return and the resume, come
    // after m_answer is set.
    PermissionStatus await_resume() const { return *m_answer; }

private:
    engine::Permissions &m_permissions;
    Ask m_ask;
    std::coroutine_handle<> m_handle;
    std::optional<PermissionStatus> m_answer;
    bool m_suspended = false;
};

} // namespace

QCoro::Task<bool> PermissionsService::requestPermission(std::function<void()> onDenied)
{
    const bool granted = co_await _requestPermission();
    if (!granted && onDenied)
        onDenied();
    co_return granted;
}

QCoro::Task<bool> PermissionsService::_requestPermission()
{
    // The local shared pointer keeps the facility alive across both suspensions.
    const std::shared_ptr<engine::Permissions> permissions = engine::service<engine::Permissions>();
    if (!permissions) {
        qCWarning(lcPermissions) << "no permissions facility; storage permission not granted";
        co_return false;
    }
    // Named awaiters: they must outlive the resumption that comes from inside the callback.
    StatusAwaiter requested(*permissions, StatusAwaiter::Ask::Request);
    // The answer to the request itself is dropped; the status read next decides.
    co_await requested;
    StatusAwaiter current(*permissions, StatusAwaiter::Ask::Status);
    const PermissionStatus status = co_await current;
    co_return status == PermissionStatus::Granted;
}
