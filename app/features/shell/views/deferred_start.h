#pragma once

#include <functional>

// Start-up work that the first frame does not need (the fonts, the connectivity backend, the
// settings request): it runs once the window shows its first frame, and at the latest when the
// shell replaces the splash screen, so that nothing the shell needs is left undone.
namespace deferred_start {

// Queues work; queued work runs once, in the order it was added.
void add(std::function<void()> work);

// Runs the queued work after the first frame on screen: the engine draws the first frame off
// screen and the host then shows the window, whose first paint follows. Without the engine's
// view, on the next turn of the event loop.
void runAfterFirstFrame();

// Runs whatever is still queued, now.
void finish();

} // namespace deferred_start
