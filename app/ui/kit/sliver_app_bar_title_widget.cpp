#include "ui/kit/sliver_app_bar_title_widget.h"

#include "ui/kit/collapsing_header_view.h"

#include <QEvent>
#include <QVBoxLayout>

SliverAppBarTitleWidget::SliverAppBarTitleWidget(QWidget *child, QWidget *parent)
    : QWidget(parent)
    , child(child)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    // Hidden until the first check says otherwise; a hidden child takes no room in the layout.
    child->setVisible(false);
}

bool SliverAppBarTitleWidget::event(QEvent *event)
{
    // The enclosing bar may change whenever the widget moves in the tree; Polish comes before
    // the first paint.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Polish) {
        _removeListener();
        _addListener();
    }
    return QWidget::event(event);
}

void SliverAppBarTitleWidget::_addListener()
{
    m_position = CollapsingHeaderView::of(this);
    if (m_position)
        connect(m_position, &CollapsingHeaderView::extentChanged, this,
                &SliverAppBarTitleWidget::_positionListener);
    _positionListener();
}

void SliverAppBarTitleWidget::_removeListener()
{
    if (m_position)
        disconnect(m_position, nullptr, this, nullptr);
    m_position = nullptr;
}

void SliverAppBarTitleWidget::_positionListener()
{
    const bool visible = !m_position || m_position->isCollapsed();
    if (m_visible == visible)
        return;
    m_visible = visible;
    child->setVisible(visible);
}
