#pragma once

#include "features/catalogue/controllers/class_schedule.h"
#include "features/catalogue/views/details_page.h"

class ClassController;
class ClassDetailsTabController;
class DashboardController;
class KeyValueStore;
class LiveClassController;

// The signed-in student's view of one of their live classes, drawn from
// ClassController::classDetails: a spinner while it loads, then the collapsing header over the
// "Schedule" (with the joins of live meetings), "Instructor" and "Reviews" tabs. The opener sets
// ClassController::classId and starts getClassDetails before pushing it.
class MyClassDetailsPage : public DetailsPage {
    Q_OBJECT
public:
    explicit MyClassDetailsPage(QWidget *parent = nullptr);

    KeyValueStore &box;
    double widthUnit = 0;
    double heightUnit = 0;

    LiveClassController *liveClassController() const { return m_joins; }
    // The present time of the schedule's states; tests fix it.
    void setClock(schedule::Clock clock) { m_clock = std::move(clock); }

    // Sets the class, starts loading its details and pushes a new page on the root stack.
    static MyClassDetailsPage *open(int classId);

protected:
    void prepareBuild() override;
    bool isLoading() const override;
    DetailsScrollView *buildContent(double heightUnit, double widthUnit) override;

private:
    ClassController *m_classes;
    DashboardController *m_dashboard = nullptr;
    ClassDetailsTabController *m_tabs = nullptr;
    LiveClassController *m_joins;
    schedule::Clock m_clock = &DateTime::currentDateTime;
};
