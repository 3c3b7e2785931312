#pragma once

#include "models/course/course_main.h"
#include "features/catalogue/controllers/details_tabs_controller.h"
#include "features/catalogue/views/details_page.h"

#include <QVariantAnimation>
#include <QWidget>

class DashboardController;
class HomeController;
class KeyValueStore;

// The tabs of the course details page: "Description", "Curriculum", "Reviews".
class CourseDetailsTabController : public DetailsTabsController {
    Q_OBJECT
public:
    void onInit() override;
};

// The expanded background of a details header: the item's picture under a dark veil with the
// "Back" row, the title and the rating with its review count.
class CourseDetailsFlexilbleSpaceBar : public QWidget {
    Q_OBJECT
public:
    // heightUnit is one hundredth of the window's height, the gap between stars and review count.
    CourseDetailsFlexilbleSpaceBar(const CourseMain &course, double heightUnit, QWidget *parent = nullptr);

    const CourseMain course;

    // "(" rating ") based on " count " review", translated.
    static QString ratingLine(const CourseMain &course);
};

// A circle in the theme's primary colour that swells and fades once a second.
class PulsingCircle : public QWidget {
    Q_OBJECT
public:
    explicit PulsingCircle(int diameter, QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(m_diameter, m_diameter); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_diameter;
    QVariantAnimation m_pulse;
};

// The busy overlay's content on details pages.
QWidget *defaultLoadingWidget(QWidget *parent = nullptr);

// A course of the catalogue before it is bought: the collapsing header over the "Description",
// "Curriculum" and "Reviews" tabs, all drawn from HomeController::courseDetails.
class CourseDetailsPage : public DetailsPage {
    Q_OBJECT
public:
    explicit CourseDetailsPage(QWidget *parent = nullptr);

    // The busy overlay: while it is up, defaultLoadingWidget covers the page and takes its input.
    void showLoaderOverlay();
    void hideLoaderOverlay();
    bool isLoaderOverlayShown() const;

protected:
    void prepareBuild() override;
    bool isLoading() const override;
    DetailsScrollView *buildContent(double heightUnit, double widthUnit) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    HomeController *m_home;
    KeyValueStore &m_box;
    DashboardController *m_dashboard = nullptr;
    CourseDetailsTabController *m_tabs = nullptr;
    QWidget *m_overlay;
};
