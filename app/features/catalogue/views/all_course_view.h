#pragma once

#include "features/catalogue/views/searchable_grid_view.h"

#include <QPointer>

class FilterDrawer;
class HomeController;

// Every course of the catalogue in a two-column grid, narrowed by the top bar's search field or
// replaced by the filter drawer's results, each card opening its course.
class AllCourseView : public SearchableGridView {
    Q_OBJECT
public:
    explicit AllCourseView(QWidget *parent = nullptr);
    ~AllCourseView() override;

    // Tells the shared top bar how to make this view (its read-only search field and filter
    // button open one).
    static void registerWithAppBar();

    // Also the action of the "Reset" link.
    void refresh() override;

    // The filter drawer while this view's drawer is open, else null.
    FilterDrawer *filterDrawer() const;

protected:
    const QList<Course> &wholeList() const override;
    bool isListLoading() const override;
    QWidget *card(const Course &entry) override;
    void build() override;
    void showEvent(QShowEvent *event) override;

private:
    void renderTitle();
    void retranslate();
    void retranslateReset();
    void openFilterDrawer();
    void closeFilterDrawer();

    HomeController *m_home;
    QWidget *m_reset;
    QPointer<FilterDrawer> m_drawer;
};
