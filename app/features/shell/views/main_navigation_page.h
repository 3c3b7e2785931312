#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class ConnectionCheckerWidget;
class CustomDrawer;
class DashboardController;
class DrawerListItem;
class PageStack;
class QStackedWidget;
class QVariantAnimation;

// One item of the bottom bar.
struct BottomBarItem {
    QString activeIcon;
    QString inactiveIcon;
    // None: the item shows its icon without a label.
    std::optional<QString> title;
    QColor activeColor;
    QColor inactiveColor;
    int iconSize = 26;
};

// A bottom-bar item: the icon over its label, changing between the inactive and the active look
// with a short animation.
class BottomBarButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int animationMs = 200;

    explicit BottomBarButton(QWidget *parent = nullptr);

    void setItem(const BottomBarItem &item);
    const BottomBarItem &item() const { return m_item; }
    // Moves to the active or inactive look; animated unless immediately is true.
    void setActive(bool active, bool immediately = false);
    bool isActive() const { return m_active; }
    QString label() const { return m_item.title.value_or(QString()); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BottomBarItem m_item;
    bool m_active = false;
    qreal m_progress = 0; // 0 inactive, 1 active
    QVariantAnimation *m_animation;
};

// The shell's bottom bar: 70 logical pixels high on the theme's page background.
class BottomNavBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 70;

    explicit BottomNavBar(int count, QWidget *parent = nullptr);

    void setItems(const QList<BottomBarItem> &items);
    void setCurrentIndex(int index);
    int currentIndex() const { return m_current; }
    BottomBarButton *button(int index) const { return m_buttons.value(index); }

signals:
    void itemSelected(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<BottomBarButton *> m_buttons;
    int m_current = -1;
};

// The application's main page after the splash screen: four bottom tabs, each with its own page
// stack, and the side drawer at the end side. What tabs 1 to 3 show follows the signed-in flag;
// while the translations or a sign-in load, a spinner stands in for the whole shell.
class MainNavigationPage : public QWidget {
    Q_OBJECT
public:
    enum class TabScreen { Home, Cart, CourseAndClass, SignIn };

    explicit MainNavigationPage(QWidget *parent = nullptr);
    ~MainNavigationPage() override;

    DashboardController *dashboardController() const { return m_dashboardController; }

    // The four items of the bottom bar, labels translated.
    QList<BottomBarItem> items() const;
    // The screen of each tab, by the signed-in flag at the time of the call.
    std::array<TabScreen, 4> _screens(DashboardController *dashboardController) const;
    // One drawer row: the SVG asset icon in the primary colour, the title and a forward arrow.
    static DrawerListItem *drawerListItem(const QString &icon, const QString &title);

    bool isShowingSpinner() const;
    BottomNavBar *bottomBar() const { return m_bar; }
    // The root page of a tab's stack.
    QWidget *tabScreen(int tab) const;
    PageStack *tabStack(int tab) const { return m_stacks.at(tab); }
    ConnectionCheckerWidget *connectionChecker() const { return m_checker; }
    // The drawer while this shell's drawer is open, else null.
    CustomDrawer *drawer() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    // Tab goes through the tab's page first and the bottom bar last, whatever order their widgets
    // were made in (the pages are built after the bar, and their lists as they scroll).
    bool focusNextPrevChild(bool next) override;

private:
    void rebuild();
    void showCurrentTab();
    void selectItem(int index);
    void openDrawer();
    void closeDrawer();
    void onDrawerClosed();
    void dropDrawer();
    static QWidget *makeScreen(TabScreen screen);

    DashboardController *m_dashboardController;
    ConnectionCheckerWidget *m_checker;
    QStackedWidget *m_states;
    QStackedWidget *m_tabs;
    BottomNavBar *m_bar;
    std::array<QPointer<PageStack>, 4> m_stacks;
    std::array<std::optional<TabScreen>, 4> m_placed;
    QPointer<CustomDrawer> m_drawer;
    bool m_scaffoldShown = false;
};
