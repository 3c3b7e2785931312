#include "features/learning/platform/capture_guard.h"

#include "engine/service.h"
#include "engine/services/window_manager.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCapture, "velmora.capture", QtInfoMsg)

namespace capture_guard {

namespace {
bool requested = false;
} // namespace

void excludeApplicationWindow()
{
    if (requested)
        return;
    requested = true;
    // The window manager acts on the application's main window, never on whichever window
    // happens to be in front.
    if (const auto windows = engine::service<engine::WindowManager>())
        windows->setExcludedFromCapture(true);
    else
        qCInfo(lcCapture) << "no window manager: the window cannot be kept out of screen captures";
}

bool isRequested()
{
    return requested;
}

void resetForTesting()
{
    requested = false;
}

} // namespace capture_guard
