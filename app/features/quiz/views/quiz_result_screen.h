#pragma once

#include <QPointer>
#include <QWidget>

class QStackedLayout;
class QVBoxLayout;
class QuestionController;

// The per-question result of an attempt: the time taken, then each question with the written
// answer or the options with the right ones marked, and whether the student's answer was right.
class QuizResultScreen : public QWidget {
    Q_OBJECT
public:
    explicit QuizResultScreen(QWidget *parent = nullptr);

private:
    void render();

    QPointer<QuestionController> m_controller;
    QStackedLayout *m_stack;
    QWidget *m_list;
    QVBoxLayout *m_listColumn;
};
