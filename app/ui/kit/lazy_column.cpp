/*
 * Drives a lazily built column from events and scrolling. setItems() stores the factory and empty
 * slots; resizes, moves, layout requests and scroll bar changes end in fill(), which works out how
 * far down the column shows and makes items until that line is passed. placeItems() positions the
 * items that exist, while remeasure() drops the cached height so that the layouts above ask
 * heightForWidth() again. Slots below m_made hold items and the rest are null, which is why the
 * loops stop at m_made.
 */
#include "ui/kit/lazy_column.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>


namespace {

// Windows are left out because each has a Tab chain of its own.
bool takesTabFocus(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && !widget->isWindow();
}

// The last widget of root's subtree, in tree order, that the Tab key stops at.
QWidget *lastTabStopIn(QWidget *root)
{
    // Children are searched from last to first and root comes last, since a parent precedes its
    // descendants in the Tab order built here.
    const QObjectList &children = root->children();
    for (auto child = children.crbegin(); child != children.crend(); ++child) {
        auto *widget = qobject_cast<QWidget *>(*child);
        if (!widget || widget->isWindow())
            continue;
        if (QWidget *found = lastTabStopIn(widget))
            return found;
    }
    return takesTabFocus(root) ? root : nullptr;
}

} // namespace

void placeInTabOrder(QWidget *made)
{
    // A widget put into a window joins the end of the window's Tab chain; move its stops to
    // where its place among its siblings puts them.
    QWidget *before = nullptr;
    // Climbs from made towards the window: at each level the earlier siblings are tried from the
    // nearest back, then the parent itself, so the first stop found is the one just before made.
    for (QWidget *node = made; node && !node->isWindow() && !before; node = node->parentWidget()) {
        QWidget *parent = node->parentWidget();
        if (!parent)
            break;
        const QObjectList &siblings = parent->children();
        for (qsizetype at = siblings.indexOf(node) - 1; at >= 0 && !before; --at) {
            auto *sibling = qobject_cast<QWidget *>(siblings.at(at));
            if (sibling && !sibling->isWindow())
                before = lastTabStopIn(sibling);
        }
        if (!before && takesTabFocus(parent))
            before = parent;
    }
    if (!before)
        return;
    QList<QWidget *> stops;
    if (takesTabFocus(made))
        stops << made;
    for (QWidget *widget : made->findChildren<QWidget *>()) {
        if (takesTabFocus(widget))
            stops << widget;
    }
    // Each stop is put after the previous one, so the order inside made is kept.
    for (QWidget *stop : std::as_const(stops)) {
        QWidget::setTabOrder(before, stop);
        before = stop;
    }
}

LazyColumn::LazyColumn(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void LazyColumn::setSpacing(int spacing)
{
    m_spacing = spacing;
    placeItems();
    remeasure();
}

void LazyColumn::setItems(int count, ItemFactory make, int estimatedHeight)
{
    for (QWidget *item : std::as_const(m_items)) {
        // It may be running the click that led here.
        if (item) {
            item->hide();
            item->deleteLater();
        }
    }
    // The slots and counters must be reset before remeasure() and fill(), which read them; a
    // negative count gives an empty column.
    m_items = QList<QWidget *>(qMax(0, count), nullptr);
    m_made = 0;
    m_estimate = qMax(0, estimatedHeight);
    m_make = std::move(make);
    remeasure();
    fill();
}

int LazyColumn::itemHeight(const QWidget *item, int width) const
{
    // A negative answer means no height for width, so the size hint is used; the item's own
    // minimum and maximum then bound the result, which also makes a fixed height win.
    int height = item->hasHeightForWidth() ? item->heightForWidth(width) : -1;
    if (height < 0)
        height = item->sizeHint().height();
    return qBound(item->minimumHeight(), height, item->maximumHeight());
}

int LazyColumn::unmadeHeight() const
{
    return (count() - m_made) * (m_estimate + m_spacing);
}

int LazyColumn::heightForWidth(int width) const
{
    // Asked for again and again by the layouts and scroll areas above; the items say when their
    // size changes.
    if (width == m_measuredWidth)
        return m_measuredHeight;
    const QMargins margins = contentsMargins();
    const int inner = qMax(0, width - margins.left() - margins.right());
    int height = margins.top() + margins.bottom();
    for (int index = 0; index < m_made; ++index)
        height += itemHeight(m_items.at(index), inner) + m_spacing;
    // With spacing 10, three items and one made at 50, this comes to 60 + 2 * 60 = 180; the
    // spacing after the last item is taken off below, leaving 170 plus margins.
    height += unmadeHeight();
    m_measuredWidth = width;
    m_measuredHeight = count() > 0 ? height - m_spacing : height;
    return m_measuredHeight;
}

void LazyColumn::remeasure()
{
    m_measuredWidth = -1;
    updateGeometry();
}

QSize LazyColumn::sizeHint() const
{
    const QMargins margins = contentsMargins();
    int width = 0;
    for (int index = 0; index < m_made; ++index)
        width = qMax(width, m_items.at(index)->sizeHint().width());
    width += margins.left() + margins.right();
    return {width, heightForWidth(this->width() > 0 ? this->width() : width)};
}

QSize LazyColumn::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    return {margins.left() + margins.right(), sizeHint().height()};
}

