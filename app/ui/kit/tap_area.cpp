#include "ui/kit/tap_area.h"

#include "core/rx.h"
#include "ui/kit/shadow.h"
#include "ui/kit/tap_feedback.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

TapArea::TapArea(QWidget *parent)
    : QAbstractButton(parent)
{
    // A button's roles would pass to the labels inside, which then draw in ButtonText instead of
    // the colour they were given.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    TapFeedback::attach(this);
}

void TapArea::paintEvent(QPaintEvent *) {}

RaisedButton::RaisedButton(Fill fill, qreal radius, qreal elevation, QWidget *parent)
    : TapArea(parent)
    , m_fill(std::move(fill))
    , m_radius(radius)
{
    if (elevation > 0)
        addShadow(this, elevation * 2, QPointF(0, elevation / 2), QColor(0, 0, 0, 90));
    TapFeedback::of(this)->setShape(radius);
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
    // As flexible as what it wraps: a button never shrinks below its size hint, so a row whose
    // text elides or wraps would otherwise be as wide as its whole text and push the page wider
    // than the window.
    area->setSizePolicy(content->sizePolicy());
    auto *layout = new QHBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    QObject::connect(area, &QAbstractButton::clicked, area, std::move(onTap));
    return area;
}
