#pragma once

#include "engine/service.h"

#include <functional>

class QWidget;

namespace engine {

class MediaPlayer;

// Shows a player's picture with the standard controls (play and pause, seek bar, volume, full
// screen). A player shows on the surface made for it last.
class VideoSurface : public Service {
public:
    static constexpr const char *identifier = "video_surface";
    // The object name of a surface's bar of controls, below the picture: a page that lays its own
    // widgets over the picture leaves the bar free.
    static constexpr const char *controlsName = "videoControls";
    // The object name of its play and pause button.
    static constexpr const char *playPauseName = "videoPlayPause";

    // nullptr when the media backend cannot be loaded (the reason is printed).
    virtual QWidget *createSurface(MediaPlayer *player, QWidget *parent = nullptr) = 0;
    // A surface for a page that lays its own widgets over the picture: its full-screen control
    // calls fullScreenRequested instead of turning the surface into a window of its own.
    virtual QWidget *createEmbeddedSurface(MediaPlayer *player, QWidget *parent,
                                           std::function<void()> fullScreenRequested)
    {
        (void)fullScreenRequested;
        return createSurface(player, parent);
    }
};

} // namespace engine
