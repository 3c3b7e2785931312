#pragma once

#include "models/course/course_model.h"

#include <QList>
#include <QWidget>

class AppBarWidget;
class CardGrid;
class ClassController;
class QStackedLayout;
class StyledLabel;

// Every live class of the catalogue in a two-column grid, narrowed by the top bar's search
// field; a tap opens the class details page. The filter drawer slides in from the end edge when
// dragged out; its choices act on the all-courses list, not on this grid.
class AllClassView : public QWidget {
    Q_OBJECT
public:
    explicit AllClassView(QWidget *parent = nullptr);

    // Run by the top bar with the field's whole text at every change.
    void onSearchTextChanged(const QString &text);
    // Reloads the whole list.
    void refresh();

    const QList<Course> &searchResults() const { return m_searchResults; }
    AppBarWidget *appBar() const { return m_appBar; }

    // The text of a class's price badge.
    static QString priceBadgeText(const Course &entry);

private:
    void renderClasses();
    void openFilterDrawer();

    ClassController *m_classes;
    QList<Course> m_searchResults;
    AppBarWidget *m_appBar;
    StyledLabel *m_title;
    QStackedLayout *m_classArea;
    CardGrid *m_grid;
};
