#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Base of every typed service a plug-in publishes. Each interface names its identifier in a
// static member `identifier`, which is the plug-in name it is registered under.
class Service {
public:
    virtual ~Service() = default;
};

// Process-wide table of published services. Plug-ins publish through their registrar; the
// application and its tests look services up here.
class ServiceRegistry {
public:
    static ServiceRegistry &instance();

    void publish(const std::string &identifier, std::shared_ptr<Service> service);
    std::shared_ptr<Service> find(const std::string &identifier) const;
    void remove(const std::string &identifier);

    template <class T> std::shared_ptr<T> get() const
    {
        return std::dynamic_pointer_cast<T>(find(T::identifier));
    }

private:
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, std::shared_ptr<Service>> m_services;
};

template <class T> std::shared_ptr<T> service()
{
    return ServiceRegistry::instance().get<T>();
}

// Handed to a plug-in's registration entry; whatever it publishes is filed under its name.
class PluginRegistrar {
public:
    explicit PluginRegistrar(std::string pluginName)
        : m_pluginName(std::move(pluginName))
    {}
    const std::string &pluginName() const { return m_pluginName; }
    void publish(std::shared_ptr<Service> service)
    {
        ServiceRegistry::instance().publish(m_pluginName, std::move(service));
    }

private:
    std::string m_pluginName;
};

} // namespace engine
