#include "plugins/registration.h"

void ScreenBrightnessPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    (void)registrar;
}
