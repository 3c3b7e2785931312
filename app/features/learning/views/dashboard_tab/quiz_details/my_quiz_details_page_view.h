#pragma once

#include "features/catalogue/controllers/details_tabs_controller.h"
#include "features/catalogue/views/details_page.h"

class QuizController;

// The three tabs of the quiz details: "Instruction", "Results", "Q/A". Each opening of the screen
// registers its own, so the selected tab survives the reloads of the details (a posted comment
// comes back on the "Q/A" tab) but not the screen.
class MyQuizDetailsTabController : public DetailsTabsController {
    Q_OBJECT
public:
    enum Tab { InstructionTab = 0, ResultsTab = 1, QuestionsTab = 2 };

    void onInit() override;
};

// One of the student's quizzes: a spinner while its details or attempts load, then the collapsing
// header with the quiz's picture and title over the tabs Instruction, Results and Q/A, all drawn
// from QuizController.
class MyQuizDetailsPageView : public DetailsPage {
    Q_OBJECT
public:
    explicit MyQuizDetailsPageView(QWidget *parent = nullptr);

    MyQuizDetailsTabController *tabs() const { return m_tabs; }

protected:
    void prepareBuild() override;
    bool isLoading() const override;
    DetailsScrollView *buildContent(double heightUnit, double widthUnit) override;

private:
    QuizController *m_quiz;
    MyQuizDetailsTabController *m_tabs = nullptr;
};
