/*
 * Gathers service factories during static initialisation and later calls each one to build a
 * separate set of instances.
 */
#include "external/external_service.h"

namespace fake {

namespace {
std::vector<ExternalFactory> &factories()
{
    // Created on the first call, so registration works in whatever order the files' static
    // initialisers run.
    static std::vector<ExternalFactory> list;
    return list;
}
} // namespace

int registerExternalService(ExternalFactory factory)
{
    factories().push_back(factory);
    return int(factories().size());
}

std::vector<std::unique_ptr<ExternalService>> makeExternalServices()
{
    std::vector<std::unique_ptr<ExternalService>> services;
    for (ExternalFactory factory : factories())
        services.push_back(factory());
    return services;
}

} // namespace fake
