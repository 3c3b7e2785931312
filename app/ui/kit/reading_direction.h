#pragma once

// What mirrors under the UI locale "ar": a screen's layout direction, texts that start on the
// reading side whatever their own script, and the arrow that leads back.

#include <QChar>

class QLabel;
class QWidget;

// Lays widget out from the right while the UI locale is "ar", now and after a change.
void followReadingDirection(QWidget *widget);
// Starts label's text on the reading side (the right under "ar"), now and after a change. A
// label otherwise aligns by its text's own direction, so an English name in an Arabic row would
// sit at the far end, away from its icon.
void alignStart(QLabel *label);
// The icon font's arrow that points back along the reading direction.
QChar backArrowGlyph();
