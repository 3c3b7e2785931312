/*
 * Keeps a process-wide table from identifier to shared service, with one mutex held around each
 * publish, lookup and removal.
 */
#include "engine/service.h"

namespace engine {

ServiceRegistry &ServiceRegistry::instance()
{
    static ServiceRegistry registry;
    return registry;
}

void ServiceRegistry::publish(const std::string &identifier, std::shared_ptr<Service> service)
{
    std::lock_guard lock(m_mutex);
    // Publishing under an identifier already in the table replaces the earlier service.
    m_services[identifier] = std::move(service);
}

std::shared_ptr<Service> ServiceRegistry::find(const std::string &identifier) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_services.find(identifier);
    // The caller receives its own share, so a later remove does not destroy the service under it.
    return it == m_services.end() ? nullptr : it->second;
}

void ServiceRegistry::remove(const std::string &identifier)
{
    std::lock_guard lock(m_mutex);
    m_services.erase(identifier);
}

} // namespace engine
