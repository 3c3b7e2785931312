#include "ui/kit/card_grid.h"
#include "ui/kit/layouts.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>

// ---- CardGrid ---------------------------------------------------------------------------------

namespace {

// Rounds towards minus infinity, so that rows above the grid's top count as above it.
int floorDivide(int value, int divisor)
{
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

} // namespace

CardGrid::CardGrid(int rowHeight, QWidget *parent)
    : QWidget(parent)
    , m_rowHeight(rowHeight)
{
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
    fillVisibleRows();
}

QSize CardGrid::sizeHint() const
{
    const int rows = rowCount();
    return {2 * m_columnWidth + spacing, rows == 0 ? 0 : rowTop(rows) - spacing};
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
    if (!isVisible() || m_items.isEmpty() || !m_make)
        return;
    int top = 0;
    int bottom = height();
    if (m_scrollArea) {
        const QWidget *viewport = m_scrollArea->viewport();
        top = mapFrom(viewport, QPoint(0, 0)).y();
        bottom = top + viewport->height();
    }
    const int step = m_rowHeight + spacing;
    const int first = qMax(0, floorDivide(top, step) - 1);
    const int last = qMin(rowCount() - 1, floorDivide(bottom - 1, step) + 1);
    bool widened = false;
    for (int index = 0; index < count(); ++index) {
        const int row = index / 2;
        QWidget *&item = m_items[index];
        if (row >= first && row <= last) {
            if (item)
                continue;
            item = m_make(index);
            item->setParent(this);
            item->setFixedHeight(m_rowHeight);
            // A card of fixed width is that wide whatever its texts ask for: a wider column would
            // leave a gap beside it.
            const int width =
                qMin(qMax(item->sizeHint().width(), item->minimumWidth()), item->maximumWidth());
            if (width > m_columnWidth) {
                m_columnWidth = width;
                widened = true;
            }
            placeItem(index);
            item->show();
        } else if (item && (row < first - keptRows || row > last + keptRows)) {
            discardWidget(item);
            item = nullptr;
        }
    }
    if (widened) {
        updateGeometry();
        placeItems();
    }
}

void CardGrid::placeItem(int index)
{
    const int left = qMax(0, (width() - (2 * m_columnWidth + spacing)) / 2);
    const int column = (index % 2 == 0) != isRightToLeft() ? 0 : 1;
    m_items.at(index)->setGeometry(left + column * (m_columnWidth + spacing), rowTop(index / 2),
                                   m_columnWidth, m_rowHeight);
}

void CardGrid::placeItems()
{
    for (int index = 0; index < count(); ++index) {
        if (m_items.at(index))
            placeItem(index);
    }
}
