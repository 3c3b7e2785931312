#pragma once

#include <QString>

class MyCourseController;
class QWidget;

namespace questions_answer {

// Whether a typed question goes out: anything but blanks and line breaks.
bool shouldSend(const QString &text);

} // namespace questions_answer

// The "Q/A" tab of the enrolled student's course screen: the course's questions and answers in
// the backend's order, and along the bottom the bar through which the student posts one. w is
// one hundredth of the window's width. Object name "questionsAnswerWidget".
QWidget *questionsAnswerWidget(MyCourseController *courses, double w);
