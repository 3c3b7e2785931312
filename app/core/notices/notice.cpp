/*
 * Forwards notices to the last sink in a list, or does nothing when the list is empty. The list
 * holds plain pointers it does not own, so a sink must be uninstalled before it is destroyed.
 */
#include "core/notices/notice.h"

#include <QList>

namespace notices {

namespace {
QList<NoticeSink *> &sinks()
{
    static QList<NoticeSink *> list;
    return list;
}
} // namespace

void install(NoticeSink *sink)
{
    // Removed first, so installing a sink again moves it to the end instead of listing it twice.
    sinks().removeOne(sink);
    sinks().append(sink);
}

void uninstall(NoticeSink *sink)
{
    sinks().removeOne(sink);
}

NoticeSink *sink()
{
    return sinks().isEmpty() ? nullptr : sinks().constLast();
}

void show(const Notice &notice)
{
    if (NoticeSink *s = sink())
        s->show(notice);
}

bool isShowing()
{
    const NoticeSink *s = sink();
    return s && s->isShowing();
}

void close()
{
    if (NoticeSink *s = sink())
        s->close();
}

} // namespace notices
