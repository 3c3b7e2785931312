#pragma once

// The rules every screen keeps, judged from the widget tree the automation hook reports
// ({"cmd":"tree"}, app/ui/automation_tree.h). Pure functions over that tree, so each rule is
// tested on small trees of its own (test_layout_checks.cpp).

#include <QJsonObject>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

namespace atlas {

struct Widget {
    int index = -1;
    int parent = -1;
    QString className;
    QString name;
    QRect rect; // in window coordinates
    QRect clip; // the part its ancestors leave visible
    bool top = true;
    bool sideways = false;
    bool viewport = false;
    QString text;
    QString accessible;
    QString kind; // label, button, field, document, action; empty for other widgets
    QString family;
    int lineHeight = 0; // a line of its own font, by that font's metrics
    int drawnLine = 0;  // its first line as laid out in the fonts that draw it, fallbacks included
    int needed = 0;     // all its lines at its width, for a label that wraps
    int lineBox = 0;    // the box each line is drawn in, for a label that paints its lines itself
    QRect textRect; // labels only
    QList<int> emoji;
};

struct Tree {
    QSize window;
    QList<Widget> widgets; // tree order: a parent comes before its children

    static Tree fromJson(const QJsonObject &answer);
    bool isAncestor(int ancestor, int widget) const;
    // The widget's object name, else its class under the nearest named ancestor, with a bit of
    // its text: how a finding names it.
    QString describe(int widget) const;
    // The viewport of the nearest scroll area holding it, else the window.
    QRect scrollFrame(int widget) const;
    // Its own name and those of its ancestors, innermost first.
    QStringList namesAround(int widget) const;
};

namespace rule {
inline const QString overflow = QStringLiteral("overflow");
inline const QString shortText = QStringLiteral("short-text");
inline const QString overlap = QStringLiteral("overlap");
inline const QString emojiDigits = QStringLiteral("emoji-digits");
inline const QString mirror = QStringLiteral("mirror");
inline const QString cpu = QStringLiteral("cpu");
inline const QString reach = QStringLiteral("reach");
} // namespace rule

struct Finding {
    QString rule;
    QString widget;
    QString detail;
    QList<QRect> boxes; // what the picture outlines
};

// Nothing reaches past the window's left or right edge unless a scroll area that scrolls
// sideways holds it. Only the outermost widget of a reaching subtree is named.
QList<Finding> checkOverflow(const Tree &tree);
// No visible label, button, field or row is lower than one line of its text, counting what its
// own containers cut off (a scroll area's viewport cuts by design); a label that wraps holds all
// its lines; a label that draws its lines itself draws each in a box as high as its glyphs.
QList<Finding> checkShortTexts(const Tree &tree);
// No two visible texts overlap, except the pairs named in intendedOverlaps().
QList<Finding> checkOverlaps(const Tree &tree);
// Digits, spaces, "#" and "*" come from the text's own font, never from the emoji font.
QList<Finding> checkEmojiDigits(const Tree &tree);
// The Arabic screen is the English one mirrored: each named widget of both, matched by name
// and order, lies where the window's width minus its English rectangle puts it (by its start
// edge, its end edge or its centre, since texts differ in width), within a few pixels; inside a
// scroll area, within its viewport, since the scroll bar keeps its side. Containers across most
// of the window and the named exceptions aside.
QList<Finding> checkMirrored(const Tree &english, const Tree &arabic);

// Everything but the mirror and CPU rules, which need a second tree or a measurement.
QList<Finding> checkScreen(const Tree &tree);

struct IntendedOverlap {
    QString first;  // an object name of the widget or of one of its ancestors
    QString second; // the same for the other one; "*" for anything
    QString reason;
};
const QList<IntendedOverlap> &intendedOverlaps();

struct MirrorException {
    QString name;
    QString reason;
};
const QList<MirrorException> &mirrorExceptions();

} // namespace atlas
