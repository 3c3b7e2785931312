/*
 * Builds the shared parts of a details page and wires them to observable state. A page builds its
 * content when first shown and again when an observed source changes, with a spinner in its place
 * while the subclass reports loading. Tab buttons write a shared index, and observers of that
 * index update the checked button and the visible content, so neither calls the other. The scroll
 * frame hands downward wheel steps to the header until it has collapsed, and a floating button
 * follows the header through its extent signal. The free functions at the end leave a page through
 * the navigator and the dashboard's tab selection.
 */
#include "features/catalogue/views/details_widgets.h"

#include "config/app_config.h"
#include "session/dashboard_controller.h"
#include "session/site_controller.h"
#include "core/i18n/translations.h"
#include "core/json/reader.h"
#include "ui/navigator.h"
#include "ui/kit/connection_checker_widget.h"
#include "config/styles.h"
#include "ui/kit/shadow.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QWheelEvent>

// ---- TapArea, RaisedButton ----------------------------------------------------------------------

namespace {

// Drawn over a tap area's content (which covers the area itself): a tint while the mouse is over
// it and a ring in the theme colour while it has the keyboard focus.
class TapFeedback : public QWidget {
public:
    explicit TapFeedback(QAbstractButton *area)
        : QWidget(area)
        , m_area(area)
    {
        setObjectName(QStringLiteral("tapFeedback"));
        // The overlay lies on top of the content, so without this it would take the presses meant
        // for the area.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The ring marks focus reached from the keyboard; a click or a window activation shows none.
        const bool focused = m_area->hasFocus() && m_area->property("keyboardFocus").toBool();
        const bool hovered = m_area->underMouse() && m_area->isEnabled();
        if (!focused && !hovered)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The tint covers the content too, so it is nearly transparent: alpha 20 of 255 in white
        // on the dark theme, 14 in black otherwise.
        if (hovered)
            painter.fillRect(rect(), Themes::mode()() == ThemeMode::Dark ? QColor(255, 255, 255, 20) : QColor(0, 0, 0, 14));
        if (focused) {
            QPen pen(Themes::current().primaryColor, 2);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            // A pen 2 wide is centred on its path, so the inset of 1 keeps the whole stroke inside
            // the widget.
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
        }
    }

private:
    QAbstractButton *m_area;
};

} // namespace

TapArea::TapArea(QWidget *parent)
    : QAbstractButton(parent)
{
    m_feedback = new TapFeedback(this);
    setCursor(Qt::PointingHandCursor);
    // Reachable with Tab; Space (as any button) and Enter activate it.
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt send HoverEnter and HoverLeave, on which event() repaints the overlay.
    setAttribute(Qt::WA_Hover);
    // A button's roles would pass to the labels inside, which then draw in ButtonText instead of
    // the colour they were given.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
}

// QAbstractButton leaves painting pure virtual; the empty body lets the background show through,
// and subclasses paint their own fill here.
void TapArea::paintEvent(QPaintEvent *) {}

// Keeps the overlay sized, on top and repainted. Every event still goes on to QAbstractButton, so
// click and focus handling are unchanged.
bool TapArea::event(QEvent *event)
{
    // The feedback overlay's own arrival comes before it is known here.
    if (!m_feedback)
        return QAbstractButton::event(event);
    switch (event->type()) {
    // A new child is stacked above its older siblings, so the overlay is raised again each time
    // one arrives.
    case QEvent::ChildAdded:
    case QEvent::Resize:
        m_feedback->setGeometry(rect());
        m_feedback->raise();
        break;
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Stored as a dynamic property because the overlay reads it later, while painting; focus
        // from a mouse click stores false.
        setProperty("keyboardFocus", reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                                         reason == Qt::ShortcutFocusReason);
        m_feedback->update();
        break;
    }
    case QEvent::FocusOut:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
        // update() only schedules the repaint, so the overlay reads the focus and hover state
        // after this event has been handled.
        m_feedback->update();
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

void TapArea::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        // Shows the button pressed and releases it a moment later, so clicked is emitted after
        // this handler has returned.
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

RaisedButton::RaisedButton(Fill fill, qreal radius, qreal elevation, QWidget *parent)
    : TapArea(parent)
    , m_fill(std::move(fill))
    , m_radius(radius)
{
    // An elevation of 4 passes 8 and the point (0, 2) to the shadow; an elevation of 0 adds none.
    if (elevation > 0)
        addShadow(this, elevation * 2, QPointF(0, elevation / 2), QColor(0, 0, 0, 90));
    // The colour is resolved from the theme in paintEvent, so a theme change needs no more than a
    // repaint.
    observe(this, {&Themes::mode()}, [this] { update(); });
}

namespace {

void paintRounded(QWidget *widget, const QColor &fill, qreal radius)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(widget->rect()), radius, radius);
}

} // namespace

