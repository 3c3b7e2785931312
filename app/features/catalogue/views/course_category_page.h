#pragma once

#include <QWidget>

class CardGrid;
class CourseByCategoryIdNewController;
class HomeController;
class QStackedLayout;

// The courses of one category in a two-column grid; a tap opens the course as on the home page.
class CourseCategoryPage : public QWidget {
    Q_OBJECT
public:
    explicit CourseCategoryPage(int categoryId, QWidget *parent = nullptr);

    const int categoryId;

private:
    void render();

    CourseByCategoryIdNewController *m_controller;
    HomeController *m_home;
    QStackedLayout *m_body;
    CardGrid *m_grid;
};
