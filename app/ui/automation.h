#pragma once

// Remote control for end-to-end runs: when the environment variable VELMORA_AUTOMATION names a
// local socket, the program listens there for commands that find widgets by object name and act
// on them as a user would. Without the variable nothing listens.
//
// Protocol: one JSON object per line in, one JSON object per line out, in order. Every answer
// has "ok"; a refusal has "ok": false and "error".
//   {"cmd":"find","name":N}           found, visible, class, geometry (in its window)
//   {"cmd":"click","name":N}          presses and releases the left button at the widget's centre
//                                     (or an open menu's item of that name); a click that opens
//                                     a menu or a modal dialog is answered while it shows;
//                                     "button":"right" presses the right button instead
//   {"cmd":"type","name":N,"text":T}  replaces the field's text by typing T; answers the new text
//   {"cmd":"text","name":N}           the widget's text
//   {"cmd":"wait","name":N,"timeout":ms}  until a widget (or an open menu's item) named N is
//                                     visible (default 10 s)
//   {"cmd":"grab","path":P[,"name":N]}    the window (holding N), with the menus open over it,
//                                     as a PNG file at P
//   {"cmd":"tree"}                    the visible widgets of the window and its menus, with
//                                     geometry, texts and fonts (automation_tree.h)
//   {"cmd":"resize","width":W,"height":H} the window's size
//   {"cmd":"list"}                    names of the visible named widgets
//   {"cmd":"back"}                    the user's back action (the Esc key)
//   {"cmd":"open","screen":S,...}     opens screen S as its feature registered it; the other
//                                     members are its arguments
//   {"cmd":"property","name":N,"property":P}  the value of the widget's Qt property P
//   {"cmd":"page","name":N[,"script":S]}      the address of the web page in N and, with S, the
//                                     result of running the script S in that page
// Of several widgets with one name, a visible one is used before a hidden one. find, click,
// type, text, wait, property and page take "containing": only widgets that show that text
// themselves or in a label, button or field inside them count.

#include <QJsonObject>
#include <QString>

#include <functional>

namespace automation {

// Opens a screen from a command's arguments; an empty text when it opens, else why it cannot.
using ScreenOpener = std::function<QString(const QJsonObject &arguments)>;
// Lets the hook open a screen directly, for screens whose way in is not built yet or is long.
// The application registers its screens in app_wiring::connectFeatures; a later registration of a
// name replaces the earlier.
bool registerScreen(const QString &name, ScreenOpener opener);

inline constexpr const char *socketVariable = "VELMORA_AUTOMATION";

// Starts listening when VELMORA_AUTOMATION is set; call once the root widget exists. The socket
// is accessible to the user alone. Returns whether the hook listens.
bool startIfRequested();

} // namespace automation
