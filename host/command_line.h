#pragma once

#include <string>
#include <vector>

// The process's arguments after the program name, in UTF-8. An argument that cannot be
// converted becomes an empty text in its place, so positions do not shift.
std::vector<std::string> CommandLineArgumentsUtf8();

// An empty text for no input or input that is not valid UTF-16.
std::string Utf16ToUtf8(const wchar_t *text);

// Gives the process a console for standard output and standard error.
void OpenDebugConsole();
