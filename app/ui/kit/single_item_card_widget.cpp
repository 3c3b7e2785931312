/*
 * Builds a card from a picture above a block of texts and paints the rounded background behind
 * them. The constructor creates all children once from its arguments; the price badge is a child
 * of the picture, outside any layout, so the constructor sizes it and resizeEvent places it. The
 * lowest spaceBelow pixels belong to the widget but not to the visible card, so the layout, the
 * tap shape, the background and the size hint must all leave them out alike. A theme change
 * recolours the shadow and repaints.
 */
#include "ui/kit/single_item_card_widget.h"

#include "config/app_config.h"
#include "config/main_globals.h"
#include "config/themes.h"
#include "core/i18n/translations.h"
#include "core/json/reader.h"
#include "ui/network_image.h"
#include "ui/kit/custom_text.h"
#include "ui/kit/shadow.h"
#include "ui/kit/tap_feedback.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int pictureHeight = 120;
constexpr int radius = 5;
constexpr int spaceBelow = 20;
const QColor badgeColor = QColor::fromRgba(0xffd7598f);

// White text in the theme's title (small) style.
TextStyle badgeText(const Theme &theme)
{
    return TextStyle{theme.titleSmall.font(), Qt::white};
}

// The old price: struck through with a line 2 px thick.
class StruckLabel : public StyledLabel {
public:
    using StyledLabel::StyledLabel;

protected:
    // The base class draws the text first, so the line lies over it.
    void paintEvent(QPaintEvent *event) override
    {
        StyledLabel::paintEvent(event);
        QPainter painter(this);
        painter.setPen(QPen(textStyle().color, 2));
        // center() rounds down: for a 20 px high rectangle starting at 0 it gives 9, and the line
        // goes at 10.
        const int y = contentsRect().center().y() + 1;
        painter.drawLine(contentsRect().left(), y, contentsRect().right(), y);
    }
};

class PriceBadge : public QWidget {
public:
    explicit PriceBadge(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("priceBadge"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Only the top corner at the picture's end is rounded (the top left one under Arabic).
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Under a right-to-left layout x becomes width - x, so the one path below serves both
        // directions.
        if (isRightToLeft()) {
            painter.translate(width(), 0);
            painter.scale(-1, 1);
        }
        QPainterPath path;
        // As a QRectF the right and bottom edges are the true ones; QRect's would fall one pixel
        // short.
        const QRectF r = rect();
        path.moveTo(r.topLeft());
        path.lineTo(r.right() - radius, r.top());
        // The corner itself is the control point of the curve, which runs from 5 px before it to 5
        // px below it.
        path.quadTo(r.topRight(), QPointF(r.right(), r.top() + radius));
        path.lineTo(r.bottomRight());
        path.lineTo(r.bottomLeft());
        path.closeSubpath();
        painter.fillPath(path, badgeColor);
    }
};

// Wrapping is off so that the badge's width follows the whole price on one line.
StyledLabel *badgeLabel(const QString &text, QWidget *parent, bool struck = false)
{
    StyledLabel *label =
        struck ? new StruckLabel(text, badgeText, parent) : new StyledLabel(text, badgeText, parent);
    label->setWordWrap(false);
    return label;
}

} // namespace

