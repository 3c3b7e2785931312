#pragma once

#include "engine/service.h"

#include <QUrl>
#include <functional>

namespace engine {

// Plays a video in the system's own player.
class VideoPlayback : public Service {
public:
    static constexpr const char *identifier = "video_playback";

    // Accepts http, https and existing local files; done runs later on the event loop.
    virtual void play(const QUrl &url, std::function<void(bool)> done = {}) = 0;
};

} // namespace engine
