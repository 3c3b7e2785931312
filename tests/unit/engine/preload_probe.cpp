// Application code for the engine's preload test: each entry notes the thread it ran on and, for
// the preload entry, the asset folder it was given.
#include "engine/app_api.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

namespace {

QStringList &events()
{
    static QStringList seen;
    return seen;
}

QString thread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread() ? QStringLiteral("ui")
                                                                              : QStringLiteral("worker");
}

} // namespace

VELMORA_APP_ENTRY void app_preload()
{
    events() << QStringLiteral("preload on %1, assets %2").arg(thread(), engine::assetsDirectory());
}

VELMORA_APP_ENTRY void app_main()
{
    events() << QStringLiteral("main on %1").arg(thread());
}

// Hands the events over and forgets them (the library stays loaded between test cases).
VELMORA_APP_ENTRY QStringList takeEvents()
{
    return std::exchange(events(), {});
}
