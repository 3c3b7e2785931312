#pragma once

// The application-wide debug print: the function through which the application prints its debug
// messages. A screen may put its own function in place for as long as it is open, and must put
// the previous one back when it closes.

#include <QString>

#include <functional>
#include <optional>

namespace debug_print {

using Function = std::function<void(const std::optional<QString> &message)>;

// Prints through the function in place (at start: standard error).
void print(const std::optional<QString> &message);
// Puts function in place and returns the one it replaces.
Function replace(Function function);
// Writes message to the diagnostic log (the category "velmora.diagnostics", debug level) rather
// than to the console.
void toDiagnosticLog(const std::optional<QString> &message);

} // namespace debug_print
