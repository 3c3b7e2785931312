#pragma once

#include "features/learning/views/dashboard_tab/dashboard_widgets.h"
#include "models/course/my_list_models.h"

class ClassController;
class CourseClassQuizTabController;

// The Dashboard tab's second page: the student's live classes, or the classes tab's search
// results while a search runs. A card opens the class at once while its details load.
class MyClassView : public DashboardListPage {
    Q_OBJECT
public:
    explicit MyClassView(QWidget *parent = nullptr);

    // Empties the list and starts its load without waiting; ignored while the list loads.
    void refresh() override;
    // Points the class controller at class id, starts its details load and pushes the screen.
    void openClass(int id);

protected:
    // Names the shared title again: the catalogue's all-classes page may have renamed it.
    void showEvent(QShowEvent *event) override;

private:
    void render();
    QWidget *card(const MyClassModel &entry);

    ClassController *m_classes;
    CourseClassQuizTabController *m_tab;
};
