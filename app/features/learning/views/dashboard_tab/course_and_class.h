#pragma once

#include <QAbstractButton>
#include <QList>
#include <QWidget>

class CourseClassQuizTabController;
class DashboardListPage;
class QLabel;
class QLineEdit;
class QStackedWidget;

// A tab of the Dashboard's tab bar: the selected one white on the theme's indicator, the others
// grey; focus ring and hover tint for the desktop.
class DashboardTabButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit DashboardTabButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    // Enter selects the focused tab, as Space does.
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_hovered = false;
};

// The signed-in student's Dashboard tab: a header with the logo and the search field, which
// collapses to the logo as the list under it scrolls, the tab bar "Courses", "Classes", "Quiz",
// and the three lists. Openings that load first show the window's busy overlay.
class CourseAndClass : public QWidget {
    Q_OBJECT
public:
    static constexpr int expandedHeight = 160;
    static constexpr int collapsedHeight = 56;
    static constexpr int searchBoxHeight = 50;

    explicit CourseAndClass(QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_search; }
    QAbstractButton *tab(int index) const { return m_tabs.value(index); }
    QStackedWidget *pages() const { return m_pages; }
    DashboardListPage *page(int index) const;
    int headerExtent() const { return m_extent; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setExtent(int extent);
    void placeHeader();
    void restyle();
    void retranslate();
    void followLocale();

    CourseClassQuizTabController *m_tab;
    QWidget *m_header;
    QLabel *m_logo;
    QWidget *m_searchClip;
    QWidget *m_searchBox;
    QLabel *m_searchIcon;
    QLineEdit *m_search;
    QList<DashboardTabButton *> m_tabs;
    QStackedWidget *m_pages;
    int m_extent = expandedHeight;
};
