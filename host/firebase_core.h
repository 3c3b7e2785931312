#pragma once

#include "engine/service.h"

#if defined(_WIN32)
#define HOST_EXPORT __declspec(dllexport)
#else
#define HOST_EXPORT __attribute__((visibility("default")))
#endif

// Stand-in for the Firebase core plug-in: the program's only export.
extern "C" HOST_EXPORT void FirebaseCorePluginRegisterWithRegistrar(engine::PluginRegistrar *registrar);
