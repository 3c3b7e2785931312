#include "entry.h"

#include "engine/engine.h"
#include "win32_window.h"

#include <windows.h>

unsigned MonitorDpi(platform::MonitorHandle monitor)
{
    return engine::GetDpiForMonitor(monitor);
}

// The command line and show command are not used: the arguments come from GetCommandLineW and
// the window always opens in its normal state once the engine has drawn.
int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t *, int)
{
    return RunHost();
}
