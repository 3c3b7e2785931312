#include "ui/kit/popup_menu.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

namespace popup_menu {

namespace {

// The style mirrors a menu item's parts but draws its text "left" in a painter that keeps the
// application's direction, which puts it at the left of a right-to-left item. In the item's own
// direction "left" is the start.
class ItemsInTheirDirection : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element != CE_MenuItem) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        painter->save();
        painter->setLayoutDirection(option->direction);
        QProxyStyle::drawControl(element, option, painter, widget);
        painter->restore();
    }
};

QRect windowArea(QWidget *within)
{
    QWidget *window = within->window();
    return QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
}

} // namespace

void alignItemsToStart(QMenu *menu)
{
    static ItemsInTheirDirection *const style = [] {
        auto *made = new ItemsInTheirDirection;
        made->setParent(qApp);
        return made;
    }();
    menu->setStyle(style);
}

QPoint keptInside(QMenu *menu, QWidget *within, const QPoint &wanted)
{
    const QRect area = windowArea(within);
    const QSize size = menu->sizeHint();
    return QPoint(qMax(area.left(), qMin(wanted.x(), area.right() + 1 - size.width())),
                  qMax(area.top(), qMin(wanted.y(), area.bottom() + 1 - size.height())));
}

void popUpBelow(QMenu *menu, QWidget *anchor)
{
    menu->setLayoutDirection(anchor->layoutDirection());
    menu->ensurePolished();
    const QSize size = menu->sizeHint();
    const QRect box(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    const QRect area = windowArea(anchor);
    const int x = anchor->isRightToLeft() ? box.left() : box.right() + 1 - size.width();
    int y = box.bottom() + 1;
    // Above the anchor when there is no room below it.
    if (y + size.height() > area.bottom() + 1 && box.top() - size.height() >= area.top())
        y = box.top() - size.height();
    menu->popup(keptInside(menu, anchor, QPoint(x, y)));
}

} // namespace popup_menu
