#pragma once

// Keeps the application's own window out of screen captures and recordings, through the window
// manager service (the host asks the system where it can). Once asked, the window stays excluded
// for the rest of the run.
namespace capture_guard {

// The first call asks the window manager; later calls do nothing.
void excludeApplicationWindow();
// Whether the exclusion has been asked for in this run.
bool isRequested();
// Forgets the request (tests only).
void resetForTesting();

} // namespace capture_guard