void RaisedButton::paintEvent(QPaintEvent *)
{
    const QColor fill = m_fill(Themes::current());
    // darker(115) divides the colour's HSV value by 1.15 while the button is held down, so 230
    // becomes 200.
    paintRounded(this, isDown() ? fill.darker(115) : fill, m_radius);
}

RoundedBox::RoundedBox(RaisedButton::Fill fill, qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_fill(std::move(fill))
    , m_radius(radius)
{
    observe(this, {&Themes::mode()}, [this] { update(); });
}

void RoundedBox::paintEvent(QPaintEvent *)
{
    paintRounded(this, m_fill(Themes::current()), m_radius);
}

StyledLabel *iconLabel(QChar glyph, int pixelSize, std::function<QColor(const Theme &)> color,
                       app_fonts::IconStyle style, QWidget *parent)
{
    // The resolver owns its copies of the colour function and the size, since it can run long
    // after this function has returned.
    auto *label = new StyledLabel(
        QString(glyph),
        [pixelSize, color = std::move(color), style](const Theme &theme) {
            return TextStyle{app_fonts::iconFont(style, pixelSize), color(theme)};
        },
        parent);
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

StyledLabel *themedText(const QString &text, StyledLabel::Resolver style, QWidget *parent)
{
    return new StyledLabel(text, std::move(style), parent);
}

TextStyle roleStyle(const Theme &theme, const TextRole &role, std::optional<QColor> color,
                    std::optional<int> pixelSize, std::optional<int> weight)
{
    // Overrides go into a copy, so the theme's own role keeps its values; the default colour is
    // looked up with the unchanged role.
    TextRole r = role;
    if (pixelSize)
        r.pixelSize = *pixelSize;
    if (weight)
        r.weight = *weight;
    return TextStyle{r.font(), color.value_or(theme.colorOf(role))};
}

// ---- Tabs ---------------------------------------------------------------------------------------

void DetailsTabsController::buildTabs(const QStringList &english)
{
    // Clearing first makes a repeated call replace the labels instead of appending to them. They
    // are translated once, here, and do not follow a later language change by themselves.
    tabs.clear();
    for (const QString &label : english)
        tabs << details::translated(label);
    // A later call therefore also takes the selection back to the first tab.
    tabController.set(0);
}

namespace {

// One tab of the bar. It paints from its checked state, which the bar sets from the shared index.
class DetailsTabButton : public QAbstractButton {
public:
    static constexpr int labelPadding = 12;

    DetailsTabButton(const QString &label, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(label);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        observe(this, {&Themes::mode()}, [this] { update(); });
    }

    QSize sizeHint() const override
    {
        // Measured in the font that paintEvent draws with, not the widget's own. A label 60 wide
        // asks for 84: 12 of padding on either side.
        const QFontMetrics fm(Themes::current().titleSmall.font());
        return QSize(fm.horizontalAdvance(text()) + 2 * labelPadding, DetailsTabBar::barHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Theme &theme = Themes::current();
        QPainter painter(this);
        if (isChecked())
            painter.fillRect(rect(), theme.indicatorColor);
        painter.setFont(theme.titleSmall.font());
        painter.setPen(isChecked() ? QColor(Qt::white) : AppStyles::unSelectedTabTextColor);
        const QRect area = rect().adjusted(labelPadding, 0, -labelPadding, 0);
        // The bar may give less width than the hint asks for; a label that does not fit ends in an
        // ellipsis.
        painter.drawText(area, Qt::AlignCenter,
                         painter.fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

} // namespace

// The labels are read once, so the controller must have built its tabs by now. The bar keeps a
// pointer to the controller's index, so the controller must outlive it.
DetailsTabBar::DetailsTabBar(DetailsTabsController *controller, const QStringList &objectNames,
                             QWidget *parent)
    : DetailsTabBar(controller->tabs, &controller->tabController, objectNames, parent)
{}

DetailsTabBar::DetailsTabBar(const QStringList &labels, Rx<int> *selected, const QStringList &objectNames,
                             QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(barHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < labels.size(); ++i) {
        auto *button = new DetailsTabButton(labels.at(i), this);
        // value() gives an empty name when objectNames is shorter than labels, where at() would
        // fail.
        button->setObjectName(objectNames.value(i));
        row->addWidget(button, 1);
        connect(button, &QAbstractButton::clicked, this, [selected, i] { selected->set(i); });
    }
    // Walks the buttons until tab() returns null after the last one. An index outside the row
    // leaves them all unchecked.
    const auto select = [this, selected] {
        for (int i = 0; QAbstractButton *button = tab(i); ++i)
            button->setChecked(i == (*selected)());
    };
    observe(this, {selected}, select);
    // Sets the starting state without waiting for the index to change.
    select();
}

QAbstractButton *DetailsTabBar::tab(int index) const
{
    // itemAt() returns null for an index outside the layout, which is what ends the loop in the
    // constructor.
    const QLayoutItem *item = layout()->itemAt(index);
    return item ? qobject_cast<QAbstractButton *>(item->widget()) : nullptr;
}

QStackedWidget *tabViews(DetailsTabsController *controller, const QList<QWidget *> &contents)
{
    return tabViews(&controller->tabController, contents);
}

QStackedWidget *tabViews(Rx<int> *selected, const QList<QWidget *> &contents)
{
    // The stack takes ownership of the contents but has no parent itself, so the caller must place
    // it. The index must outlive it, as the observer keeps a pointer to it.
    auto *views = new QStackedWidget;
    for (QWidget *content : contents)
        views->addWidget(content);
    observe(views, {selected}, [views, selected] { views->setCurrentIndex((*selected)()); });
    views->setCurrentIndex((*selected)());
    return views;
}

// ---- DetailsScrollView --------------------------------------------------------------------------

DetailsScrollView::DetailsScrollView(QWidget *collapsedTitle, QWidget *background, DetailsTabBar *tabBar,
                                     QStackedWidget *views, QWidget *parent)
    : CollapsingHeaderView(expandedHeight, collapsedHeight, parent)
{
    // The page scrolls with the wheel alone: a bar beside the header would cut into the picture.
    scrollArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("detailsCollapsedBar"));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(titleSpacing, 0, titleSpacing, 0);
    barRow->addWidget(collapsedTitle, 1, Qt::AlignVCenter);
    setBar(bar);

    // The background owns the effect. If the background is destroyed, the guarded pointer turns
    // null and fadeBackground() does nothing.
    m_fade = new QGraphicsOpacityEffect(background);
    m_fade->setOpacity(1);
    background->setGraphicsEffect(m_fade);
    setBackground(background);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(tabBar);
    column->addWidget(views, 1);
    setBody(body);

    // The views must already hold their contents: this search runs once, and scroll areas added
    // later get no filter. The filter sits on the viewports because they receive the wheel events
    // first.
    for (QAbstractScrollArea *inner : views->findChildren<QAbstractScrollArea *>())
        inner->viewport()->installEventFilter(this);
    connect(this, &CollapsingHeaderView::extentChanged, this, &DetailsScrollView::fadeBackground);
}

// With a height of 800 and a minimum extent of 56 the body gets 744. Under a header of 280 that
// makes 1024 in all, so the page scrolls by 224, which is 280 less 56. The lower bound of 0 covers
// a view shorter than the collapsed header.
void DetailsScrollView::resizeEvent(QResizeEvent *event)
{
    // The tabs fill what the collapsed header leaves, so the page scrolls exactly as far as the
    // header can shrink.
    if (body())
        body()->setFixedHeight(qMax(0, height() - minExtent()));
    CollapsingHeaderView::resizeEvent(event);
}

bool DetailsScrollView::eventFilter(QObject *watched, QEvent *event)
{
    // Only the viewports of the tabs' scroll areas are watched here; the header is the base's.
    if (event->type() == QEvent::Wheel && qobject_cast<QAbstractScrollArea *>(watched->parent())) {
        QScrollBar *outer = scrollArea()->verticalScrollBar();
        // A negative delta scrolls down. Upward steps, and downward ones once the header has
        // collapsed, stay with the tab's own scroll area.
        if (static_cast<QWheelEvent *>(event)->angleDelta().y() < 0 && outer->value() < outer->maximum()) {
            QApplication::sendEvent(outer, event);
            // Consuming the event keeps the tab from scrolling on the same wheel step.
            return true;
        }
    }
    return CollapsingHeaderView::eventFilter(watched, event);
}

void DetailsScrollView::fadeBackground(int extent)
{
    // The picture fades over the last two toolbar heights of the collapse, so that the collapsed
    // title stands on the page's own background.
    const qreal range = maxExtent() - minExtent();
    // Equal extents mean that there is no collapse to follow, and the range is a divisor below.
    if (!m_fade || range <= 0)
        return;
    // With extents of 280 and 56 the range is 224 and the fade starts at 1 - 112 / 224 = 0.5. An
    // extent of 168 gives 0.5 collapsed and full opacity, 112 gives 0.75 and half opacity, and 56
    // gives 1 and none.
    const qreal collapsed = 1 - (extent - minExtent()) / range;
    // When the range is shorter than two collapsed heights the start is held at 0, and the fade
    // covers the whole collapse.
    const qreal fadeStart = qMax(0.0, 1 - 2.0 * minExtent() / range);
    const qreal faded = qBound(0.0, (collapsed - fadeStart) / (1 - fadeStart), 1.0);
    m_fade->setOpacity(1 - faded);
}

// ---- DetailsPage --------------------------------------------------------------------------------

DetailsPage::DetailsPage(QWidget *parent)
    : QWidget(parent)
    , m_body(new QStackedWidget(this))
    , m_indicator(new QWidget)
{
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_body);
    auto *centre = new QVBoxLayout(m_indicator);
    centre->addWidget(new ProgressSpinner(36), 0, Qt::AlignCenter);
    m_indicator->setObjectName(QStringLiteral("detailsLoadingIndicator"));
    m_body->addWidget(m_indicator);
    // Every wording of the page follows a new map.
    rebuildOn({&i18n::map(), &i18n::uiLocale()});
}

bool DetailsPage::isShowingIndicator() const
{
    // Also true before the first build, since the indicator is the first widget added to the stack
    // and so its current one.
    return m_body->currentWidget() == m_indicator;
}

DetailsScrollView *DetailsPage::scrollView() const
{
    // During a reload the earlier content still exists behind the indicator, so the pointer alone
    // would not tell whether it shows.
    return isShowingIndicator() ? nullptr : m_content.data();
}

void DetailsPage::rebuildOn(std::initializer_list<const RxBase *> sources)
{
    // Changes that come before the first show are dropped; showEvent() then builds from the state
    // of that moment.
    observe(this, sources, [this] {
        if (m_shown)
            build();
    });
}

void DetailsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Later shows, such as a return to this page, keep the content that is there.
    if (!m_shown) {
        m_shown = true;
        build();
    }
}

void DetailsPage::build()
{
    // Must come first, because isLoading() may ask the controllers that are registered here.
    prepareBuild();
    if (isLoading()) {
        // Earlier content stays in the stack, hidden, until a build that is not loading replaces
        // it.
        m_body->setCurrentWidget(m_indicator);
        return;
    }
    // A window 1200 wide and 800 high gives units of 12 and 8. Resizing the window does not by
    // itself start a new build.
    const QSize screen = window()->size();
    DetailsScrollView *content = buildContent(screen.height() / 100.0, screen.width() / 100.0);
    // The old content may be running the very click that led here.
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    m_body->addWidget(content);
    // The old content remains in the stack until its deferred deletion runs, so the new one has to
    // be selected explicitly.
    m_body->setCurrentWidget(content);
}

// ---- FloatingButtonArea -------------------------------------------------------------------------

FloatingButtonArea::FloatingButtonArea(QWidget *content, int bottomMargin, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_bottomMargin(bottomMargin)
{
    // The area owns the content and has no layout; resizeEvent() gives the content its geometry.
    content->setParent(this);
}

// The old button is deleted later rather than at once, since its own click may have led to the
// replacement.
void FloatingButtonArea::setButton(QWidget *button)
{
    if (m_button)
        m_button->deleteLater();
    m_button = button;
    if (!button)
        return;
    button->setParent(this);
    // Lets eventFilter() see when the button's layout asks for a new size.
    button->installEventFilter(this);
    // Changing the parent hides a widget, and a child added to a visible parent stays hidden until
    // it is shown.
    button->show();
    placeButton();
}

void FloatingButtonArea::followState(std::initializer_list<const RxBase *> sources,
                                     std::function<int()> choose, std::function<QWidget *(int form)> make)
{
    const auto render = [this, choose = std::move(choose), make = std::move(make)] {
        const int form = choose();
        // An unchanged form keeps the existing button and its focus. The button is tested as well,
        // so one that was destroyed, or a null from make(), is built anew.
        if (m_form == form && m_button)
            return;
        m_form = form;
        setButton(make(form));
    };
    observe(this, sources, render);
    observe(this, {&i18n::map(), &i18n::uiLocale()}, [this, render] {
        // New wording leaves the form number as it was; emptying it makes the comparison fail, so
        // the button is built with the new texts.
        m_form.reset();
        render();
    });
    render();
}

void FloatingButtonArea::resizeEvent(QResizeEvent *)
{
    m_content->setGeometry(rect());
    placeButton();
}

bool FloatingButtonArea::eventFilter(QObject *watched, QEvent *event)
{
    // No layout manages the button, so its size follows its content only through this call. The
    // event is not consumed, and the button still handles it.
    if (watched == m_button && event->type() == QEvent::LayoutRequest)
        placeButton();
    return QWidget::eventFilter(watched, event);
}

void FloatingButtonArea::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The header view is looked up on showing, because at construction the area may not lie inside
    // one yet. The unique connection keeps repeated shows from connecting twice.
    if (CollapsingHeaderView *view = CollapsingHeaderView::of(this))
        connect(view, &CollapsingHeaderView::extentChanged, this, &FloatingButtonArea::placeButton,
                Qt::UniqueConnection);
    placeButton();
}

void FloatingButtonArea::placeButton()
{
    if (!m_button)
        return;
    // The later bound wins: the minimum size raises the hint, the maximum limits it, and the
    // area's own size limits the result last.
    const QSize size = m_button->sizeHint()
                           .expandedTo(m_button->minimumSize())
                           .boundedTo(m_button->maximumSize())
                           .boundedTo(this->size());
    // In an area 400 wide with a visible bottom of 600, a button of 200 by 50 with a margin of 20
    // goes to x 100 and y 530, ending 20 above that bottom.
    m_button->setGeometry((width() - size.width()) / 2, visibleBottom() - size.height() - m_bottomMargin,
                          size.width(), size.height());
    m_button->raise();
}

int FloatingButtonArea::visibleBottom() const
{
    // Each ancestor up to and including the window may cut the area off, so the highest of their
    // bottom edges counts. An area 700 high that starts 200 below the top of a window 800 high
    // ends visibly at 600.
    int bottom = height();
    for (const QWidget *p = parentWidget(); p; p = p->parentWidget()) {
        bottom = qMin(bottom, mapFrom(p, QPoint(0, p->height())).y());
        if (p->isWindow())
            break;
    }
    // An area that lies wholly below the visible part gives 0 instead of a negative position.
    return qMax(0, bottom);
}

// ---- Navigation and values ----------------------------------------------------------------------

namespace details {

QWidget *pageOf(QWidget *widget)
{
    // The climb starts at the widget itself, so a page passed in is returned as it is; with nested
    // stacks the innermost one decides.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<PageStack *>(w->parentWidget()))
            return w;
    }
    return nullptr;
}

bool isInFront(const QWidget *page)
{
    const Navigator *navigator = Navigator::instance();
    // A null page, or no navigator, counts as not in front.
    return page && navigator && navigator->rootStack()->top() == page;
}

// Does nothing without a navigator; dashboard must not be null.
void goToCart(DashboardController *dashboard)
{
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return;
    navigator->back();
    // The index and changeTabIndex() are set as a pair in all three ways out of a page; keep them
    // together.
    dashboard->tabController.set(DashboardController::CartTab);
    dashboard->changeTabIndex(DashboardController::CartTab);
    navigator->back();
}

void goToSignIn(DashboardController *dashboard)
{
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return;
    // Unlike in goToCart(), both steps back come before the tab is selected.
    navigator->back();
    navigator->back();
    dashboard->tabController.set(DashboardController::CartTab);
    dashboard->changeTabIndex(DashboardController::CartTab);
}

void leaveForDashboardLater(QWidget *page, DashboardController *dashboard)
{
    if (!page)
        return;
    // The dashboard may be destroyed during the delay, and the timer is bound to the page alone,
    // so the pointer is guarded.
    QPointer<DashboardController> dash(dashboard);
    // The page is the timer's context: a page that is gone cancels the step.
    QTimer::singleShot(leaveDelayMs, page, [page, dash] {
        // A true isInFront() also proves that the navigator exists, which the call below relies
        // on.
        if (!isInFront(page) || !dash)
            return;
        // Not the back step: a notice showing by then must not keep the page open.
        Navigator::instance()->pop();
        dash->tabController.set(DashboardController::DashboardTab);
        dash->changeTabIndex(DashboardController::DashboardTab);
    });
}

// The id is narrowed to int for buyNow, so it must fit in one.
QCoro::Task<> enrolAndLeave(QPointer<QWidget> page, std::optional<qint64> id,
                            std::function<QCoro::Task<bool>(int id)> buyNow, DashboardController *dashboard)
{
    if (!id)
        co_return;
    // Held in a local: GCC 12 mishandles the temporary of a call through std::function that is
    // awaited in place.
    QCoro::Task<bool> enrolment = buyNow(int(*id));
    // The page may be closed while the enrolment runs. Its guarded pointer is then null, and no
    // departure is scheduled.
    if (co_await std::move(enrolment))
        leaveForDashboardLater(page, dashboard);
}

// A real widget rather than null: followState() builds again on every change while it has no
// button, but it can keep this one as long as the form stays the same.
QWidget *noButton()
{
    auto *nothing = new QWidget;
    nothing->setFixedSize(0, 0);
    return nothing;
}

bool isZero(const std::optional<Json> &amount)
{
    // The type is checked before the value is read, so an absent amount, a null or the text "0"
    // gives false without a conversion.
    return amount && amount->is_number() && amount->get<double>() == 0;
}

QString amountText(const std::optional<Json> &amount)
{
    // A JSON null reads like an absent amount, so the word null is never printed.
    return amount && !amount->is_null() ? json::textOf(*amount) : QString();
}

double ratingOf(const std::optional<Json> &review)
{
    if (!review || review->is_null())
        return 0;
    // Going through text lets a rating stored as a number and one stored as a string take the same
    // path; text that is no number gives 0.
    return json::parseReal(json::textOf(*review)).value_or(0);
}

QString translated(const QString &english)
{
    // Looked up at each call; a caller that stores the result, as buildTabs() does, keeps the
    // wording of that moment.
    return app_config::stctrl()->translated(english);
}

} // namespace details
