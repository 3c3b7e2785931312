#pragma once

#include "features/learning/views/dashboard_tab/dashboard_widgets.h"
#include "models/course/my_list_models.h"

class CourseClassQuizTabController;
class QuizController;

// The Dashboard tab's third page: the student's quizzes, or the quiz tab's search results while
// a search runs. A card opens the quiz details at once while they load.
class MyQuizView : public DashboardListPage {
    Q_OBJECT
public:
    explicit MyQuizView(QWidget *parent = nullptr);

    // Empties the list and starts its load without waiting; ignored while the list loads.
    void refresh() override;
    // Points the quiz controller at quiz record id, starts its details load and pushes the
    // details screen.
    void openQuiz(int id);

protected:
    // Names the shared title again, as every showing of the list does.
    void showEvent(QShowEvent *event) override;

private:
    void render();
    QWidget *card(const MyQuizModel &entry);

    QuizController *m_quizzes;
    CourseClassQuizTabController *m_tab;
};
