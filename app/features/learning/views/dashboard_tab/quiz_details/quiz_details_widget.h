#pragma once

#include <QCoroTask>
#include <QFrame>

class QuizController;
class QWidget;

// The Instruction tab of the quiz details: the instruction, the quiz time and, for a quiz that
// can be attempted again, the "Start Quiz" button that opens QuizStartDialog. heightUnit and
// widthUnit are hundredths of the window's height and width.
QWidget *quizDetailsWidget(QuizController *quiz, double heightUnit, double widthUnit);

// Asks whether to start the quiz; "Start" starts an attempt and opens the quiz page, a refusal
// shows a notice and leaves the dialog open. The button gives way to a spinner while a start
// runs, and a second press meanwhile is ignored.
class QuizStartDialog : public QFrame {
    Q_OBJECT
public:
    QuizStartDialog(QuizController *quiz, double heightUnit, QWidget *parent = nullptr);

    // Opens the dialog over the window.
    static QuizStartDialog *open(QuizController *quiz, double heightUnit);

    QCoro::Task<> start();
    bool isStarting() const { return m_starting; }

private:
    void showStartButton();

    QuizController *m_quiz;
    QWidget *m_startSlot;
    double m_heightUnit;
    bool m_starting = false;
};
