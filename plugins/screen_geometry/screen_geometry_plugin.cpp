#include "plugins/registration.h"

void ScreenGeometryPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    (void)registrar;
}
