/*
 * Builds a details page as a stack that shows either a loading spinner or a collapsing scroll view
 * made by the subclass. The first show triggers the first build, and later changes in the observed
 * sources build again. Inside the content, wheel events pass from the tabs to the outer scroll bar
 * until the header has collapsed, and the header's extent drives the picture's fade. The floating
 * button listens to that same extent, so it is placed again whenever the header moves.
 */
#include "features/catalogue/views/details_page.h"

#include "config/themes.h"
#include "features/catalogue/views/details_tabs.h"
#include "ui/kit/connection_checker_widget.h"
#include "ui/kit/styled_label.h"
#include "ui/kit/tap_area.h"
#include "ui/kit/themed_text.h"
#include "ui/navigator.h"
#include "core/i18n/translations.h"
#include "core/rx.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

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

    // The background owns the effect once it is set, so m_fade is a QPointer that turns null when
    // the background is deleted.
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

    // The search is recursive but runs once: a scroll area added to views after this point would
    // scroll its tab without collapsing the header first.
    for (QAbstractScrollArea *inner : views->findChildren<QAbstractScrollArea *>())
        inner->viewport()->installEventFilter(this);
    connect(this, &CollapsingHeaderView::extentChanged, this, &DetailsScrollView::fadeBackground);
}

void DetailsScrollView::resizeEvent(QResizeEvent *event)
{
    // The tabs fill what the collapsed header leaves, so the page scrolls exactly as far as the
    // header can shrink.
    if (body())
        body()->setFixedHeight(qMax(0, height() - minExtent()));
    // With a height of 800 and a minimum extent of 56 the body is 744 high. Header and body then
    // add up to 280 + 744 = 1024, which leaves 224 to scroll, the same as 280 - 56.
    CollapsingHeaderView::resizeEvent(event);
}

bool DetailsScrollView::eventFilter(QObject *watched, QEvent *event)
{
    // Only the viewports of the tabs' scroll areas are watched here; the header is the base's.
    if (event->type() == QEvent::Wheel && qobject_cast<QAbstractScrollArea *>(watched->parent())) {
        QScrollBar *outer = scrollArea()->verticalScrollBar();
        // A negative delta means scrolling down. While the outer bar has room left it takes the
        // event and the tab does not see it; at the outer maximum, or when scrolling up, the event
        // goes on to the tab.
        if (static_cast<QWheelEvent *>(event)->angleDelta().y() < 0 && outer->value() < outer->maximum()) {
            QApplication::sendEvent(outer, event);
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
    // The range is a divisor below, so a header that cannot shrink keeps its picture as it is.
    if (!m_fade || range <= 0)
        return;
    const qreal collapsed = 1 - (extent - minExtent()) / range;
    // With extents from 280 to 56 the range is 224 and the fade starts at 1 - 112 / 224 = 0.5. At
    // extent 168 the picture is still opaque, at 112 collapsed is 0.75 and the opacity 0.5, and at
    // 56 it is 0. The lower bound of 0 serves a range shorter than two toolbars, where the fade
    // starts at once.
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
    // As the first widget in the stack the indicator is also the current one, so
    // isShowingIndicator() is true before the first build.
    m_body->addWidget(m_indicator);
    // Every wording of the page follows a new map.
    rebuildOn({&i18n::map(), &i18n::uiLocale()});
}

bool DetailsPage::isShowingIndicator() const
{
    return m_body->currentWidget() == m_indicator;
}

DetailsScrollView *DetailsPage::scrollView() const
{
    return isShowingIndicator() ? nullptr : m_content.data();
}

void DetailsPage::rebuildOn(std::initializer_list<const RxBase *> sources)
{
    // A change before the first show is skipped, since the build in showEvent reads the values of
    // that moment anyway.
    observe(this, sources, [this] {
        if (m_shown)
            build();
    });
}

void DetailsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        build();
    }
}

void DetailsPage::build()
{
    prepareBuild();
    if (isLoading()) {
        // Content from an earlier build stays in the stack behind the indicator, and is replaced
        // only when a later build finds the details loaded.
        m_body->setCurrentWidget(m_indicator);
        return;
    }
    // A window of 400 by 800 gives a height unit of 8 and a width unit of 4. The units are taken
    // at build time, so resizing the window alone does not change them.
    const QSize screen = window()->size();
    DetailsScrollView *content = buildContent(screen.height() / 100.0, screen.width() / 100.0);
    // The old content may be running the very click that led here.
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    m_body->addWidget(content);
    m_body->setCurrentWidget(content);
}

