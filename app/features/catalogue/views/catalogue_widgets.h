#pragma once

#include "models/course/course_model.h"

#include <QTimer>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QAbstractScrollArea;
class QHBoxLayout;
class QLabel;
class SingleItemCardWidget;

// A vertically scrolling page body with the desktop's form of pull to refresh: F5 anywhere in
// the page, or scrolling on past the top. The action returns at once; the page shows its own
// loading state.
class RefreshScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit RefreshScrollArea(std::function<void()> onRefresh, QWidget *parent = nullptr);

    // How far the wheel must be turned past the top (in eighths of a degree) to refresh.
    static constexpr int pullDistance = 360;

    // The pull indicator while the wheel is pulling past the top, else null.
    QWidget *indicator() const;
    // While busy answers true (the last refresh still loading), pulls and F5 start nothing.
    void setBusy(std::function<bool()> busy);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void setPull(int pull);

    std::function<void()> m_onRefresh;
    QWidget *m_indicator;
    int m_pull = 0;
    bool m_latched = false;
    QTimer m_pause;
    std::function<bool()> m_busy;
};

// A two-column grid, 10 apart, with rows of a fixed height; the columns take their items' width
// and stand together in the middle. It does not scroll by itself: it takes the height of all its
// rows, but makes items only for the rows that the nearest scroll area above it shows (and one
// more on either side), so a long list opens as fast as a short one. Items far out of view are
// deleted again and made anew when they come back.
class CardGrid : public QWidget {
    Q_OBJECT
public:
    using ItemFactory = std::function<QWidget *(int index)>;

    explicit CardGrid(int rowHeight, QWidget *parent = nullptr);

    static constexpr int spacing = 10;
    // Rows kept beyond those that are made, so scrolling back and forth does not remake them.
    static constexpr int keptRows = 8;

    // Replaces the items with count new ones, made by make(index) when their row comes into
    // view; the grid owns what make returns.
    void setItems(int count, ItemFactory make);
    int count() const { return int(m_items.size()); }
    // The item at index while it exists, else null.
    QWidget *item(int index) const { return m_items.value(index); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int rowCount() const { return (count() + 1) / 2; }
    int rowTop(int row) const { return row * (m_rowHeight + spacing); }
    void watchScrollArea();
    void fillVisibleRows();
    void placeItem(int index);
    void placeItems();

    int m_rowHeight;
    int m_columnWidth = 0;
    ItemFactory m_make;
    QList<QWidget *> m_items;
    QPointer<QAbstractScrollArea> m_scrollArea;
};

// A row of items that scrolls sideways; the items are given the row's height.
class HorizontalStrip : public QScrollArea {
    Q_OBJECT
public:
    HorizontalStrip(int height, int spacing, QWidget *parent = nullptr);

    // Replaces the items; takes ownership of them.
    void setItems(const QList<QWidget *> &items);
    int count() const { return int(m_items.size()); }
    QWidget *item(int index) const { return m_items.value(index); }

private:
    int m_height;
    QHBoxLayout *m_row;
    QList<QWidget *> m_items;
};

// A clickable area around content that runs onTap, for links and tiles that are not buttons.
QAbstractButton *tapArea(QWidget *content, std::function<void()> onTap);

// The entries of list whose title or instructor contains text, ignoring case, in list order and
// each at most once; none for an empty text.
QList<Course> matchingCourses(const QList<Course> &list, const QString &text);

// A catalogue course card with the price badge, named for automation; withInstructor false
// leaves the instructor line empty.
SingleItemCardWidget *courseCard(const Course &course, bool withInstructor, std::function<void()> onTap,
                                 QWidget *parent = nullptr);

// A fixed text in black, centred: what a section shows when it has nothing.
QLabel *emptyText(const QString &text, QWidget *parent = nullptr);

// Removes and deletes every item of layout, widgets included.
void clearLayout(QLayout *layout);

// Takes widget out of its window at once and deletes it later: it may be the one whose tap led
// here.
void discardWidget(QWidget *widget);
