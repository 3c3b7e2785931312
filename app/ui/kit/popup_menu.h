#pragma once

// Menus that open inside the window. A menu is a window of its own, which the platform keeps on
// the screen only: opened by a control near the window's edge it would hang out of the window.

class QMenu;
class QPoint;
class QWidget;

namespace popup_menu {
// Starts menu's item texts at its start side, the right under Arabic. The platform's style
// mirrors an item's parts but starts its text at the left whatever the direction. Once, when the
// menu is made: a new style polishes the menu again.
void alignItemsToStart(QMenu *menu);
// Opens menu below anchor in the anchor's direction, lined up with the anchor's end edge (its left
// edge under Arabic), so that it opens inwards from a control at the end of a row; moved inside
// anchor's window.
void popUpBelow(QMenu *menu, QWidget *anchor);
// The top-left corner, in global coordinates, that keeps menu inside within's window when it
// would open at wanted: moved back along each axis as far as needed.
QPoint keptInside(QMenu *menu, QWidget *within, const QPoint &wanted);
} // namespace popup_menu
