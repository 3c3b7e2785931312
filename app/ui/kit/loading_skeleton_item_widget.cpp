/*
 * Draws a row of placeholder cards in a scroll area that hides its scroll bars and is moved by
 * dragging. Each card holds one large and two thin ShimmerBlocks, and each block runs its own
 * animation while shown, turning the phase into a gradient position when it paints. The thin bars
 * depend on the window's size, so the row watches its current window with an event filter and
 * calls resizeBars() when it is shown or that window resizes.
 */
#include "ui/kit/loading_skeleton_item_widget.h"

#include "config/app_config.h"
#include "config/themes.h"
#include "core/i18n/translations.h"
#include "ui/kit/shadow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScroller>
#include <QVBoxLayout>

namespace {

constexpr int cardRadius = 5;
constexpr int blockHeight = 100;
constexpr int cardGap = 18;
constexpr int leadingSpace = 5;

// A placeholder card in the theme's card colour.
class SkeletonCard : public QWidget {
public:
    explicit SkeletonCard(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("skeletonCard"));
        setFixedWidth(LoadingSkeletonItemWidget::cardWidth);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Themes::current().cardColor);
        // 5 px below the card are free.
        painter.drawRoundedRect(QRectF(rect().adjusted(0, 0, 0, -5)), cardRadius, cardRadius);
    }
};

} // namespace

// ---- ShimmerBlock ----------------------------------------------------------------------------

ShimmerBlock::ShimmerBlock(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("shimmerBlock"));
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setDuration(3000);
    m_animation.setLoopCount(-1);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_phase = value.toReal();
        update();
    });
}

void ShimmerBlock::showEvent(QShowEvent *event)
{
    m_animation.start();
    QWidget::showEvent(event);
}

void ShimmerBlock::hideEvent(QHideEvent *event)
{
    // An endless animation would otherwise keep waking up for a hidden block.
    m_animation.stop();
    QWidget::hideEvent(event);
}

void ShimmerBlock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient is as wide as the block and slides from one block width before it to one after.
    const qreal w = width();
    // For a block 174 px wide the offset runs from -174 at phase 0 through 0 at 0.5 to 174 at 1.
    const qreal offset = -w + m_phase * 2 * w;
    QLinearGradient gradient(offset, 0, offset + w, 0);
    gradient.setColorAt(0.0, QColor(0, 0, 0, 31));
    gradient.setColorAt(0.5, QColor(0, 0, 0, 66));
    gradient.setColorAt(1.0, QColor(0, 0, 0, 31));
    // Repeating fills the part of the block the gradient has left. Both ends have alpha 31, so the
    // copies join without an edge, and a run moves the pattern by two whole widths, so the loop
    // restarts without a jump.
    gradient.setSpread(QGradient::RepeatSpread);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(rect()), cardRadius, cardRadius);
}

// ---- LoadingSkeletonItemWidget ---------------------------------------------------------------

LoadingSkeletonItemWidget::LoadingSkeletonItemWidget(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("loadingSkeleton"));
    setFixedHeight(rowHeight);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row is stretched to the viewport but not squeezed below its content, 5 + 4 * 174 + 3 *
    // 18 = 755 px; in a narrower viewport it can be dragged.
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    // A drag overshoots and springs back at the ends.
    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);

    auto *row = new QWidget;
    row->setAutoFillBackground(false);
    auto *layout = new QHBoxLayout(row);
    // The leading space sits at the start: the right side for the UI locale "ar".
    const bool mirrored = i18n::mirrored();
    row->setLayoutDirection(mirrored ? Qt::RightToLeft : Qt::LeftToRight);
    layout->setContentsMargins(leadingSpace, 0, 0, 0);
    layout->setSpacing(cardGap);
    for (int i = 0; i < cardCount; ++i) {
        auto *card = new SkeletonCard(row);
        QGraphicsDropShadowEffect *shadow = addShadow(card, 10, QPointF(2, 3), Themes::current().shadowColor);
        observe(card, {&Themes::mode()}, [card, shadow] {
            // The effect keeps the colour it was given, so a theme change must set it again; the
            // card looks its colour up while painting and needs just a repaint.
            shadow->setColor(Themes::current().shadowColor);
            card->update();
        });

        auto *cardLayout = new QVBoxLayout(card);
        cardLayout->setContentsMargins(0, 0, 0, 5);
        cardLayout->setSpacing(0);
        auto *block = new ShimmerBlock(card);
        block->setFixedSize(cardWidth, blockHeight);
        cardLayout->addWidget(block);
        cardLayout->addSpacing(10);
        auto *bars = new QVBoxLayout;
        bars->setContentsMargins(10, 5, 10, 5);
        bars->setSpacing(0);
        for (int b = 0; b < 2; ++b) {
            auto *bar = new ShimmerBlock(card);
            // resizeBars() finds the bars by this name and gives them their size.
            bar->setObjectName(QStringLiteral("shimmerBar"));
            bars->addWidget(bar, 0, Qt::AlignLeading);
            bars->addSpacing(10);
        }
        cardLayout->addLayout(bars);
        cardLayout->addStretch();
        layout->addWidget(card);
    }
    layout->addStretch();
    setWidget(row);
    // Only after setWidget() are the bars descendants of this widget, where findChildren() looks.
    resizeBars();
}

void LoadingSkeletonItemWidget::resizeBars()
{
    // The bars are measured against the window, not the card.
    const QWidget *w = window();
    // While the skeleton has no parent, window() is the widget itself, so a 348 x 720 window is
    // assumed, giving bars of 139 x 11.
    const QSize windowSize = w && w != this ? w->size() : QSize(cardWidth * 2, 720);
    // On a wide window 40 % would overflow the card: the bar stops at the card's inner width.
    const int innerWidth = cardWidth - 2 * 10;
    // A 1200 x 800 window asks for 480 x 12 and gets 154 x 12.
    const QSize bar(qMin(innerWidth, qRound(windowSize.width() * 0.40)),
                    qMax(1, qRound(windowSize.height() * 0.015)));
    for (QWidget *b : findChildren<QWidget *>(QStringLiteral("shimmerBar")))
        b->setFixedSize(bar);
}

bool LoadingSkeletonItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Resize)
        resizeBars();
    // QScrollArea filters its inner widget's events itself, so the call must go on to it.
    return QScrollArea::eventFilter(watched, event);
}

void LoadingSkeletonItemWidget::showEvent(QShowEvent *event)
{
    // A skeleton may be built without a parent or moved between windows, so the window is looked
    // up at each show and the former one is dropped.
    if (window() != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
    resizeBars();
    QScrollArea::showEvent(event);
}
