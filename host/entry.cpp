/*
 * Describes the engine project by its relative paths and runs the host from console setup through
 * the message loop to the exit code.
 */
#include "entry.h"

#include "command_line.h"
#include "engine_window.h"

#include <memory>

engine::EngineProject HostProject()
{
    engine::EngineProject project;
    project.assetsPath = L"data\\assets";
    project.icuDataPath = L"data\\icudtl.dat";
    project.codePath = L"data\\app.so";
    return project;
}

int RunHost()
{
    // A console is created only when there is no parent console to attach to and a debugger is
    // present.
    if (!platform::AttachParentConsole() && platform::DebuggerPresent())
        OpenDebugConsole();

    platform::InitializeCom();

    engine::EngineProject project = HostProject();
    // Must be set before the window is constructed, since EngineWindow keeps its own copy of the
    // project.
    project.entryArguments = CommandLineArgumentsUtf8();

    auto window = std::make_unique<EngineWindow>(project);
    if (!window->OpenWindow(L"velmora", Point{10, 10}, Size{1280, 720})) {
        window.reset(); // COM stays initialised on this path
        return 1;
    }
    window->SetQuitWhenClosed(true);

    platform::RunMessageLoop();

    platform::UninitializeCom();
    window.reset();
    return 0;
}
