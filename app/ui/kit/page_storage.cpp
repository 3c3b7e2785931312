/*
 * Keeps widget values in a map stored as a dynamic property on the page, which pageOf() finds by
 * climbing the parents, so the widgets of a page share one set of keys.
 */
#include "ui/kit/page_storage.h"

#include "ui/navigator.h"

#include <QVariantMap>
#include <QWidget>

namespace page_storage {

namespace {

const char *const property = "_pageStorage";

QWidget *pageOf(const QWidget *widget)
{
    const QWidget *page = widget;
    while (page && page->parentWidget() && !qobject_cast<PageStack *>(page->parentWidget()))
        page = page->parentWidget();
    return const_cast<QWidget *>(page);
}

} // namespace

QVariant read(const QWidget *widget, const QString &key)
{
    const QWidget *page = pageOf(widget);
    return page ? page->property(property).toMap().value(key) : QVariant();
}

void write(QWidget *widget, const QString &key, const QVariant &value)
{
    QWidget *page = pageOf(widget);
    if (!page)
        return;
    // toMap() returns a copy, so the changed map has to be set back.
    QVariantMap storage = page->property(property).toMap();
    storage.insert(key, value);
    page->setProperty(property, storage);
}

} // namespace page_storage
