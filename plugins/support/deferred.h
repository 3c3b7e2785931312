#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <functional>

namespace plugins {

// Runs work on the next turn of the event loop, so that answers are always asynchronous, as
// callers of a platform facility expect.
inline void later(std::function<void()> work)
{
    if (!work)
        return;
    if (auto *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
    else
        work();
}

// Calls an optional callback later with the given arguments.
template <class Callback, class... Args> void answerLater(Callback callback, Args... args)
{
    if (callback)
        later([callback = std::move(callback), args...] { callback(args...); });
}

} // namespace plugins
