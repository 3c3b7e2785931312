#pragma once

#include "core/rx.h"
#include "models/course/course_main.h"

#include <QCoroTask>
#include <QFrame>

#include <functional>

class QAbstractButton;
class QStackedWidget;

// The dialog that offers to start a lesson's quiz: "Start Quiz", the question, the quiz's time,
// "Cancel" and "Start". A tap outside it closes it. Object name "startQuizDialog".
class StartQuizDialog : public QFrame {
    Q_OBJECT
public:
    struct Actions {
        // True while the start request runs: the button gives way to a spinner.
        Rx<bool> *isStartLoading = nullptr;
        // Asks the backend to start the attempt.
        std::function<QCoro::Task<bool>()> start;
        // Runs after the dialog has closed on an accepted start.
        std::function<void()> started;
    };

    // heightUnit: one hundredth of the window's height, the buttons' height unit.
    StartQuizDialog(const CourseMain &quizDetails, double heightUnit, Actions actions,
                    QWidget *parent = nullptr);

    // "Quiz Time: " the time and "minute(s)", or "minute(s) per question" when the quiz gives a
    // time per question; translated.
    static QString timeLine(const CourseMain &quizDetails);

    QAbstractButton *startButton() const { return m_start; }
    QAbstractButton *cancelButton() const { return m_cancel; }
    bool isShowingSpinner() const;

    // Shows the dialog over the root stack.
    static StartQuizDialog *open(const CourseMain &quizDetails, double heightUnit, Actions actions);

private:
    QCoro::Task<> pressStart();
    void close();

    Actions m_actions;
    QAbstractButton *m_start = nullptr;
    QAbstractButton *m_cancel = nullptr;
    QStackedWidget *m_startSlot = nullptr;
};
