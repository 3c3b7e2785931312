#pragma once

#include "features/learning/views/dashboard_tab/dashboard_widgets.h"
#include "models/course/my_list_models.h"

#include <QCoroTask>
#include <QAbstractButton>
#include <QWidget>

class CourseClassQuizTabController;
class MyCourseController;
class NetworkImageWidget;
class StyledLabel;

// The completion of a course: a bar filled to the share done, drawn clamped to 0-100 %.
class CompletionBar : public QWidget {
    Q_OBJECT
public:
    CompletionBar(int percentage, int height, QColor fill, QWidget *parent = nullptr);

    // The share drawn, 0 to 1.
    qreal fraction() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_percentage;
    QColor m_fill;
};

// One of the student's courses: picture, title, instructor, completion bar and "N% Complete".
// The search form has a smaller picture, a divider over a thicker bar in the application's
// colour, and a margin below.
class MyCourseCard : public QAbstractButton {
    Q_OBJECT
public:
    enum class Form { List, Search };

    MyCourseCard(const MyCourseModel &course, Form form, QWidget *parent = nullptr);

    static constexpr int cardWidth = 160;
    static constexpr int searchCardWidth = 174;

    // "40% Complete", with the percentage clamped to 0-100.
    static QString completeText(int percentage);

    NetworkImageWidget *picture() const { return m_picture; }
    CompletionBar *bar() const { return m_bar; }
    StyledLabel *completeLabel() const { return m_complete; }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const Form m_form;
    NetworkImageWidget *m_picture;
    CompletionBar *m_bar;
    StyledLabel *m_complete;
};

// The Dashboard tab's first page: the student's courses, or the courses tab's search results
// while a search runs. A card opens the course under the busy overlay once its details are in.
class MyCoursePage : public DashboardListPage {
    Q_OBJECT
public:
    explicit MyCoursePage(QWidget *parent = nullptr);

    // Empties the list and starts its load without waiting; ignored while the list loads.
    void refresh() override;
    // Opens course id: overlay, details load, the course screen, overlay gone on every path. A
    // call while an opening runs is ignored.
    QCoro::Task<> openCourse(int id);
    bool isOpening() const { return m_opening; }

protected:
    int searchRowHeight() const override;

private:
    void render();
    QWidget *card(const MyCourseModel &course, MyCourseCard::Form form);

    MyCourseController *m_courses;
    CourseClassQuizTabController *m_tab;
    bool m_opening = false;
};
