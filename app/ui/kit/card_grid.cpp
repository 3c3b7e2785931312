/*
 * Lays out items in rows of a fixed height and keeps widgets only for rows near the view. Showing,
 * moving, resizing and scrolling all lead to fillVisibleRows(), which looks up the scroll area,
 * works out the visible rows in the grid's own coordinates, makes what is missing and discards
 * what is far away. m_items has one slot per index, null while no widget exists. Since the size
 * hint is computed from the item count, the scroll range does not depend on which items are made.
 */
#include "ui/kit/card_grid.h"
#include "ui/kit/layouts.h"
#include "ui/kit/lazy_column.h"

#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

// ---- CardGrid ---------------------------------------------------------------------------------

namespace {

// Rounds towards minus infinity, so that rows above the grid's top count as above it.
int floorDivide(int value, int divisor)
{
    // Plain division rounds towards zero: with a divisor of 70, -1 would land in row 0, while here
    // -(1 + 69) / 70 gives row -1.
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

} // namespace

CardGrid::CardGrid(int rowHeight, QWidget *parent)
    : CardGrid(rowHeight, Shape{}, parent)
{}

CardGrid::CardGrid(int rowHeight, Shape shape, QWidget *parent)
    : QWidget(parent)
    , m_rowHeight(rowHeight)
    , m_shape(shape)
{
    // Rows and columns are found by dividing by this number, so it must be at least 1.
    m_shape.columns = qMax(1, m_shape.columns);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void CardGrid::setItems(int count, ItemFactory make)
{
    for (QWidget *item : std::as_const(m_items)) {
        if (item)
            discardWidget(item);
    }
    m_items = QList<QWidget *>(qMax(0, count), nullptr);
    m_make = std::move(make);
    updateGeometry();
    // Does nothing while the grid is hidden; showEvent() then makes the first items.
    fillVisibleRows();
}

QList<QWidget *> CardGrid::madeItems() const
{
    QList<QWidget *> made;
    for (QWidget *item : m_items) {
        if (item)
            made << item;
    }
    return made;
}

QWidget *CardGrid::showItem(int index)
{
    // An index out of range gives null and scrolls nothing.
    if (index < 0 || index >= count())
        return nullptr;
    watchScrollArea();
    const int top = rowTop(index / m_shape.columns);
    if (auto *area = qobject_cast<QScrollArea *>(m_scrollArea.data()); area && area->widget()) {
        const QPoint at = mapTo(area->widget(), QPoint(0, top));
        // Aims at the middle of the row with half its height as margin. For a height of 61 that is
        // 30 down and 31 either way, so the extra 1 covers the half lost to rounding.
        area->ensureVisible(at.x(), at.y() + m_rowHeight / 2, 0, m_rowHeight / 2 + 1);
    }
    fillVisibleRows();
    // On a hidden grid fillVisibleRows() makes nothing, so the item is made here.
    return m_items.at(index) ? m_items.at(index) : makeItem(index);
}

int CardGrid::columnWidth() const
{
    if (!m_shape.fillWidth)
        return m_columnWidth;
    // A grid 320 wide with three columns 10 apart gives (320 - 20) / 3 = 100 for each.
    return qMax(0, (width() - (m_shape.columns - 1) * m_shape.spacing) / m_shape.columns);
}

QSize CardGrid::sizeHint() const
{
    const int rows = rowCount();
    const int width = m_shape.fillWidth ? 0 : m_shape.columns * m_columnWidth + (m_shape.columns - 1) * m_shape.spacing;
    // rowTop(rows) includes a gap after the last row, which is taken off: 5 items in 2 columns, 60
    // high and 10 apart, give 3 * 70 - 10 = 200.
    return {width, rows == 0 ? 0 : rowTop(rows) - m_shape.spacing};
}

QSize CardGrid::minimumSizeHint() const
{
    // The scroll range must cover every row, made or not.
    return sizeHint();
}

void CardGrid::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fillVisibleRows();
}

void CardGrid::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    fillVisibleRows();
}

void CardGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeItems();
    fillVisibleRows();
}

void CardGrid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        placeItems();
}

bool CardGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (m_scrollArea && watched == m_scrollArea->viewport() && event->type() == QEvent::Resize)
        fillVisibleRows();
    return QWidget::eventFilter(watched, event);
}

