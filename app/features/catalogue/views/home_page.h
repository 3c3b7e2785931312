#pragma once

#include "models/course/course_model.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>

class HomeController;
class HorizontalStrip;
class QVBoxLayout;
class StyledLabel;

// The catalogue's front page, the Home tab: categories, featured courses, featured classes and
// popular courses of the registered HomeController, with links to the all-courses view, the
// all-classes view and the category pages.
class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(QWidget *parent = nullptr);

    // Starts the controller's list loads anew without waiting for them.
    void refresh();

    // The colour of the category tile at index.
    static QColor selectColor(int index);

private:
    // Each section: placeholders while loading, the items when there are any, else its text.
    void renderCategories();
    void renderFeaturedCourses();
    void renderFeaturedClasses();
    void renderPopularCourses();
    // A carousel: the skeleton row while loading, the cards when list has any, else the text.
    void renderCarousel(QVBoxLayout *section, const QList<Course> &list, const QString &nothingText,
                        const QString &name, const std::function<QWidget *(const Course &)> &makeCard);
    void renderAll();
    void retranslate();
    void pushOnOwnStack(QWidget *page);

    QWidget *headingRow(StyledLabel *&heading, const QString &seeAllName, std::function<void()> onSeeAll);

    static HomeController *home();

    QWidget *m_content;
    StyledLabel *m_topCategories = nullptr;
    StyledLabel *m_featuredCourses = nullptr;
    StyledLabel *m_featuredClasses = nullptr;
    StyledLabel *m_popularCourses = nullptr;
    QVBoxLayout *m_categorySection;
    QVBoxLayout *m_featuredCourseSection;
    QVBoxLayout *m_featuredClassSection;
    QVBoxLayout *m_popularSection;
};
