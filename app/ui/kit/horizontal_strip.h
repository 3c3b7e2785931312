#pragma once

#include <QList>
#include <QScrollArea>

class QHBoxLayout;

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
