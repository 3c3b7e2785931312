/*
 * Draws a card whose header opens and closes a body with an animation. One number, m_value, runs
 * from 0 (closed) to 1 (open); _buildChildren() derives padding, shadow, chevron and visible body
 * height from it on each step. m_isExpanded is the target state and switches at once, while the
 * body widget exists from the start of opening until closing has finished. The children outlive
 * the body: they move into it when it is built and back to the card before it is deleted.
 */
#include "ui/kit/custom_expansion_tile_card.h"

#include "config/fonts.h"
#include "config/themes.h"
#include "ui/kit/lazy_column.h"
#include "ui/kit/page_storage.h"
#include "ui/kit/tap_feedback.h"

#include <QAbstractButton>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The curve runs from (0, 0) to (1, 1), bent by the two control points.
QEasingCurve cubic(QPointF c1, QPointF c2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return curve;
}

// A rounded surface filled with a colour the owner sets.
class Surface : public QWidget {
public:
    Surface(int radius, QWidget *parent)
        : QWidget(parent)
        , m_radius(radius)
    {}

    void setFill(const QColor &color)
    {
        m_fill = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }

private:
    int m_radius;
    QColor m_fill = Qt::transparent;
};

// The header: a button that runs onTap, filled like a surface.
class Header : public QAbstractButton {
public:
    Header(int radius, std::function<void()> onTap, QWidget *parent)
        : QAbstractButton(parent)
        , m_radius(radius)
    {
        setObjectName(QStringLiteral("expansionHeader"));
        // A button's roles would pass to the title inside, which would then draw in ButtonText.
        setBackgroundRole(QPalette::Window);
        // Keeps the title drawing in WindowText, the role that applyHeaderStyle() colours.
        setForegroundRole(QPalette::WindowText);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        TapFeedback::attach(this)->setShape(radius);
        connect(this, &QAbstractButton::clicked, this, std::move(onTap));
    }

    void setFill(const QColor &color)
    {
        m_fill = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }

private:
    int m_radius;
    QColor m_fill = Qt::transparent;
};

// The downward chevron, turned by a fraction of a full turn.
class Chevron : public QLabel {
public:
    explicit Chevron(QWidget *parent)
        : QLabel(parent)
    {
        setObjectName(QStringLiteral("expansionChevron"));
        setFixedSize(24, 24);
    }

    void set(qreal turns, const QColor &color)
    {
        m_turns = turns;
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The origin moves to the middle so that the glyph turns about its own centre; half a turn
        // is 180 degrees and points it up.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(m_turns * 360);
        painter.setFont(app_fonts::iconFont(app_fonts::IconStyle::Solid, 14));
        painter.setPen(m_color);
        painter.drawText(QRectF(-12, -12, 24, 24), Qt::AlignCenter, QString(QChar(0xf078)));
    }

private:
    qreal m_turns = 0;
    QColor m_color;
};

} // namespace

QEasingCurve ExpansionTileCardOptions::easeIn()
{
    return cubic(QPointF(0.42, 0), QPointF(1, 1));
}

QEasingCurve ExpansionTileCardOptions::easeOut()
{
    return cubic(QPointF(0, 0), QPointF(0.58, 1));
}

