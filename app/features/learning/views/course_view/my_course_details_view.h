#pragma once

#include "features/catalogue/views/details_page.h"

#include <QCoroTask>
#include <QPointer>

class DashboardController;
class MyCourseController;

// The enrolled student's course: the collapsing header with the course's picture and title over
// the "Curriculum", "Files" and "Q/A" tabs, all drawn from MyCourseController::courseDetails,
// which the opener has loaded. Object name "myCourseDetailsView".
class MyCourseDetailsView : public DetailsPage {
    Q_OBJECT
public:
    explicit MyCourseDetailsView(QWidget *parent = nullptr);
    // Empties the question field and selects no lesson.
    ~MyCourseDetailsView() override;

    // The busy overlay: while it is up, a pulsing circle covers the screen and takes its input.
    void showLoaderOverlay();
    void hideLoaderOverlay();
    bool isLoaderOverlayShown() const;

    // Asks for the storage permission as the screen opens; a refusal is only logged.
    QCoro::Task<> initCheckPermission();

protected:
    void prepareBuild() override;
    bool isLoading() const override;
    DetailsScrollView *buildContent(double heightUnit, double widthUnit) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<MyCourseController> m_courses;
    DashboardController *m_dashboard;
    QWidget *m_overlay;
};
