/*
 * Routes debug messages through one replaceable process-wide function, which starts as the console
 * writer; print() calls it and replace() swaps it.
 */
#include "core/diagnostics/debug_print.h"

#include <QLoggingCategory>

#include <cstdio>
#include <utility>

Q_LOGGING_CATEGORY(lcDiagnostics, "velmora.diagnostics", QtInfoMsg)

namespace debug_print {

namespace {

void toConsole(const std::optional<QString> &message)
{
    std::fprintf(stderr, "%s\n", message ? qPrintable(*message) : "");
    std::fflush(stderr);
}

Function &current()
{
    static Function function = toConsole;
    return function;
}

} // namespace

void print(const std::optional<QString> &message)
{
    // A copy: the function may replace itself while it runs.
    const Function function = current();
    // An empty function put in place silences printing; calling it would throw
    // std::bad_function_call.
    if (function)
        function(message);
}

Function replace(Function function)
{
    return std::exchange(current(), std::move(function));
}

void toDiagnosticLog(const std::optional<QString> &message)
{
    // The category starts at info level, so these messages are dropped unless logging rules enable
    // debug.
    qCDebug(lcDiagnostics).noquote() << message.value_or(QString());
}

} // namespace debug_print
