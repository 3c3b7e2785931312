#pragma once

// What the shared widgets ask of the screens above them, installed from above (the shell's
// DashboardBinding) so that the widget kit never reaches a controller. Each entry may be empty:
// the widget then does without it.

#include "core/rx.h"

#include <functional>

struct ShellActions {
    // The signed-in state the bars follow (the guest's menu button shows while it is false).
    std::function<const Rx<bool> *()> signedIn;
    // Opens the guest's side drawer of the shell.
    std::function<void()> openMenu;
    // Opens the catalogue's filter drawer.
    std::function<void()> openFilter;
    // Brings the shell to the Account tab (the sign-in prompt's button).
    std::function<void()> showAccountTab;
    // Rebuilds the application's UI (a new language); set by the shell's RestartApp.
    std::function<void()> restartApp;
};

ShellActions &shellActions();
