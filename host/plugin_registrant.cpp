/*
 * Hands each native plug-in's entry function a registrar that the engine looks up under that
 * plug-in's name.
 */
#include "plugin_registrant.h"

#include "firebase_core.h"
#include "plugins/registration.h"

void RegisterNativePlugins(engine::Engine *registry)
{
    // Captures the engine pointer by value; the engine has to be valid for all the calls below.
    auto registrar = [registry](const char *name) { return engine::GetRegistrarForPlugin(registry, name); };
    // Each string must stay paired with its function, since the compiler cannot notice a registrar
    // fetched under another plug-in's name.
    LocalNotificationsPluginRegisterWithRegistrar(registrar("local_notifications"));
    // The one entry here that plugins/registration.h does not declare.
    FirebaseCorePluginRegisterWithRegistrar(registrar("firebase_core"));
    WebViewPluginRegisterWithRegistrar(registrar("web_view"));
    SecureStoragePluginRegisterWithRegistrar(registrar("secure_storage"));
    MediaEnginePluginRegisterWithRegistrar(registrar("media_engine"));
    VideoSurfacePluginRegisterWithRegistrar(registrar("video_surface"));
    DocumentOpenerPluginRegisterWithRegistrar(registrar("document_opener"));
    PermissionsPluginRegisterWithRegistrar(registrar("permissions"));
    ScreenBrightnessPluginRegisterWithRegistrar(registrar("screen_brightness"));
    ScreenGeometryPluginRegisterWithRegistrar(registrar("screen_geometry"));
    SharingPluginRegisterWithRegistrar(registrar("sharing"));
    UrlLauncherPluginRegisterWithRegistrar(registrar("url_launcher"));
    VideoPlaybackPluginRegisterWithRegistrar(registrar("video_playback"));
    WindowManagerPluginRegisterWithRegistrar(registrar("window_manager"));
}
