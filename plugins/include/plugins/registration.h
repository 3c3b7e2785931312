/*
 * Declares the C entry points through which the host passes each plug-in library its registrar,
 * with the linkage keyword each platform needs.
 */
#pragma once

// Registration entries of the native plug-in libraries. The host imports each by name, so a
// missing library stops the program before it starts.

#include "engine/service.h"

#if defined(_WIN32)
// The host calls these through its import table, which the loader fills in from the libraries.
#define PLUGIN_EXPORT __declspec(dllimport)
#else
// Keeps the entry visible to the host even when a library is built with hidden symbols by default.
#define PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
// C linkage leaves the names unmangled, so the linker matches by name alone and would not notice a
// changed parameter. Change a declaration and its definition together.
PLUGIN_EXPORT void LocalNotificationsPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar);
PLUGIN_EXPORT void WebViewPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar);
PLUGIN_EXPORT void SecureStoragePluginRegisterWithRegistrar(engine::PluginRegistrar *registrar);
PLUGIN_EXPORT void MediaEnginePluginRegisterWithRegistrar(engine::PluginRegistrar *registrar);
PLUGIN_EXPORT void VideoSurfacePluginRegisterWithRegistrar(engine::PluginRegistrar *registrar);
PLUGIN_EXPORT void DocumentOpenerPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar);
PLUGIN_EXPORT void PermissionsPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar);
PLUGIN_EXPORT void ScreenBrightnessPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar);
PLUGIN_EXPORT void ScreenGeometryPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar);
PLUGIN_EXPORT void SharingPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar);
PLUGIN_EXPORT void UrlLauncherPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar);
PLUGIN_EXPORT void VideoPlaybackPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar);
PLUGIN_EXPORT void WindowManagerPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar);
}
