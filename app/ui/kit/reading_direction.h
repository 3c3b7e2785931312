#pragma once

// What mirrors under the UI locale "ar": a screen's layout direction, texts that start on the
// reading side whatever their own script, and the arrow that leads back.

#include <QChar>

#include <QMargins>

class QLabel;
class QLayout;
class QObject;
class QWidget;

// Lays widget out from the right while the UI locale is "ar", now and after a change.
void followReadingDirection(QWidget *widget);
// Starts label's text on the reading side (the right under "ar"), now and after a change. A
// label otherwise aligns by its text's own direction, so an English name in an Arabic row would
// sit at the far end, away from its icon.
void alignStart(QLabel *label);
// Gives layout margins (as read in English) whose left and right swap while the UI locale is
// "ar", now and after a change, for as long as context lives: a box layout mirrors what it holds
// but not its own margins.
void followReadingMargins(QLayout *layout, const QObject *context, const QMargins &margins);
// The icon font's arrow that points back along the reading direction.
QChar backArrowGlyph();
// The icon font's chevrons that point back and forward along the reading direction.
QChar backChevronGlyph();
QChar forwardChevronGlyph();
