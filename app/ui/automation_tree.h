#pragma once

// What the automation hook's "tree" command reports: the widgets a user can see in a window and
// in the pop-up menus over it, with what layout checks need to judge a screen from outside.

#include <QJsonObject>
#include <QPixmap>

class QWidget;

namespace automation {

// The visible widgets of window and of the pop-ups shown over it, in tree order, as
// {"window": [w, h], "widgets": [...]}; each widget:
//   i, p          its index and its parent's (-1 for a window or a pop-up)
//   class, name   class name and object name
//   rect, clip    its rectangle in window coordinates, and the part its ancestors leave visible
//   top           whether a click at the centre of that part reaches it (nothing lies over it)
//   sideways      a scroll area that scrolls sideways now
//   viewport      the viewport of a scroll area
//   text, font    the text it shows ("acc": the accessible name of a widget that paints its own)
//                 and [family, pixel size, line height] of its font
//   kind          what shows the text: label, button, field, document or action (a menu's item)
//   line, needed  the height of its first line as laid out in the fonts that draw it (fallbacks
//                 included), and of all its lines at its width for a label that wraps
//   lineBox       the box each line is drawn in, for a widget that publishes it
//                 ("paintedLineHeight")
//   textRect      where a label's text lies (window coordinates)
//   emoji         the positions in text of digits, spaces, "#" and "*" that the colour emoji
//                 font draws
// A menu's items are entries of class "QAction" under their menu.
QJsonObject describeWindow(QWidget *window);

// The window's picture with the visible pop-ups over it painted where the user sees them.
QPixmap pictureOf(QWidget *window);

} // namespace automation
