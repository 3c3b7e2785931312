#pragma once

#include "models/course/course_model.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class AppBarWidget;
class CardGrid;
class FilterDrawer;
class HomeController;
class QLabel;
class QStackedLayout;
class StyledLabel;

// Every course of the catalogue in a two-column grid, narrowed by the top bar's search field or
// replaced by the filter drawer's results, each card opening its course.
class AllCourseView : public QWidget {
    Q_OBJECT
public:
    explicit AllCourseView(QWidget *parent = nullptr);
    ~AllCourseView() override;

    // Tells the shared top bar how to make this view (its read-only search field and filter
    // button open one).
    static void registerWithAppBar();

    // Run by the top bar with the field's whole text at every change.
    void onSearchTextChanged(const QString &text);
    // Reloads the whole list; the pull to refresh and the "Reset" link.
    void refresh();

    const QList<Course> &searchResults() const { return m_searchResults; }
    AppBarWidget *appBar() const { return m_appBar; }
    // The filter drawer while this view's drawer is open, else null.
    FilterDrawer *filterDrawer() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void renderTitle();
    void renderCourses();
    void openFilterDrawer();
    void closeFilterDrawer();

    HomeController *m_home;
    QList<Course> m_searchResults;
    AppBarWidget *m_appBar;
    StyledLabel *m_title;
    QWidget *m_reset;
    QStackedLayout *m_courseArea;
    CardGrid *m_grid;
    QPointer<FilterDrawer> m_drawer;
};
