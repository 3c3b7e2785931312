#pragma once

// What the engine offers the application code that it loads (Qt side).

#include <QString>
#include <functional>
#include <string>
#include <vector>

class QWidget;

#define VELMORA_APP_ENTRY extern "C" __attribute__((visibility("default")))

namespace engine {

// The symbol the engine calls when EngineProject::entryPoint is empty.
inline constexpr const char *defaultEntryPoint = "app_main";
// Optional symbol the engine calls before it unloads the view, so the application can release
// what it owns while the toolkit still runs.
inline constexpr const char *shutdownEntryPoint = "app_shutdown";

// Optional symbol the engine calls on the thread that loads the code ahead of the toolkit's start
// (PreloadCode), once it is loaded: work that needs neither the application object nor the view,
// such as decoding a picture, can run there. Of this API only assetsDirectory() answers yet.
inline constexpr const char *preloadEntryPoint = "app_preload";

using AppEntry = void (*)();

// Shows root as the view's only content, replacing (and deleting) the previous root.
void runApp(QWidget *root);
QWidget *rootWidget();
// The engine's view, the parent of every overlay the application puts above its pages.
QWidget *view();
const std::vector<std::string> &entryArguments();
// Absolute path of the asset folder.
QString assetsDirectory();
// Absolute path of the data folder beside the program.
QString dataDirectory();
void scheduleFrame();
// Asks the host to keep its window out of screen captures (or to stop); false when the host has
// no way to (no handler, or the system refused).
bool setWindowExcludedFromCapture(bool exclude);
// Runs callback once after the next frame has been drawn.
void addPostFrameCallback(std::function<void()> callback);

} // namespace engine