void CardGrid::watchScrollArea()
{
    QAbstractScrollArea *area = nullptr;
    for (QWidget *above = parentWidget(); above && !area; above = above->parentWidget())
        area = qobject_cast<QAbstractScrollArea *>(above);
    // Still the same area: connecting again would run fillVisibleRows() twice for each scroll
    // step.
    if (area == m_scrollArea)
        return;
    if (m_scrollArea) {
        m_scrollArea->viewport()->removeEventFilter(this);
        disconnect(m_scrollArea->verticalScrollBar(), nullptr, this, nullptr);
    }
    m_scrollArea = area;
    if (area) {
        area->viewport()->installEventFilter(this);
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &CardGrid::fillVisibleRows);
    }
}

void CardGrid::fillVisibleRows()
{
    // The grid may have been put into a scroll area since the last call.
    watchScrollArea();
    // The factory is not called before the grid is visible.
    if (!isVisible() || m_items.isEmpty() || !m_make)
        return;
    int top = 0;
    int bottom = height();
    if (m_scrollArea) {
        const QWidget *viewport = m_scrollArea->viewport();
        // The viewport's top edge in grid coordinates; negative while the grid starts below it.
        top = mapFrom(viewport, QPoint(0, 0)).y();
        bottom = top + viewport->height();
    }
    const int step = m_rowHeight + m_shape.spacing;
    // With a step of 70 and a view from 700 to 1100, rows 10 to 15 show and 9 to 16 are made. The
    // bottom edge is exclusive, hence bottom - 1. With keptRows at 8, existing items in rows 1 to
    // 24 stay.
    const int first = qMax(0, floorDivide(top, step) - 1);
    const int last = qMin(rowCount() - 1, floorDivide(bottom - 1, step) + 1);
    const QWidget *focus = QApplication::focusWidget();
    bool widened = false;
    for (int index = 0; index < count(); ++index) {
        const int row = index / m_shape.columns;
        // A reference to the slot, so the widget that makeItem() stores there is seen below.
        // m_items must not be replaced during this loop.
        QWidget *&item = m_items[index];
        if (row >= first && row <= last) {
            if (item)
                continue;
            makeItem(index);
            // A card of fixed width is that wide whatever its texts ask for: a wider column would
            // leave a gap beside it.
            const int width = qMin(qMax(item->sizeHint().width(), item->minimumWidth()), item->maximumWidth());
            if (!m_shape.fillWidth && width > m_columnWidth) {
                m_columnWidth = width;
                widened = true;
            }
            // makeItem() placed it by the old column width, which may just have grown.
            placeItem(index);
        } else if (item && (row < first - keptRows || row > last + keptRows) &&
                   !(focus && (item == focus || item->isAncestorOf(focus)))) {
            discardWidget(item);
            item = nullptr;
        }
    }
    // Items placed earlier in the loop used the narrower column, so all are placed once more at
    // the end.
    if (widened) {
        updateGeometry();
        placeItems();
    }
}

QWidget *CardGrid::makeItem(int index)
{
    QWidget *&item = m_items[index];
    item = m_make(index);
    item->setParent(this);
    item->setFixedHeight(m_rowHeight);
    // Among the siblings before the next item made, so that Tab meets them in index order.
    for (int next = index + 1; next < count(); ++next) {
        if (m_items.at(next)) {
            item->stackUnder(m_items.at(next));
            break;
        }
    }
    placeItem(index);
    item->show();
    placeInTabOrder(item);
    return item;
}

void CardGrid::placeItem(int index)
{
    const int width = columnWidth();
    const int columns = m_shape.columns;
    // The block of columns is centred: two of 120, 10 apart, in a width of 400 start at 75. A grid
    // too narrow for them starts at 0.
    const int left = qMax(0, (this->width() - (columns * width + (columns - 1) * m_shape.spacing)) / 2);
    int column = index % columns;
    if (isRightToLeft())
        column = columns - 1 - column;
    m_items.at(index)->setGeometry(left + column * (width + m_shape.spacing), rowTop(index / columns), width,
                                   m_rowHeight);
}

void CardGrid::placeItems()
{
    for (int index = 0; index < count(); ++index) {
        if (m_items.at(index))
            placeItem(index);
    }
}
