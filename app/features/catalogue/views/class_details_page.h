#pragma once

#include "models/course/course_main.h"
#include "features/catalogue/controllers/details_tabs_controller.h"
#include "features/catalogue/views/details_page.h"

class ClassController;
class DashboardController;
class KeyValueStore;

// The tabs of a class's details: "Schedule", "Instructor", "Reviews".
class ClassDetailsTabController : public DetailsTabsController {
    Q_OBJECT
public:
    void onInit() override;
};

// A live class of the catalogue: the collapsing header over the "Schedule", "Instructor" and
// "Reviews" tabs, all drawn from ClassController::classDetails.
class ClassDetailsPage : public DetailsPage {
    Q_OBJECT
public:
    explicit ClassDetailsPage(QWidget *parent = nullptr);

protected:
    void prepareBuild() override;
    bool isLoading() const override;
    DetailsScrollView *buildContent(double heightUnit, double widthUnit) override;

private:
    ClassController *m_classes;
    KeyValueStore &m_box;
    DashboardController *m_dashboard = nullptr;
    ClassDetailsTabController *m_tabs = nullptr;
};
