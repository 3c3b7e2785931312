#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractScrollArea;

// Moves the Tab stops of made, a widget just put into a window, from the end of the window's Tab
// chain to where its place in the widget tree puts them: after the last stop before it.
void placeInTabOrder(QWidget *made);

// A column of items of any height, spacing apart, that does not scroll by itself. It is as tall
// as all its items, but makes them only as they come near the part of it that shows through the
// scroll areas and the window above it, in order from the first, so a long list opens as fast as
// a short one.
// An item not made yet counts as tall as the first one made (estimatedHeight before that). Made
// items stay for the column's life: an item scrolled out of view and back keeps its state (an
// open chapter, the focus), and the keyboard's order follows the items' order.
class LazyColumn : public QWidget {
    Q_OBJECT
public:
    using ItemFactory = std::function<QWidget *(int index)>;

    explicit LazyColumn(QWidget *parent = nullptr);

    // Items are made until this far below the visible part, so scrolling finds them ready.
    static constexpr int lookAhead = 100;

    void setSpacing(int spacing);
    int spacing() const { return m_spacing; }

    // Replaces the items with count new ones, made by make(index) when they come near the view;
    // the column owns what make returns.
    void setItems(int count, ItemFactory make, int estimatedHeight);
    int count() const { return int(m_items.size()); }
    // How many items exist; they are the first ones.
    int madeCount() const { return m_made; }
    // The item at index while it exists, else null.
    QWidget *item(int index) const { return m_items.value(index); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Forgets the measured height and tells the layouts above.
    void remeasure();
    int itemHeight(const QWidget *item, int width) const;
    int unmadeHeight() const;
    void watchScrollAreas();
    void placeItems();
    void fill();

    int m_spacing = 0;
    int m_estimate = 0;
    int m_made = 0;
    bool m_filling = false;
    mutable int m_measuredWidth = -1;
    mutable int m_measuredHeight = 0;
    ItemFactory m_make;
    QList<QWidget *> m_items;
    QList<QPointer<QAbstractScrollArea>> m_scrollAreas;
};
