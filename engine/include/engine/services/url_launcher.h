#pragma once

#include "engine/service.h"

#include <QUrl>
#include <functional>

namespace engine {

// Hands addresses to the desktop's handler for their scheme. Answers come later on the event loop.
class UrlLauncher : public Service {
public:
    static constexpr const char *identifier = "url_launcher";

    virtual void canLaunch(const QUrl &url, std::function<void(bool)> done) = 0;
    virtual void launch(const QUrl &url, std::function<void(bool)> done = {}) = 0;
};

} // namespace engine
