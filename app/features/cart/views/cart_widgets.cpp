/*
 * Builds the money text, the purple action button, the theme-coloured card and the bottom bar,
 * with the shadows and the fade that go with them. Callers create a button through actionButton(),
 * change its face later through setAction(), and may then call fadeIn() to soften the switch. The
 * card and the bar register with the theme mode, so a theme switch restyles the one and repaints
 * the other. The functions keep no state of their own between calls; what must last sits in the
 * widgets they return.
 */
#include "features/cart/views/cart_widgets.h"

#include "config/themes.h"
#include "core/i18n/translations.h"
#include "ui/kit/icon_pixmaps.h"
#include "ui/kit/shadow.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace cart_widgets {

QString money(const QString &amount)
{
    // The left-to-right mark keeps the sign after the number instead of letting it lead.
    return QChar(0x200E) + amount + u' ' + currencySign;
}

void setAction(QPushButton *button, QChar glyph, const QString &label)
{
    button->setText(label);
    button->setIcon(icon_pixmaps::glyph(glyph, 18, Qt::white));
}

QPushButton *actionButton(QChar glyph, const QString &label, int cornerRadius, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(18, 18));
    button->setMinimumHeight(46);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAction(button, glyph, label);
    // The chained arg() calls fill the lowest numbered marker first: the base colour, then the
    // radius, then the last call puts the hover and disabled shades into %3 and %4 together.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-weight: bold;"
                                         " font-size: 15px; border: none; border-radius: %2px; padding: 0 16px; }"
                                         "QPushButton:hover { background: %3; }"
                                         "QPushButton:focus { border: 2px solid white; }"
                                         "QPushButton:disabled { background: %4; }")
                              .arg(deepPurple.name())
                              .arg(cornerRadius)
                              .arg(deepPurple.lighter(115).name(), deepPurple.lighter(150).name()));
    addShadow(button, 10, QPointF(0, 3), QColor(0, 0, 0, 70));
    return button;
}

void fadeIn(QWidget *widget)
{
    // The button's shadow effect gives way to the fade for its 300 ms.
    auto *effect = new QGraphicsOpacityEffect(widget);
    // A widget holds one graphics effect at a time, and Qt deletes the old one here. The animation
    // is a child of its effect, so a second fade started midway removes the first together with
    // its finished handler.
    widget->setGraphicsEffect(effect);
    auto *animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(300);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    QObject::connect(animation, &QPropertyAnimation::finished, widget,
                     [widget] { addShadow(widget, 10, QPointF(0, 3), QColor(0, 0, 0, 70)); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QFrame *card(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    // The style sheet selects by this name, so labels placed inside, which are QFrames too, don't
    // take on the card's background and corners.
    frame->setObjectName(QStringLiteral("cartCard"));
    const auto restyle = [frame] {
        const Theme &theme = Themes::current();
        frame->setStyleSheet(QStringLiteral("QFrame#cartCard { background: %1; border-radius: 8px; }")
                                 .arg(theme.cardColor.name(QColor::HexArgb)));
    };
    restyle();
    observe(frame, {&Themes::mode()}, restyle);
    addShadow(frame, 12, QPointF(0, 2), QColor(0, 0, 0, 40));
    return frame;
}

BottomBar::BottomBar(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(70);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    observe(this, {&Themes::mode()}, [this] { update(); });
}

void BottomBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme &theme = Themes::current();
    QPainterPath path;
    // The shape starts 4 pixels down to leave room for the shadow and runs 20 past the bottom. At
    // a height of 70 it spans 4 to 90, so the lower rounded corners fall outside the widget and
    // the bar looks square there.
    const QRectF area = QRectF(rect()).adjusted(0, 4, 0, 20);
    path.addRoundedRect(area, 20, 20);
    // The soft shadow above the bar.
    for (int i = 4; i > 0; --i) {
        // Outlines get stronger towards the bar: i = 4 draws 4 pixels up with alpha 10, i = 1
        // draws 1 pixel up with alpha 40.
        painter.setPen(QPen(QColor(0, 0, 0, 10 * (5 - i)), 1));
        painter.drawPath(path.translated(0, -i));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.isDark() ? theme.cardColor : QColor(Qt::white));
    painter.drawPath(path);
}

} // namespace cart_widgets
