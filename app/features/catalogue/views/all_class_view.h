#pragma once

#include "features/catalogue/views/searchable_grid_view.h"

class ClassController;

// Every live class of the catalogue in a two-column grid, narrowed by the top bar's search
// field; a tap opens the class details page. The filter drawer slides in from the end edge when
// dragged out; its choices act on the all-courses list, not on this grid.
class AllClassView : public SearchableGridView {
    Q_OBJECT
public:
    explicit AllClassView(QWidget *parent = nullptr);

    void refresh() override;

    // The text of a class's price badge.
    static QString priceBadgeText(const Course &entry);

protected:
    const QList<Course> &wholeList() const override;
    bool isListLoading() const override;
    QWidget *card(const Course &entry) override;
    void build() override;

private:
    void openFilterDrawer();
    void rememberTitles();

    ClassController *m_classes;
    QString m_allClassWording;
    QString m_myClassWording;
};
