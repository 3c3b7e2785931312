#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;
class QHBoxLayout;

struct AppBarOptions {
    bool showSearch = false;
    bool goToSearch = false; // the search row only leads to the all-courses screen
    bool showBack = false;
    bool showFilterBtn = false;
    std::function<void(const QString &)> onChanged{};
};

// The top bar of most screens: logo, optional back button, the guest's menu button and, on
// catalogue screens, the search row with an optional filter button.
class AppBarWidget : public QWidget {
    Q_OBJECT
public:
    explicit AppBarWidget(AppBarOptions options = {}, QWidget *parent = nullptr);

    const bool showSearch;
    const bool goToSearch;
    const bool showBack;
    const bool showFilterBtn;
    const std::function<void(const QString &)> onChanged;

    // The all-courses screen is built by the catalogue; it tells the bar how to make one.
    static void setAllCourseViewFactory(std::function<QWidget *()> factory);

    // Full window width; 20 % of the window height with the search row, 10 % without.
    QSize sizeHint() const override;

    QLineEdit *searchField() const { return m_search; }
    QToolButton *filterButton() const { return m_filter; }
    QToolButton *menuButton() const { return m_menu; }
    QToolButton *backButton() const { return m_back; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void openAllCourses();
    void onFilterTapped();
    void placeFilterButton();
    void restyle();
    void restyleSearchRow();
    void retranslate();
    void updateHeight();

    QLineEdit *m_search = nullptr;
    QToolButton *m_filter = nullptr;
    QToolButton *m_menu = nullptr;
    QToolButton *m_back = nullptr;
    QFrame *m_searchRow = nullptr;
    QLabel *m_searchIcon = nullptr;
    QPointer<QWidget> m_watchedWindow;
};
