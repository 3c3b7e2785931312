#pragma once

#include "engine/service.h"

#include <QSize>
#include <QString>

namespace engine {

// The application's main window.
class WindowManager : public Service {
public:
    static constexpr const char *identifier = "window_manager";

    virtual void setTitle(const QString &title) = 0;
    virtual QString title() const = 0;
    virtual void setFullScreen(bool on) = 0;
    virtual bool isFullScreen() const = 0;
    virtual void setMinimumSize(const QSize &size) = 0;
    // Keeps the window's content out of screen captures where the platform can; the flag is kept
    // and reported either way.
    virtual void setExcludedFromCapture(bool on) = 0;
    virtual bool isExcludedFromCapture() const = 0;
};

} // namespace engine
