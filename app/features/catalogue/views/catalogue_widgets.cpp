/*
 * Provides the scrolling, grid and list helpers of the catalogue pages. RefreshScrollArea adds up
 * upward wheel steps at the top of the page into a pull that triggers a reload. CardGrid makes
 * cards only for rows near the visible part and drops those far away, while its size hint still
 * covers every row. HorizontalStrip lays ready-made widgets in a row that scrolls sideways.
 * Widgets replaced in the grid or strip go through discardWidget(), which puts off their deletion.
 */
#include "features/catalogue/views/catalogue_widgets.h"

#include "config/themes.h"
#include "ui/kit/single_item_card_widget.h"
#include "features/catalogue/views/details_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

// A pull that pauses longer than this starts over.
constexpr int pullPauseMs = 600;

// The refresh indicator: an arc in the primary colour, stroke 2.5, closing as the pull grows.
class PullIndicator : public QWidget {
public:
    explicit PullIndicator(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"refreshIndicator"_s);
        setFixedSize(40, 40);
        // Lets clicks and wheel steps over the indicator reach what lies below it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Expects 0 to 1; setPull() does the limiting.
    void setProgress(qreal progress)
    {
        m_progress = progress;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Theme &theme = Themes::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.cardColor);
        painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
        painter.setPen(QPen(theme.primaryColor, 2.5, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, from three o'clock, and negative spans run
        // clockwise. The arc starts at the top (90 degrees); progress 0.5 spans 165 degrees, and 1
        // spans 330, leaving a small gap.
        painter.drawArc(QRectF(rect()).adjusted(11, 11, -11, -11), 90 * 16, -int(m_progress * 330 * 16));
    }

private:
    qreal m_progress = 0;
};

} // namespace

// ---- RefreshScrollArea ------------------------------------------------------------------------

RefreshScrollArea::RefreshScrollArea(std::function<void()> onRefresh, QWidget *parent)
    : QScrollArea(parent)
    , m_onRefresh(std::move(onRefresh))
    , m_indicator(new PullIndicator(this))
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    m_indicator->hide();
    // The pull ends when the wheel rests: the indicator goes, and a new pull may start.
    m_pause.setSingleShot(true);
    m_pause.setInterval(pullPauseMs);
    // Runs once no pull step has come for the whole pause, as each step restarts the timer.
    connect(&m_pause, &QTimer::timeout, this, [this] {
        m_latched = false;
        setPull(0);
    });
    auto *shortcut = new QShortcut(QKeySequence::Refresh, this);
    connect(shortcut, &QShortcut::activated, this, &RefreshScrollArea::refresh);
}

QWidget *RefreshScrollArea::indicator() const
{
    return m_indicator->isVisible() ? m_indicator : nullptr;
}

void RefreshScrollArea::wheelEvent(QWheelEvent *event)
{
    const int dy = event->angleDelta().y();
    QScrollBar *bar = verticalScrollBar();
    // Scrolling down, or up while not yet at the top, is ordinary scrolling and cancels a pull
    // begun earlier.
    if (dy <= 0 || bar->value() > bar->minimum()) {
        setPull(0);
        QScrollArea::wheelEvent(event);
        return;
    }
    // Accepted so that an enclosing scroll area does not move during the pull.
    event->accept();
    m_pause.start();
    // One flick is one pull: the rest of the gesture after a refresh, or a pull while the last
    // refresh is still loading, starts nothing.
    if (m_latched || (m_busy && m_busy()))
        return;
    // Adds the wheel angle, 120 for a usual notch, so three notches give 360. Fine steps of a
    // touchpad add up in the same way.
    setPull(m_pull + dy);
    if (m_pull >= pullDistance) {
        // Stays set until the pause timer fires; without it the remaining steps of the gesture
        // would start another refresh.
        m_latched = true;
        refresh();
    }
}

void RefreshScrollArea::setBusy(std::function<bool()> busy)
{
    m_busy = std::move(busy);
}

void RefreshScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // The indicator belongs to the area, not to its content, so it does not scroll away. It is
    // centred by hand: in an area 400 wide, x is 180.
    m_indicator->move((width() - m_indicator->width()) / 2, 8);
}

void RefreshScrollArea::setPull(int pull)
{
    m_pull = pull;
    auto *indicator = static_cast<PullIndicator *>(m_indicator);
    // A pull past the distance is drawn as complete, not as more than a full arc.
    indicator->setProgress(qMin(1.0, qreal(pull) / pullDistance));
    indicator->setVisible(pull > 0);
    if (pull > 0)
        indicator->raise();
}

void RefreshScrollArea::refresh()
{
    // The action only starts the loads, so the indicator goes at once.
    setPull(0);
    // Tested here as well, because the keyboard shortcut gets here without passing through
    // wheelEvent().
    if (m_busy && m_busy())
        return;
    if (m_onRefresh)
        m_onRefresh();
}

// ---- CardGrid ---------------------------------------------------------------------------------

namespace {

// Rounds towards minus infinity, so that rows above the grid's top count as above it.
int floorDivide(int value, int divisor)
{
    // Plain division rounds towards zero: with a divisor of 10, -1 would land in row 0. Here -1
    // and -10 give -1, and -11 gives -2. The divisor must be positive.
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

} // namespace

CardGrid::CardGrid(int rowHeight, QWidget *parent)
    : QWidget(parent)
    , m_rowHeight(rowHeight)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Replaces the whole content. No card is made up front: the slots start as null and
// fillVisibleRows() calls make with an index when its row comes near. A negative count is taken as
// zero.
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
    // Two columns with one gap between them; the gap after the last row is taken off. The width
    // follows the widest card made so far.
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
    // While hidden the grid makes no cards, so the first ones are due now.
    fillVisibleRows();
}

void CardGrid::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // A scroll area scrolls by moving its content widget, so a move can bring new rows into view.
    fillVisibleRows();
}

void CardGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The columns are centred in the width, so existing cards shift before new ones are added.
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
    // A taller viewport can uncover rows although the grid itself has neither moved nor changed
    // size.
    if (m_scrollArea && watched == m_scrollArea->viewport() && event->type() == QEvent::Resize)
        fillVisibleRows();
    return QWidget::eventFilter(watched, event);
}

