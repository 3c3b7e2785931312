#include "plugins/registration.h"

void SecureStoragePluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    (void)registrar;
}