SingleItemCardWidget::SingleItemCardWidget(bool showPrice, const QString &image, const QString &title,
                                           const std::optional<QString> &subTitle,
                                           std::function<void()> onTap, double price, double discountPrice,
                                           QWidget *parent)
    : QAbstractButton(parent)
    , showPrice(showPrice)
    , image(image)
    , title(title)
    , subTitle(subTitle)
    , onTap(std::move(onTap))
    , price(price)
    , discountPrice(discountPrice)
{
    setObjectName(QStringLiteral("singleItemCard"));
    setFixedWidth(cardWidth);
    // A button's roles would pass to the labels inside, which would then draw in ButtonText.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // The button has no text of its own, since the title is drawn by a child label, so a screen
    // reader needs the name set here.
    setAccessibleName(title);
    // The member is meant: the parameter of the same name was moved from in the initialiser list
    // and must not be tested or called.
    if (this->onTap) {
        TapFeedback::attach(this)->setShape(radius, QMargins(0, 0, 0, spaceBelow));
        connect(this, &QAbstractButton::clicked, this, [this] { this->onTap(); });
    } else {
        // Nothing to open: out of the tab chain.
        setFocusPolicy(Qt::NoFocus);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, spaceBelow);
    layout->setSpacing(0);

    // The picture takes the height the title block leaves, so a two-line title never runs
    // into it; 120 is only what the card asks for (sizeHint).
    m_picture = new NetworkImageWidget(this);
    m_picture->setObjectName(QStringLiteral("cardPicture"));
    m_picture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    m_picture->setCornerRadius(radius);
    m_picture->setShowSpinner(true);
    m_picture->setFallbackAsset(QStringLiteral("images/fcimg.png"));
    m_picture->setUrl(image);
    layout->addWidget(m_picture, 1);

    if (showPrice) {
        // As the picture's child the badge is drawn over it, and its position counts from the
        // picture's corner.
        m_badge = new PriceBadge(m_picture);
        auto *row = new QHBoxLayout(m_badge);
        row->setContentsMargins(4, 4, 4, 4);
        row->setSpacing(0);
        const QString currency = main_globals::currencyText();
        // A non-zero discount price wins whatever the price is: 100 and 80 show "100.0" struck
        // through, then "80.0", each with the currency. With no discount, 100 shows alone, and a
        // price of 0 or less shows the translated "Free".
        if (discountPrice != 0) {
            row->addWidget(badgeLabel(i18n::leftToRight(priceText(price) + QLatin1Char(' ') + currency), m_badge, true));
            row->addSpacing(5);
            row->addWidget(
                badgeLabel(i18n::leftToRight(priceText(discountPrice) + QLatin1Char(' ') + currency), m_badge));
        } else if (price > 0) {
            row->addWidget(
                badgeLabel(i18n::leftToRight(priceText(price) + QLatin1Char(' ') + currency) + QLatin1Char(' '), m_badge));
        } else {
            row->addWidget(badgeLabel(i18n::translated(QStringLiteral("Free")), m_badge));
        }
        // No layout holds the badge, so it must take its size from its row here; resizeEvent
        // relies on that width.
        m_badge->adjustSize();
    }

    m_texts = new QWidget(this);
    auto *textLayout = new QVBoxLayout(m_texts);
    textLayout->setContentsMargins(12, 12, 12, 12);
    textLayout->setSpacing(4);
    m_title = CustomText::courseTitle(title, m_texts);
    m_title->setObjectName(QStringLiteral("cardTitle"));
    textLayout->addWidget(m_title);
    // A missing subtitle still gets its label, with empty text, so the block has the same two
    // children in either case.
    StyledLabel *publisher = CustomText::cardInstructor(subTitle.value_or(QString()), m_texts);
    publisher->setObjectName(QStringLiteral("cardSubTitle"));
    textLayout->addWidget(publisher);
    layout->addWidget(m_texts);

    // The observer below keeps this raw pointer, so the card must keep this effect: a later
    // setGraphicsEffect would delete it.
    QGraphicsDropShadowEffect *shadow = addShadow(this, 8, QPointF(0, 2), Themes::current().shadowColor);
    observe(this, {&Themes::mode()}, [this, shadow] {
        shadow->setColor(Themes::current().shadowColor);
        update();
    });
}

// The texts are measured at the card's fixed width because a wrapped title makes them taller. A
// block 70 px high gives 120 + 70 + 20 = 210.
QSize SingleItemCardWidget::sizeHint() const
{
    const int textHeight =
        m_texts->hasHeightForWidth() ? m_texts->heightForWidth(cardWidth) : m_texts->sizeHint().height();
    return QSize(cardWidth, pictureHeight + textHeight + spaceBelow);
}

QString SingleItemCardWidget::priceText(double value)
{
    return json::textOf(Json(value));
}

// QAbstractButton draws nothing itself, so the background is painted here and the children come on
// top. The colour is read at each paint, which is why a theme change needs only update().
void SingleItemCardWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Themes::current().cardColor);
    painter.drawRoundedRect(QRectF(rect().adjusted(0, 0, 0, -spaceBelow)), radius, radius);
}

// The layout has already handled the resize, so the picture has its new width. A 60 px badge on a
// 174 px picture goes to x = 114, or to 0 when mirrored, the side where its corner is rounded.
void SingleItemCardWidget::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    if (m_badge)
        m_badge->move(m_badge->isRightToLeft() ? 0 : m_picture->width() - m_badge->width(), 0);
}
