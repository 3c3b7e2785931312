/*
 * Empties a layout depth first: each item is taken out, its widget discarded or its nested layout
 * emptied, and only then deleted.
 */
#include "ui/kit/layouts.h"

#include <QLayout>
#include <QWidget>

void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            discardWidget(widget);
        else if (QLayout *inner = item->layout())
            clearLayout(inner);
        delete item;
    }
}

void discardWidget(QWidget *widget)
{
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}
