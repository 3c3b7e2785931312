#pragma once

// What the quiz details screen derives from its records: whether an attempt may start, the quiz
// time wording, and one row of the attempts table.

#include "models/course/course_main.h"
#include "models/quiz/my_quiz_results_model.h"

#include <QColor>
#include <Qt>
#include <QString>

class QWidget;

namespace quiz_details {

// Lays widget out right to left under the Arabic UI locale.
void followReadingDirection(QWidget *widget);
// The start (or end) side of the reading direction, whatever the text's own direction, so that
// Latin and Arabic texts of one column line up.
Qt::Alignment startAlignment();
Qt::Alignment endAlignment();

// Only a quiz that exists and allows multiple attempts (exactly the number 1) can be started here.
bool canStartQuiz(const CourseMain &details);

// The quiz time line: the question time, a blank and translated "minute(s) per question" when
// the time counts per question (type 0), else translated "minute(s)". A missing time gives the
// wording alone.
QString quizTimeText(const Quiz *quiz);

// One attempt of the results table.
struct AttemptRow {
    QString date;       // the English medium date of the start
    qint64 score = 0;   // whole marks
    qint64 total = 0;
    QString state;      // "Pending", the backend's status, or empty
    QString percentage; // score / total * 100 with two decimals; empty without a matching result

    QString markText() const;       // " 6/7"
    QString percentageText() const; // "85.71 %"
};

// The values of attempt's row: the last result whose quiz test id equals the attempt's id (as
// JSON values: a number never equals a text) gives score, total, state and percentage. A total
// of 0 gives "0.00".
AttemptRow attemptRow(const MyQuizResultsData &attempt);

// The badge of a state: text, text colour and background.
struct Badge {
    QString text;
    QColor textColor;
    QColor background;
};
// "Pending" upper-cased on a light blue-grey, "Failed" on red, anything else on primary.
Badge badgeFor(const QString &state, const QColor &primary);

} // namespace quiz_details
