#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractScrollArea;

// Rows of a fixed height, made only while they are near the view. By default a two-column grid,
// 10 apart, whose columns take their items' width and stand together in the middle; as a list,
// one column as wide as the grid. It does not scroll by itself: it takes the height of all its
// rows, but makes items only for the rows that the nearest scroll area above it shows (and one
// more on either side), so a long list opens as fast as a short one. Items far out of view are
// deleted again and made anew when they come back; the one holding the focus stays. Items stand
// among their siblings, and so in the Tab order, in the order of their indexes.
class CardGrid : public QWidget {
    Q_OBJECT
public:
    using ItemFactory = std::function<QWidget *(int index)>;

    struct Shape {
        int columns = 2;
        int spacing = 10;
        // Every column as wide as its share of the grid, rather than as its widest item.
        bool fillWidth = false;
    };
    static constexpr Shape list{.columns = 1, .spacing = 0, .fillWidth = true};

    explicit CardGrid(int rowHeight, QWidget *parent = nullptr);
    CardGrid(int rowHeight, Shape shape, QWidget *parent = nullptr);

    static constexpr int spacing = 10;
    // Rows kept beyond those that are made, so scrolling back and forth does not remake them.
    static constexpr int keptRows = 8;

    // Replaces the items with count new ones, made by make(index) when their row comes into
    // view; the grid owns what make returns.
    void setItems(int count, ItemFactory make);
    int count() const { return int(m_items.size()); }
    // The item at index while it exists, else null.
    QWidget *item(int index) const { return m_items.value(index); }
    // The items that exist, in the order of their indexes.
    QList<QWidget *> madeItems() const;
    // Scrolls the nearest scroll area above until the item's row shows, and gives the item.
    QWidget *showItem(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int rowCount() const { return (count() + m_shape.columns - 1) / m_shape.columns; }
    int rowTop(int row) const { return row * (m_rowHeight + m_shape.spacing); }
    int columnWidth() const;
    void watchScrollArea();
    void fillVisibleRows();
    QWidget *makeItem(int index);
    void placeItem(int index);
    void placeItems();

    int m_rowHeight;
    Shape m_shape;
    int m_columnWidth = 0;
    ItemFactory m_make;
    QList<QWidget *> m_items;
    QPointer<QAbstractScrollArea> m_scrollArea;
};
