#pragma once

// The engine's client layer as the host program sees it. Free of Qt so that the host's Windows
// sources compile against it as well.

#include "engine/engine_project.h"
#include "engine/service.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class ViewController;
class Engine;
class View;

using NativeWindow = void *;  // HWND on Windows, the view's QWidget on Linux
using MonitorHandle = void *; // HMONITOR on Windows, a QScreen on Linux

// Starts loading the project's application code on a thread of its own, so that it loads while
// the host starts the toolkit; CreateViewController then takes it for the same project. For the
// host's main, before the QApplication exists (the code must not need it while it loads).
void PreloadCode(const EngineProject &project);

// Starts the engine with the project and creates a view of the given physical size. On failure
// the controller has no engine and no view, and "Failed to create view controller." has been
// written to standard error.
ViewController *CreateViewController(int width, int height, const EngineProject &project);
Engine *GetEngine(ViewController *controller);
View *GetView(ViewController *controller);
NativeWindow GetNativeWindow(View *view);
PluginRegistrar *GetRegistrarForPlugin(Engine *engine, const char *pluginName);
void SetNextFrameCallback(Engine *engine, std::function<void()> callback);
void ForceRedraw(ViewController *controller);
std::optional<std::intptr_t> HandleTopLevelWindowMessage(ViewController *controller, NativeWindow window,
                                                         unsigned message, std::uintptr_t wparam,
                                                         std::intptr_t lparam);
void ReloadSystemFonts(Engine *engine);
// How the host keeps its window out of screen captures (true: excluded; the answer says whether
// the system agreed). The window manager plug-in's requests go through it.
void SetCaptureExclusionHandler(Engine *engine, std::function<bool(bool exclude)> handler);
void DestroyViewController(ViewController *controller);
void ResyncOutputStreams();
unsigned GetDpiForMonitor(MonitorHandle monitor);

// Names of the plug-ins whose registrar was asked for, in order (diagnostics and tests).
std::vector<std::string> RegisteredPluginNames();

} // namespace engine