void CardGrid::watchScrollArea()
{
    QAbstractScrollArea *area = nullptr;
    // Walks up to the nearest scroll area. The grid may sit deep inside its content, where
    // scrolling does not move it within its own parent; the scroll bar's signal covers that case.
    for (QWidget *above = parentWidget(); above && !area; above = above->parentWidget())
        area = qobject_cast<QAbstractScrollArea *>(above);
    // Keeps repeated calls from connecting to the same scroll bar again and again.
    if (area == m_scrollArea)
        return;
    if (m_scrollArea) {
        // After a move to another scroll area, the old one must no longer trigger this grid.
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
    // Without a scroll area the full height counts as visible, and every row gets its cards.
    int top = 0;
    int bottom = height();
    if (m_scrollArea) {
        const QWidget *viewport = m_scrollArea->viewport();
        // The viewport's top in grid coordinates; negative while the grid begins below it.
        top = mapFrom(viewport, QPoint(0, 0)).y();
        bottom = top + viewport->height();
    }
    const int step = m_rowHeight + spacing;
    // One spare row is made on either side. With a step of 200, top 450 and bottom 1050, rows 2 to
    // 5 are touched and rows 1 to 6 are made, if there are that many. Using bottom - 1 keeps out a
    // row that begins exactly at the edge.
    const int first = qMax(0, floorDivide(top, step) - 1);
    const int last = qMin(rowCount() - 1, floorDivide(bottom - 1, step) + 1);
    bool widened = false;
    for (int index = 0; index < count(); ++index) {
        const int row = index / 2;
        QWidget *&item = m_items[index];
        if (row >= first && row <= last) {
            if (item)
                continue;
            // The grid takes over the new widget. As item refers into m_items, the factory must
            // not call setItems() on this grid.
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
            // Needed because a change of parent hides a widget; placed first, it does not flash up
            // elsewhere.
            item->show();
        } else if (item && (row < first - keptRows || row > last + keptRows)) {
            discardWidget(item);
            item = nullptr;
        }
    }
    // Cards placed before the widest one was found still have the old column width, so all are
    // placed again.
    if (widened) {
        updateGeometry();
        placeItems();
    }
}

void CardGrid::placeItem(int index)
{
    const int left = qMax(0, (width() - (2 * m_columnWidth + spacing)) / 2);
    // Even indexes take the left column, or the right one when mirrored: index 0 gives column 0
    // normally and 1 under right-to-left. The slot must hold a widget, which the callers see to.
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

// ---- HorizontalStrip --------------------------------------------------------------------------

HorizontalStrip::HorizontalStrip(int height, int spacing, QWidget *parent)
    : QScrollArea(parent)
    , m_height(height)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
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

// Takes over the given widgets and discards the previous ones, so a widget already in the strip
// must not be passed again.
void HorizontalStrip::setItems(const QList<QWidget *> &items)
{
    clearLayout(m_row);
    m_items = items;
    for (QWidget *item : items) {
        item->setFixedHeight(m_height);
        m_row->addWidget(item, 0, Qt::AlignTop);
    }
    // Takes up the spare width, so a few items stay together at the start. clearLayout() removed
    // the earlier stretch, hence a new one each time.
    m_row->addStretch();
}

// ---- helpers ----------------------------------------------------------------------------------

QList<Course> matchingCourses(const QList<Course> &list, const QString &text)
{
    QList<Course> found;
    // No search text means no matches, not the whole list.
    if (text.isEmpty())
        return found;
    // Both sides are put in upper case, so "math" finds "Applied Mathematics". The text is not
    // trimmed: a single space matches any title or instructor that contains one.
    const QString wanted = text.toUpper();
    for (const Course &course : list) {
        if (course.title.toUpper().contains(wanted) || course.assignedInstructor.toUpper().contains(wanted))
            found.append(course);
    }
    return found;
}

// Wraps content in a clickable area that becomes its parent. onTap is connected unchecked and must
// not be empty.
QAbstractButton *tapArea(QWidget *content, std::function<void()> onTap)
{
    auto *area = new TapArea;
    // A button's roles would make the labels inside draw in the button text colour.
    area->setBackgroundRole(QPalette::Window);
    area->setForegroundRole(QPalette::WindowText);
    auto *layout = new QHBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    QObject::connect(area, &QAbstractButton::clicked, area, std::move(onTap));
    return area;
}

SingleItemCardWidget *courseCard(const Course &course, bool withInstructor, std::function<void()> onTap,
                                 QWidget *parent)
{
    // Without the instructor the card gets no value at all, which differs from an empty name.
    auto *card = new SingleItemCardWidget(true, course.image, course.title,
                                          withInstructor ? std::optional<QString>(course.assignedInstructor)
                                                         : std::nullopt,
                                          std::move(onTap), course.price, course.discountPrice, parent);
    card->setObjectName(u"courseCard"_s);
    return card;
}

QLabel *emptyText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(u"emptyText"_s);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}

void clearLayout(QLayout *layout)
{
    // Empties the layout but keeps it usable. Deleting an item does not delete its widget, so that
    // is discarded separately; a nested layout is its own item and is emptied first, then deleted.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            discardWidget(widget);
        else if (QLayout *inner = item->layout())
            clearLayout(inner);
        delete item;
    }
}

void discardWidget(QWidget *widget)
{
    widget->hide();
    widget->setParent(nullptr);
    // Deletion waits for the event loop, because the widget may be the very card whose click led
    // here. It has left its parent already, so callers must drop their pointer.
    widget->deleteLater();
}
