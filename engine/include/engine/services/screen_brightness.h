#pragma once

#include "engine/service.h"

namespace engine {

// Brightness of the screen, 0 to 1.
class ScreenBrightness : public Service {
public:
    static constexpr const char *identifier = "screen_brightness";

    virtual double current() const = 0;
    virtual void setBrightness(double value) = 0; // clamped to 0..1
    virtual void resetBrightness() = 0;           // back to the system's value
};

} // namespace engine
