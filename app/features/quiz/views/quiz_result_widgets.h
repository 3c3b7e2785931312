#pragma once

// Pieces the result summary and the result screen share.

#include "config/themes.h"
#include "models/quiz/question_result_model.h"

#include <QColor>
#include <QMargins>
#include <QString>
#include <QWidget>

class QLabel;
class QStackedLayout;
class QTextEdit;
class QVBoxLayout;

namespace quiz_result_widgets {

inline const QColor rightGreen = QColor::fromRgb(0x6FDC43);
inline const QColor wrongRed = QColor::fromRgb(0xFF1414);

// A plain-text label in a text role of the running theme, at weight (0: the role's).
QLabel *roleLabel(const QString &text, TextRole Theme::*role, int weight = 0, int pixelSize = 0);
// translated "Time taken", ": ", the duration as minutes and seconds, " ", translated "minute(s)".
QString timeTakenText(double minutes);
// The result's duration in minutes; 0 without data or for a text that is no number.
double durationOf(const QuizResultModel &result);
// An option title as plain text: HTML entities the backend escaped ("&lt;h1&gt;") read as the
// characters they stand for; a title holding markup is left as it is and never rendered.
QString optionText(const QString &title);
// Aligns a view of backend HTML to the start of the UI's direction, whatever the text's script.
void alignToReading(QTextEdit *view);
// Paints a page with the theme's scaffold background.
void scaffoldBackground(QWidget *page);

// The body of a result page: a spinner while the result is being worked out, else a column that
// scrolls.
class ResultBody : public QWidget {
public:
    explicit ResultBody(const QMargins &columnMargins, QWidget *parent = nullptr);

    QVBoxLayout *column() const { return m_column; }
    // Shows the spinner and returns false while processing; otherwise shows the column, emptied
    // for the page to fill again.
    bool showResult(bool processing);

private:
    QStackedLayout *m_stack;
    QVBoxLayout *m_column;
};

} // namespace quiz_result_widgets
