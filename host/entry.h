#pragma once

#include "engine/engine_project.h"

// The project the host starts the engine with (its paths; no entry arguments yet).
engine::EngineProject HostProject();

// The body of wWinMain: returns the process exit code.
int RunHost();
