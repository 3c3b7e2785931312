#include "plugins/registration.h"

void LocalNotificationsPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    (void)registrar;
}
