#include "ui/kit/tap_area.h"

#include "core/rx.h"
#include "ui/kit/shadow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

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
        if (hovered)
            painter.fillRect(rect(), Themes::mode()() == ThemeMode::Dark ? QColor(255, 255, 255, 20) : QColor(0, 0, 0, 14));
        if (focused) {
            QPen pen(Themes::current().primaryColor, 2);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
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
    setAttribute(Qt::WA_Hover);
    // A button's roles would pass to the labels inside, which then draw in ButtonText instead of
    // the colour they were given.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
}

void TapArea::paintEvent(QPaintEvent *) {}

bool TapArea::event(QEvent *event)
{
    // The feedback overlay's own arrival comes before it is known here.
    if (!m_feedback)
        return QAbstractButton::event(event);
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::Resize:
        m_feedback->setGeometry(rect());
        m_feedback->raise();
        break;
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        setProperty("keyboardFocus", reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                                         reason == Qt::ShortcutFocusReason);
        m_feedback->update();
        break;
    }
    case QEvent::FocusOut:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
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
    if (elevation > 0)
        addShadow(this, elevation * 2, QPointF(0, elevation / 2), QColor(0, 0, 0, 90));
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
