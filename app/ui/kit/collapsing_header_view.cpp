/*
 * Shows a scrolling body under a header that shrinks as the page moves. The scroll area fills the
 * whole view and the header lies on top of it, so the content begins with a spacer as high as the
 * expanded header. Each change of the scroll bar, the size or a part runs relayout(), which
 * derives the header's height from the scroll value alone.
 */
#include "ui/kit/collapsing_header_view.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

CollapsingHeaderView::CollapsingHeaderView(int maxExtent, int minExtent, QWidget *parent)
    : QWidget(parent)
    , m_maxExtent(qMax(maxExtent, minExtent))
    , m_minExtent(minExtent)
    , m_currentExtent(m_maxExtent)
    , m_scroll(new QScrollArea(this))
    , m_content(new QWidget)
    , m_contentLayout(new QVBoxLayout(m_content))
    , m_header(new QWidget(this))
{
    setObjectName(QStringLiteral("collapsingHeaderView"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    // The body starts below the expanded header; scrolling moves it up under the header.
    m_contentLayout->addSpacing(m_maxExtent);
    // The stretch takes the height left over by a short body, so that it stays at the top.
    m_contentLayout->addStretch();
    m_scroll->setWidget(m_content);

    m_header->setObjectName(QStringLiteral("collapsingHeader"));
    m_header->installEventFilter(this);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { relayout(); });
    relayout();
}

void CollapsingHeaderView::setBar(QWidget *bar)
{
    // The view owns its parts: the old one is deleted first, so the new one must be a different
    // widget.
    delete m_bar;
    m_bar = bar;
    if (bar) {
        bar->setParent(m_header);
        bar->show();
    }
    relayout();
}

void CollapsingHeaderView::setBackground(QWidget *background)
{
    delete m_background;
    m_background = background;
    if (background) {
        background->setParent(m_header);
        background->lower();
        background->show();
    }
    relayout();
}

void CollapsingHeaderView::setBody(QWidget *body)
{
    delete m_body;
    m_body = body;
    // Index 0 is the spacer and the stretch comes last, so the body belongs at 1.
    if (body)
        m_contentLayout->insertWidget(1, body);
    relayout();
}

CollapsingHeaderView *CollapsingHeaderView::of(const QWidget *widget)
{
    // The search starts at the parent: a view passed in gives the view around it, not itself.
    for (QWidget *p = widget ? widget->parentWidget() : nullptr; p; p = p->parentWidget()) {
        if (auto *view = qobject_cast<CollapsingHeaderView *>(p))
            return view;
    }
    return nullptr;
}

void CollapsingHeaderView::resizeEvent(QResizeEvent *)
{
    m_scroll->setGeometry(rect());
    relayout();
}

bool CollapsingHeaderView::eventFilter(QObject *watched, QEvent *event)
{
    // The header lies over the scroll area: a wheel turned over it scrolls the page.
    if (watched == m_header && event->type() == QEvent::Wheel) {
        QApplication::sendEvent(m_scroll->verticalScrollBar(), event);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CollapsingHeaderView::relayout()
{
    // With extents of 200 and 56, a scroll value of 100 gives 100, and 180 gives 56 rather than
    // 20.
    const int extent = qMax(m_minExtent, m_maxExtent - m_scroll->verticalScrollBar()->value());
    m_header->setGeometry(0, 0, width(), extent);
    m_header->raise();
    if (m_background)
        m_background->setGeometry(m_header->rect());
    if (m_bar) {
        m_bar->setGeometry(0, 0, width(), m_minExtent);
        m_bar->raise();
    }
    // Emitted last and only on a change, so listeners find the new geometry and currentExtent() in
    // place.
    if (extent != m_currentExtent) {
        m_currentExtent = extent;
        emit extentChanged(extent);
    }
}
