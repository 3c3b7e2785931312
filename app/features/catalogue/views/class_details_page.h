#pragma once

#include "models/course/course_main.h"
#include "features/catalogue/views/details_widgets.h"

class ClassController;
class KeyValueStore;

// The tabs of a class's details: "Schedule", "Instructor", "Reviews".
class ClassDetailsTabController : public DetailsTabsController {
    Q_OBJECT
public:
    void onInit() override;
};

// The amount beside "Enroll the Course": currencyText, a blank and the discount price when there
// is one that is not 0, else the price. A guest sees an empty label for an absent or zero price.
QString classPriceLabel(const CourseMain &details, bool guest, const QString &currencyText);

// The Schedule tab's docked button for the class in classes->classDetails: free enrolment, add
// to cart, the way to the cart, or a guest's way to sign in; nothing for an enrolled student.
// It follows the enrolled, in-cart and signed-in state.
void dockClassEnrolButton(FloatingButtonArea *area, ClassController *classes, DashboardController *dashboard,
                          double heightUnit, double widthUnit);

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