CustomExpansionTileCard::CustomExpansionTileCard(QWidget *title, QList<QWidget *> children,
                                                 std::function<void(bool)> onExpansionChanged,
                                                 ExpansionTileCardOptions options, QWidget *parent)
    : QWidget(parent)
    , options(std::move(options))
    , m_onExpansionChanged(std::move(onExpansionChanged))
    , m_titleContent(title)
    , m_children(std::move(children))
{
    setObjectName(QStringLiteral("expansionTileCard"));
    // The layout must give the card exactly the height it asks for, or the opening body would not
    // move what lies below it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A card that is never opened must still take its children with it when it goes.
    for (QWidget *child : std::as_const(m_children)) {
        // Null entries are allowed in the list and skipped wherever it is walked.
        if (child) {
            child->hide();
            child->setParent(this);
        }
    }
    m_controller.setStartValue(0.0);
    m_controller.setEndValue(1.0);
    m_controller.setDuration(int(this->options.duration.count()));
    // Each step stores the progress and lays the card out anew.
    connect(&m_controller, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_value = value.toReal();
        _buildChildren();
    });
    // Also fires when opening ends, hence the test: the body goes only once the card is closed and
    // the progress is back at 0.
    connect(&m_controller, &QVariantAnimation::finished, this, [this] {
        // Closed: the children are no longer built.
        if (!m_isExpanded && m_value <= 0)
            dropBody();
    });

    m_outer = new QVBoxLayout(this);
    m_outer->setSpacing(0);

    auto *surface = new Surface(this->options.borderRadius, this);
    m_surface = surface;
    m_surface->setObjectName(QStringLiteral("expansionSurface"));
    m_shadow = new QGraphicsDropShadowEffect(m_surface);
    m_shadow->setColor(this->options.shadowColor);
    m_surface->setGraphicsEffect(m_shadow);
    m_outer->addWidget(m_surface);

    auto *column = new QVBoxLayout(m_surface);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *headerMargin = new QVBoxLayout;
    headerMargin->setContentsMargins(1, 1, 1, 1);
    m_header = new Header(
        this->options.borderRadius, [this] { toggleExpansion(); }, m_surface);
    auto *row = new QHBoxLayout(m_header);
    const QMargins cp = this->options.contentPadding;
    // At least 4 above and below, even when the options ask for less.
    row->setContentsMargins(cp.left(), qMax(cp.top(), 4), cp.right(), qMax(cp.bottom(), 4));
    row->setSpacing(0);
    m_header->setMinimumHeight(48);
    title->setParent(m_header);
    row->addWidget(title, 1);
    m_chevron = new Chevron(m_header);
    row->addWidget(m_chevron, 0, Qt::AlignVCenter);
    headerMargin->addWidget(m_header);
    column->addLayout(headerMargin);

    // A window onto the body: the body keeps its full height inside, and this widget's height
    // decides how much of it shows.
    m_clip = new QWidget(m_surface);
    m_clip->setObjectName(QStringLiteral("expansionBody"));
    m_clip->setFixedHeight(0);
    column->addWidget(m_clip);

    // A card that starts open skips the animation: the body is built and the progress set straight
    // to 1.
    m_isExpanded = this->options.initiallyExpanded;
    if (m_isExpanded) {
        buildBody();
        m_value = 1;
    }
    // The colours come from the theme current at the time of the call, so a change of mode has to
    // apply them again.
    observe(this, {&Themes::mode()}, [this] { applyHeaderStyle(); });
    applyHeaderStyle();
    _buildChildren();
}

// Swaps the children for ones the factory makes when the body is next built. On a closed card that
// waits until it opens.
void CustomExpansionTileCard::setChildrenFactory(ChildrenFactory makeChildren)
{
    // Remembered before dropBody() clears m_body.
    const bool built = m_body;
    if (built)
        dropBody();
    // The card owns the old children. dropBody() must come first, because it still walks this list
    // to move them out of the body.
    qDeleteAll(m_children);
    m_children.clear();
    m_makeChildren = std::move(makeChildren);
    // An open card shows its children now.
    if (built) {
        buildBody();
        _buildChildren();
    }
}

CustomExpansionTileCard::~CustomExpansionTileCard()
{
    m_controller.stop();
}

qreal CustomExpansionTileCard::heightFactor() const
{
    // The share of the body's full height that shows.
    return options.heightFactorCurve.valueForProgress(m_value);
}

qreal CustomExpansionTileCard::iconTurns() const
{
    return 0.5 * options.turnsCurve.valueForProgress(m_value);
}

qreal CustomExpansionTileCard::elevationValue() const
{
    const qreal t = options.elevationCurve.valueForProgress(m_value);
    // From an initial elevation of 0 to one of 4, a curve value of 0.5 gives 2.
    return options.initialElevation + (options.elevation - options.initialElevation) * t;
}

QMargins CustomExpansionTileCard::padding() const
{
    const qreal t = options.paddingCurve.valueForProgress(m_value);
    // Each side moves on its own and is rounded to whole pixels: from 0 to 5 at 0.5 gives 3.
    const auto lerp = [t](int a, int b) { return qRound(a + (b - a) * t); };
    const QMargins a = options.initialPadding;
    const QMargins b = options.finalPadding;
    return QMargins(lerp(a.left(), b.left()), lerp(a.top(), b.top()), lerp(a.right(), b.right()),
                    lerp(a.bottom(), b.bottom()));
}

void CustomExpansionTileCard::toggleExpansion()
{
    _setExpansion(!m_isExpanded);
}

