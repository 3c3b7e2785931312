#pragma once

#include "models/quiz/question_result_model.h"
#include "ui/navigator.h"

#include <QPointer>
#include <QWidget>

namespace quiz_result_widgets {
class ResultBody;
}
class QVBoxLayout;
class QuestionController;

// What follows a finished attempt: the time taken and, once the marking is published, the
// counts of right, wrong and skipped questions with the way to the per-question results. Its
// back action leaves the summary and the quiz page beneath it together.
class MyQuizResultSummary : public QWidget, public BackGuard {
    Q_OBJECT
public:
    explicit MyQuizResultSummary(QWidget *parent = nullptr);

    struct Counts {
        int n = 0;
        int correct = 0;
        int wrong = 0;
        int skipped = 0;
    };
    // A question counts as correct only when marked not wrong, as skipped only when marked not
    // submitted; all 0 without data.
    static Counts countsOf(const QuizResultModel &result);
    // The result's duration in minutes; 0 without data or for a text that is no number.
    static double durationOf(const QuizResultModel &result);
    // The marking is published: "publish" is the number 1.
    static bool isPublished(const QuizResultModel &result);

    void backRequested() override;

private:
    void render();

    QPointer<QuestionController> m_controller;
    quiz_result_widgets::ResultBody *m_body;
    QVBoxLayout *m_contentColumn;
};
