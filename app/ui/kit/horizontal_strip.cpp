/*
 * Wraps one content widget, whose row layout holds the items, in a sideways scroll area; the
 * constructor builds the row empty and setItems() fills it.
 */
#include "ui/kit/horizontal_strip.h"
#include "ui/kit/layouts.h"

#include <QHBoxLayout>
#include <QScrollBar>

// ---- HorizontalStrip --------------------------------------------------------------------------

HorizontalStrip::HorizontalStrip(int height, int spacing, QWidget *parent)
    : QScrollArea(parent)
    , m_height(height)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Lets the content widget grow to the viewport's width, which gives the trailing stretch of
    // setItems() room to fill.
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    // Room for the scroll bar below the items, so it never covers them.
    setFixedHeight(height + horizontalScrollBar()->sizeHint().height());
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    m_row = new QHBoxLayout(content);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(spacing);
    setWidget(content);
}

void HorizontalStrip::setItems(const QList<QWidget *> &items)
{
    clearLayout(m_row);
    m_items = items;
    for (QWidget *item : items) {
        item->setFixedHeight(m_height);
        m_row->addWidget(item, 0, Qt::AlignTop);
    }
    // Takes the spare width when the items are narrower than the viewport, keeping them together
    // at the start.
    m_row->addStretch();
}