// The flag changes first because the header's style reads it, and the body is built before the
// animation starts so that there is a height to grow to. When closing, the body stays until the
// finished handler drops it.
void CustomExpansionTileCard::_setExpansion(bool expanded)
{
    if (expanded == m_isExpanded)
        return;
    m_isExpanded = expanded;
    if (expanded)
        buildBody();
    // A tap while moving turns the animation round from where it is.
    m_controller.setDirection(expanded ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    // A running animation just carries on in its new direction; starting applies only to one at
    // rest.
    if (m_controller.state() != QAbstractAnimation::Running) {
        m_controller.start();
    }
    if (!options.storageKey.isEmpty())
        page_storage::write(this, options.storageKey, expanded);
    applyHeaderStyle();
    // Called last, with the card already in its new state, though the animation is still under
    // way.
    if (m_onExpansionChanged)
        m_onExpansionChanged(expanded);
}

void CustomExpansionTileCard::buildBody()
{
    // Opening again while the card is still closing finds the old body and keeps it.
    if (m_body)
        return;
    if (m_makeChildren) {
        m_children = m_makeChildren();
        // The factory runs once: from here on its children are kept in m_children and reused each
        // time the card opens.
        m_makeChildren = nullptr;
    }
    m_body = new QWidget(m_clip);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (QWidget *child : std::as_const(m_children)) {
        if (!child)
            continue;
        column->addWidget(child);
        // The children were hidden explicitly, so showing the body alone would not bring them
        // back.
        child->show();
        placeInTabOrder(child);
    }
    m_body->show();
}

void CustomExpansionTileCard::dropBody()
{
    if (!m_body)
        return;
    // The children are the caller's for the card's whole life: keep them, unbuilt.
    for (QWidget *child : std::as_const(m_children)) {
        // Moved out before the body is deleted, as deleting a widget deletes its children too.
        if (child) {
            child->hide();
            child->setParent(this);
        }
    }
    delete m_body;
    m_body = nullptr;
    // Without a body this sets the clip's height to 0.
    _buildChildren();
}

// Lays out the card for the present progress. It may be called at any time and as often as needed,
// since it works from m_value, m_isExpanded, the theme and the current width.
void CustomExpansionTileCard::_buildChildren()
{
    m_outer->setContentsMargins(padding());
    const qreal elevation = elevationValue();
    // A flat card needs no shadow, and a disabled effect is not rendered.
    m_shadow->setEnabled(elevation > 0.01);
    m_shadow->setBlurRadius(elevation * 4);
    m_shadow->setOffset(0, elevation);
    const Theme &theme = Themes::current();
    static_cast<Chevron *>(m_chevron)->set(iconTurns(),
                                           m_isExpanded ? QColor(Qt::white) : theme.primaryColor);
    int bodyHeight = 0;
    if (m_body) {
        // Before the first layout the clip has no width, so the card's own stands in;
        // resizeEvent() computes it again later.
        const int w = m_clip->width() > 0 ? m_clip->width() : width();
        // Children with wrapping text need a height that fits the width, which the plain size hint
        // does not give.
        const int full =
            m_body->hasHeightForWidth() ? m_body->heightForWidth(w) : m_body->sizeHint().height();
        // Full height even while partly open, so the contents are cut off at the bottom, not
        // squeezed: 200 high at a factor of 0.25 shows the top 50.
        m_body->setGeometry(0, 0, w, full);
        bodyHeight = qRound(full * heightFactor());
    }
    m_clip->setFixedHeight(bodyHeight);
    updateGeometry();
}

void CustomExpansionTileCard::applyHeaderStyle()
{
    const Theme &theme = Themes::current();
    static_cast<Surface *>(m_surface)->setFill(theme.cardColor);
    // Transparent when closed, so the card's surface shows through.
    static_cast<Header *>(m_header)->setFill(m_isExpanded ? theme.primaryColor : QColor(Qt::transparent));
    TextRole role = theme.titleMedium;
    role.pixelSize = 13;
    m_titleContent->setFont(role.font());
    QPalette p = m_titleContent->palette();
    const QColor text = m_isExpanded ? QColor(Qt::white) : theme.colorOf(theme.titleMedium);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Text, text);
    m_titleContent->setPalette(p);
    // The widgets of the title may carry palettes of their own (a styled label): give them the
    // colour too, so that the open header reads white on the theme colour.
    for (QWidget *child : m_titleContent->findChildren<QWidget *>()) {
        // Starts from the widget's own palette, so that its other colours stay.
        QPalette own = child->palette();
        own.setColor(QPalette::WindowText, text);
        own.setColor(QPalette::Text, text);
        child->setPalette(own);
    }
    // The chevron's colour also depends on the open state and the theme and is set there.
    _buildChildren();
}

void CustomExpansionTileCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width can change how the children wrap, and with it the body's height.
    _buildChildren();
}

bool CustomExpansionTileCard::event(QEvent *event)
{
    // A card made before it was placed in its page looks up its remembered state once it is
    // there, before it is first shown.
    if (event->type() == QEvent::Polish && !m_restored) {
        // Set before the lookup, which happens once per card; a later polish leaves the state
        // alone.
        m_restored = true;
        restoreRemembered();
    }
    return QWidget::event(event);
}

// Jumps to the remembered state without animation. It neither writes to the storage nor calls
// onExpansionChanged, as nobody has toggled the card.
void CustomExpansionTileCard::restoreRemembered()
{
    if (options.storageKey.isEmpty())
        return;
    const QVariant remembered = page_storage::read(this, options.storageKey);
    // An invalid value means nothing is remembered, and the state from the options stands.
    if (!remembered.isValid() || remembered.toBool() == m_isExpanded)
        return;
    // Stopping does not emit finished, so the progress and the body are set by hand below.
    m_controller.stop();
    m_isExpanded = remembered.toBool();
    if (m_isExpanded) {
        buildBody();
        m_value = 1;
    } else {
        // Set before dropBody(), whose _buildChildren() call lays the card out by this value.
        m_value = 0;
        dropBody();
    }
    applyHeaderStyle();
}
