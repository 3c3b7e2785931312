#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractScrollArea;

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
