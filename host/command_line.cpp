/*
 * Turns the process's wide command line into UTF-8 arguments and points the standard streams at a
 * newly allocated console.
 */
#include "command_line.h"

#include "engine/engine.h"
#include "platform/platform.h"

#include <cstdio>
#include <iostream>

std::vector<std::string> CommandLineArgumentsUtf8()
{
    std::vector<std::string> arguments;
    const auto split = platform::SplitCommandLine();
    if (!split)
        return arguments;
    // Index 0 is the program name, so three split parts give two arguments.
    for (std::size_t i = 1; i < split->size(); ++i)
        arguments.push_back(Utf16ToUtf8((*split)[i].c_str()));
    return arguments;
}

std::string Utf16ToUtf8(const wchar_t *text)
{
    if (!text)
        return {};
    return platform::WideToUtf8(text).value_or(std::string());
}

void OpenDebugConsole()
{
    if (!platform::AllocateConsole())
        return;
    if (!platform::ReopenStandardStream(stdout))
        platform::DuplicateStdoutOnto(1);
    // Stdout is settled first because stderr falls back to a copy of it.
    if (!platform::ReopenStandardStream(stderr))
        platform::DuplicateStdoutOnto(2);
    std::ios::sync_with_stdio();
    engine::ResyncOutputStreams();
}
