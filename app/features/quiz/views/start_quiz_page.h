#pragma once

#include "models/course/course_main.h"
#include "ui/navigator.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <chrono>

class QLabel;
class QStackedLayout;
class QStackedWidget;
class QuestionController;

// The states of the application's lifecycle as the quiz page counts them.
enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };

// Turns the desktop's signs of leaving into lifecycle states: the window minimised or hidden, or
// another application active, is paused; coming back is resumed. Each leave is reported once.
class LeaveWatcher : public QObject {
    Q_OBJECT
public:
    explicit LeaveWatcher(QWidget *page);

    // What the desktop reports, also called by tests.
    void applicationStateChanged(Qt::ApplicationState state);
    void windowStateChanged(Qt::WindowStates states);
    void windowVisibilityChanged(bool visible);

signals:
    void lifecycleStateChanged(AppLifecycleState state);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void evaluate();
    void watchWindow();

    QWidget *m_page;
    QPointer<QWidget> m_window;
    bool m_applicationActive = true;
    bool m_minimised = false;
    bool m_hidden = false;
    bool m_away = false;
};

// The screen on which the student takes a quiz: the counter, the countdown, the question
// circles and one page per question. It is left only through the final submission, and it
// counts how often the student leaves the application during the attempt.
class StartQuizPage : public QWidget, public BackGuard {
    Q_OBJECT
public:
    // courseMain's quiz is the quiz to take (the attempt was started already).
    explicit StartQuizPage(CourseMain courseMain, QWidget *parent = nullptr);
    ~StartQuizPage() override;

    const CourseMain courseMain;

    int pauseCount() const { return m_pauseCount; }
    bool isLoading() const { return m_isLoading; }
    QStackedWidget *pager() const { return m_pager; }
    LeaveWatcher *leaveWatcher() const { return m_leaveWatcher; }

    // The leave dialog: "Yes" finishes the attempt; after a refused final submission it offers
    // to try again or to leave.
    void _showQuizEndDialog();
    // The lifecycle rule: counts leaves and warns on return.
    QCoro::Task<> didChangeAppLifecycleState(AppLifecycleState state);
    void backRequested() override;

    // Pushes a quiz page for details on the window's navigator.
    static StartQuizPage *open(const CourseMain &details);

    // How long the placeholder shows before the questions, and the warning after a leave.
    static constexpr std::chrono::milliseconds placeholderTime{2000};
    static constexpr std::chrono::milliseconds warningTime{2000};

private:
    void loadin();
    void render();
    void showWarning();
    void openSummary();

    QPointer<QuestionController> m_controller;
    int m_pauseCount = 0;
    bool m_isLoading = true;
    bool m_prepared = false;
    bool m_leaveCounted = false;
    QStackedLayout *m_body;
    QLabel *m_counter = nullptr;
    QStackedWidget *m_pager = nullptr;
    LeaveWatcher *m_leaveWatcher;
    QPointer<QWidget> m_summary;
};
