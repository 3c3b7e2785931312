#pragma once

#include "engine/engine.h"

// Registers the fourteen native plug-ins, in their fixed order, with the engine.
void RegisterNativePlugins(engine::Engine *registry);
