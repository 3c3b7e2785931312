#pragma once

#include <QPointer>
#include <QWidget>

namespace quiz_result_widgets {
class ResultBody;
}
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
    quiz_result_widgets::ResultBody *m_body;
    QVBoxLayout *m_listColumn;
};
