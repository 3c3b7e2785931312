#pragma once

#include <QCoroTask>

class QuizController;
class QWidget;

// The Q/A tab of the quiz details: the questions and answers about the quiz, in the backend's
// order, over the student's input bar. widthUnit is a hundredth of the window's width.
QWidget *questionAnswerWidget(QuizController *quiz, double widthUnit);

namespace quiz_details {
// Posts the comment field's text about the open quiz unless it is blank; a send while an earlier
// one is on its way is ignored.
QCoro::Task<> sendComment(QuizController *quiz);
bool isPostingComment();
} // namespace quiz_details
