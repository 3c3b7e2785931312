#include "features/shell/views/deferred_start.h"

#include "engine/app_api.h"

#include <QList>
#include <QTimer>
#include <QWidget>

namespace deferred_start {

namespace {

QList<std::function<void()>> &queued()
{
    static QList<std::function<void()>> work;
    return work;
}

} // namespace

void add(std::function<void()> work)
{
    queued().append(std::move(work));
}

void runAfterFirstFrame()
{
    if (!engine::view()) {
        QTimer::singleShot(0, &finish);
        return;
    }
    engine::addPostFrameCallback([] {
        // The host shows the window from its own callback of this frame, the one drawn off screen;
        // once shown, the next frame is the first paint on screen.
        if (engine::view()->isVisible())
            engine::addPostFrameCallback(&finish);
        else
            QTimer::singleShot(0, &finish);
    });
}

void finish()
{
    // Work may queue more work; it runs in this same pass.
    while (!queued().isEmpty())
        queued().takeFirst()();
}

} // namespace deferred_start