// ---- FloatingButtonArea -------------------------------------------------------------------------

FloatingButtonArea::FloatingButtonArea(QWidget *content, int bottomMargin, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_bottomMargin(bottomMargin)
{
    // The content gets no layout: resizeEvent stretches it over the whole area, and the button is
    // raised above it.
    content->setParent(this);
}

void FloatingButtonArea::setButton(QWidget *button)
{
    if (m_button)
        m_button->deleteLater();
    m_button = button;
    if (!button)
        return;
    button->setParent(this);
    button->installEventFilter(this);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    button->show();
    placeButton();
}

void FloatingButtonArea::followState(std::initializer_list<const RxBase *> sources,
                                     std::function<int()> choose, std::function<QWidget *(int form)> make)
{
    const auto render = [this, choose = std::move(choose), make = std::move(make)] {
        const int form = choose();
        // The form alone is not enough: when make() returned null there is no button, and the next
        // change calls make() again even for the same form.
        if (m_form == form && m_button)
            return;
        m_form = form;
        setButton(make(form));
    };
    observe(this, sources, render);
    observe(this, {&i18n::map(), &i18n::uiLocale()}, [this, render] {
        // The form is usually unchanged by a new language, so it is forgotten here to force a new
        // button with the new wording.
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
    // The button lies in no layout, so nothing else would resize it when its contents ask for a
    // different size.
    if (watched == m_button && event->type() == QEvent::LayoutRequest)
        placeButton();
    return QWidget::eventFilter(watched, event);
}

void FloatingButtonArea::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The header view is looked up on show, when the area sits among its ancestors. Shows can
    // repeat, and the unique connection keeps them from stacking up calls.
    if (CollapsingHeaderView *view = CollapsingHeaderView::of(this))
        connect(view, &CollapsingHeaderView::extentChanged, this, &FloatingButtonArea::placeButton,
                Qt::UniqueConnection);
    placeButton();
}

void FloatingButtonArea::placeButton()
{
    if (!m_button)
        return;
    // The limits apply in this order, so the area's own size wins. A hint of 300 by 40 with a
    // minimum height of 48 in an area 280 wide gives 280 by 48.
    const QSize size = m_button->sizeHint()
                           .expandedTo(m_button->minimumSize())
                           .boundedTo(m_button->maximumSize())
                           .boundedTo(this->size());
    m_button->setGeometry((width() - size.width()) / 2, visibleBottom() - size.height() - m_bottomMargin,
                          size.width(), size.height());
    m_button->raise();
}

int FloatingButtonArea::visibleBottom() const
{
    int bottom = height();
    for (const QWidget *p = parentWidget(); p; p = p->parentWidget()) {
        // Each ancestor's bottom edge is converted to the area's coordinates and the highest edge
        // wins, up to and including the window. An area 744 high that starts 280 down in a window
        // 800 high gets 520.
        bottom = qMin(bottom, mapFrom(p, QPoint(0, p->height())).y());
        if (p->isWindow())
            break;
    }
    return qMax(0, bottom);
}

// ---- The collapsed header's title -----------------------------------------------------------------

StyledLabel *collapsedTitle(const QString &text)
{
    StyledLabel *title =
        themedText(text, [](const Theme &theme) { return roleStyle(theme, theme.titleMedium); });
    title->setObjectName(QStringLiteral("collapsedTitle"));
    title->setMaxLines(2);
    return title;
}

QWidget *collapsedTitleWithBack(const QString &text)
{
    auto *titleRow = new QWidget;
    auto *row = new QHBoxLayout(titleRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto *back = new TapArea(titleRow);
    back->setObjectName(QStringLiteral("collapsedBackButton"));
    auto *backIcon = new QHBoxLayout(back);
    backIcon->setContentsMargins(0, 0, 0, 0);
    backIcon->addWidget(
        iconLabel(QChar(0xf060), 20, [](const Theme &theme) { return theme.colorOf(theme.titleMedium); }));
    QObject::connect(back, &QAbstractButton::clicked, titleRow, [] {
        if (Navigator *navigator = Navigator::instance())
            navigator->back();
    });
    row->addWidget(back);
    // The stretch gives the title all the width that the arrow leaves.
    row->addWidget(collapsedTitle(text), 1);
    return titleRow;
}