bool LazyColumn::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::LayoutRequest: // an item changed its size (a chapter opening, say)
        placeItems();
        remeasure();
        fill();
        return true;
    // The height cache is keyed by width, so a resize needs no remeasure().
    case QEvent::Resize:
        placeItems();
        fill();
        break;
    case QEvent::Show: // items that changed while hidden could not say so
    case QEvent::FontChange:
    case QEvent::StyleChange:
        placeItems();
        remeasure();
        fill();
        break;
    case QEvent::Move:
    case QEvent::ParentChange:
        fill();
        break;
    default:
        break;
    }
    return handled;
}

bool LazyColumn::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize)
        fill();
    return QWidget::eventFilter(watched, event);
}

void LazyColumn::watchScrollAreas()
{
    // Scrolling any of them, or resizing its view, may bring more of the column into view.
    QList<QPointer<QAbstractScrollArea>> areas;
    for (QWidget *above = parentWidget(); above; above = above->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(above))
            areas << area;
    }
    // fill() calls this every time, so an unchanged chain of areas must cost no reconnecting.
    if (areas == m_scrollAreas)
        return;
    for (const QPointer<QAbstractScrollArea> &area : std::as_const(m_scrollAreas)) {
        if (area) {
            // Areas the column has left would otherwise go on triggering fill().
            area->viewport()->removeEventFilter(this);
            disconnect(area->verticalScrollBar(), nullptr, this, nullptr);
        }
    }
    m_scrollAreas = areas;
    for (QAbstractScrollArea *area : areas) {
        area->viewport()->installEventFilter(this);
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &LazyColumn::fill);
    }
}

void LazyColumn::placeItems()
{
    const QMargins margins = contentsMargins();
    const int inner = qMax(0, width() - margins.left() - margins.right());
    int top = margins.top();
    for (int index = 0; index < m_made; ++index) {
        QWidget *item = m_items.at(index);
        const int height = itemHeight(item, inner);
        item->setGeometry(margins.left(), top, inner, height);
        top += height + m_spacing;
    }
}

void LazyColumn::fill()
{
    // The column may have been put into a scroll area since the last call.
    watchScrollAreas();
    // m_filling stops re-entry: the factory, setParent() or show() may send events that lead back
    // here while an item is halfway through being added.
    if (m_filling || !isVisible() || !m_make || m_made >= count())
        return;
    // The part that shows: every widget above clips it, the viewports of nested scroll areas and
    // the window included.
    QRect shown = rect();
    QPoint offset;
    for (const QWidget *widget = this; !widget->isWindow() && widget->parentWidget(); widget = widget->parentWidget()) {
        offset += widget->pos();
        shown &= widget->parentWidget()->rect().translated(-offset);
    }
    // A column at y = -300 in a viewport 400 high shows rows 300 to 699, so items are made while
    // they start above 800. If nothing shows, bottom is 0 and none is made.
    const int bottom = shown.isEmpty() ? 0 : shown.bottom() + 1 + lookAhead;
    const QMargins margins = contentsMargins();
    const int inner = qMax(0, width() - margins.left() - margins.right());
    int top = margins.top();
    if (m_made > 0) {
        const QWidget *last = m_items.at(m_made - 1);
        top = last->y() + last->height() + m_spacing;
    }
    m_filling = true;
    const int before = m_made;
    while (m_made < count() && top < bottom) {
        QWidget *item = m_make(m_made);
        item->setParent(this);
        const int height = itemHeight(item, inner);
        // The first real height replaces the caller's estimate for the items still to come.
        if (m_made == 0)
            m_estimate = height;
        item->setGeometry(margins.left(), top, inner, height);
        m_items[m_made++] = item;
        // Changing the parent leaves a widget hidden until it is shown.
        item->show();
        placeInTabOrder(item);
        top += height + m_spacing;
    }
    m_filling = false;
    // Real heights have replaced estimates, so the total may differ.
    if (m_made != before)
        remeasure();
}
