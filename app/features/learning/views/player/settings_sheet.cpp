/*
 * Builds the sheets as columns of self-painted rows and turns a click on a row into a callback or
 * a further sheet. The first sheet closes itself and opens a choice sheet with copies of its data;
 * a choice sheet reports the picked value and then closes. Rows are added while a sheet is
 * constructed, and the base class uses its list of them for the height and the first keyboard
 * focus. A row's highlight colour doubles as the mark of the current choice, which is how the base
 * finds it.
 */
#include "features/learning/views/player/settings_sheet.h"

#include "features/learning/views/player/player_logic.h"

#include "config/fonts.h"
#include "core/i18n/translations.h"
#include "ui/navigator.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr QChar gaugeGlyph(0xf625);
constexpr int rowHeight = 52;
constexpr int sidePadding = 16;
// The sheets keep black text, so they stay light in both themes.
const QColor sheetBackground(Qt::white);
const QColor hoverBackground(0xf5, 0xf5, 0xf5);
const QColor qualityHighlight(0xe0, 0xe0, 0xe0); // light grey
const QColor speedHighlight(0xb3, 0xe5, 0xfc);   // light blue

// Insets the box by 5% at each side and 20% at top and bottom, then sizes corners and letters from
// the badge. A box of 40 gives a badge of 36 x 24 and letters of 14 pixels; a tiny box still gets
// 6, because a font's pixel size must be above zero.
void paintQualityIcon(QPainter &painter, const QRectF &box)
{
    const QRectF badge = box.adjusted(box.width() * 0.05, box.height() * 0.2, -box.width() * 0.05,
                                      -box.height() * 0.2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(badge, badge.height() * 0.18, badge.height() * 0.18);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(qMax(6, int(badge.height() * 0.62)));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, u"HD"_s);
}

} // namespace

SheetRow::SheetRow(Icon icon, int iconSize, const QString &label, const QString &value, QColor highlight,
                   QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_iconSize(iconSize)
    , m_label(label)
    , m_value(value)
    , m_highlight(highlight)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The texts are painted rather than held by child labels, so assistive tools get them from
    // here.
    setAccessibleName(value.isEmpty() ? label : label + u' ' + value);
    // Keeps 6 pixels above and below an icon once it outgrows the standard row: 40 gives 52, 48
    // gives 60.
    setMinimumHeight(qMax(rowHeight, iconSize + 12));
}

QSize SheetRow::sizeHint() const
{
    return {240, qMax(rowHeight, m_iconSize + 12)};
}

void SheetRow::keyPressEvent(QKeyEvent *event)
{
    // The base class handles Space itself. A held Enter must not choose again and again, so its
    // repeats are not clicks here.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SheetRow::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SheetRow::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SheetRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), sheetBackground);
    // A highlighted row keeps its own colour under the pointer, only slightly darker, so the
    // current choice stays recognisable.
    if (m_highlight.isValid())
        painter.fillRect(rect(), m_hovered || isDown() ? m_highlight.darker(105) : m_highlight);
    else if (m_hovered || isDown())
        painter.fillRect(rect(), hoverBackground);

    // Painting uses plain coordinates that Qt does not mirror, so the boxes and alignments below
    // are flipped by hand.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QRect content = rect().adjusted(sidePadding, 0, -sidePadding, 0);
    if (m_icon != Icon::None) {
        QRect iconBox(0, (height() - m_iconSize) / 2, m_iconSize, m_iconSize);
        // QRect::right() is the last pixel inside, hence the + 1: in a row 240 wide the content
        // ends at 223 and an icon of 40 starts at 184.
        iconBox.moveLeft(rtl ? content.right() - m_iconSize + 1 : content.left());
        if (m_icon == Icon::Quality) {
            paintQualityIcon(painter, iconBox);
        } else {
            painter.setFont(app_fonts::iconFont(app_fonts::IconStyle::Solid, int(m_iconSize * 0.8)));
            painter.setPen(Qt::black);
            painter.drawText(iconBox, Qt::AlignCenter, QString(gaugeGlyph));
        }
        const int used = m_iconSize + 24;
        content.adjust(rtl ? 0 : used, 0, rtl ? -used : 0, 0);
    }
    QFont font = this->font();
    font.setPixelSize(16);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const Qt::Alignment start = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    const Qt::Alignment end = (rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    // The value's width and a gap of 12 are reserved first; a long label is then elided in what is
    // left instead of running under the value.
    const int valueWidth = m_value.isEmpty() ? 0 : painter.fontMetrics().horizontalAdvance(m_value) + 12;
    QRect labelBox = content.adjusted(rtl ? valueWidth : 0, 0, rtl ? 0 : -valueWidth, 0);
    painter.drawText(labelBox, start,
                     painter.fontMetrics().elidedText(m_label, Qt::ElideRight, labelBox.width()));
    if (!m_value.isEmpty())
        painter.drawText(content, end, m_value);

    if (hasFocus()) {
        painter.setPen(QPen(QColor(0x21, 0x96, 0xf3), 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on the outline, so the inset of 1 keeps the ring inside
        // the widget.
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

// The column is created without a parent and passes to the scroll area in setWidget(). Its
// trailing stretch takes spare height, so the rows stay packed at the top.
PlayerSheet::PlayerSheet(QWidget *parent)
    : QWidget(parent)
    , m_column(new QWidget)
{
    if (i18n::mirrored())
        setLayoutDirection(Qt::RightToLeft);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(0);
    column->addStretch();
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(m_column);
    // The theme's style sheet would paint the column dark under the black texts.
    m_column->setObjectName(u"playerSheetColumn"_s);
    scroll->setStyleSheet(u"QScrollArea, QScrollArea > QWidget, QWidget#playerSheetColumn"
                          u" { background: white; border: none; }"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 10, 0, 0);
    layout->addWidget(scroll);
}

QSize PlayerSheet::sizeHint() const
{
    // The top margin of 10 plus the column's 8 above and 8 below; with two rows of 52 the sheet
    // asks for 130.
    int height = 10 + 16;
    for (const SheetRow *row : m_rows)
        height += row->sizeHint().height();
    return {400, height};
}

void PlayerSheet::addRow(SheetRow *row)
{
    auto *column = static_cast<QVBoxLayout *>(m_column->layout());
    // The last layout item is the stretch, so a new row goes just before it. The layout makes the
    // row a child of the column, which then owns it; m_rows only refers to it.
    column->insertWidget(column->count() - 1, row);
    m_rows << row;
}

// Hides QWidget::close(), which is not virtual: calls from the sheets go through the navigator,
// and without one nothing happens.
void PlayerSheet::close()
{
    if (Navigator *navigator = Navigator::instance())
        navigator->closeModal(this);
}

void PlayerSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The keyboard starts on the current choice, or on the first row.
    SheetRow *first = nullptr;
    for (SheetRow *row : m_rows) {
        if (row->highlight().isValid()) {
            first = row;
            break;
        }
    }
    if (!first && !m_rows.isEmpty())
        first = m_rows.first();
    if (first)
        first->setFocus(Qt::PopupFocusReason);
}

void PlayerSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The path reaches 16 below the widget, more than the radius of 14, so only the upper corners
    // look round.
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 16), 14, 14);
    painter.fillPath(path, sheetBackground);
}

QualitySelectionSheet::QualitySelectionSheet(const QList<VideoOnlyStream> &videoQualities,
                                             std::function<void(const VideoOnlyStream &)> onQualityChanged,
                                             const std::optional<VideoOnlyStream> &currentQuality, QWidget *parent)
    : PlayerSheet(parent)
{
    setObjectName(u"qualitySelectionSheet"_s);
    for (const VideoOnlyStream &quality : videoQualities) {
        const bool current = currentQuality && *currentQuality == quality;
        auto *row = new SheetRow(SheetRow::Icon::None, 0, QString::number(quality.height) + u"p"_s, {},
                                 current ? qualityHighlight : QColor());
        row->setObjectName(u"qualityRow"_s);
        // The stream and the callback are captured by value, since the constructor's arguments are
        // gone when the row is clicked. The callback runs before the sheet is told to close.
        connect(row, &QAbstractButton::clicked, this, [this, quality, onQualityChanged] {
            if (onQualityChanged)
                onQualityChanged(quality);
            close();
        });
        addRow(row);
    }
}

SpeedSelectionSheet::SpeedSelectionSheet(std::function<void(double)> onSpeedChanged, double currentSpeed,
                                         QWidget *parent)
    : PlayerSheet(parent)
    , speeds(std::begin(player_logic::speeds), std::end(player_logic::speeds))
{
    setObjectName(u"speedSelectionSheet"_s);
    for (const double speed : speeds) {
        // An exact comparison works for the listed speeds, which binary floating point holds
        // exactly; a speed outside the list leaves all rows plain.
        auto *row = new SheetRow(SheetRow::Icon::None, 0, player_logic::speedText(speed), {},
                                 speed == currentSpeed ? speedHighlight : QColor());
        row->setObjectName(u"speedRow"_s);
        connect(row, &QAbstractButton::clicked, this, [this, speed, onSpeedChanged] {
            if (onSpeedChanged)
                onSpeedChanged(speed);
            close();
        });
        addRow(row);
    }
}

SettingsSheet::SettingsSheet(const QList<VideoOnlyStream> &videoQualities,
                             std::function<void(const VideoOnlyStream &)> onQualityChanged,
                             std::function<void(double)> onSpeedChanged, double currentSpeed,
                             const std::optional<VideoOnlyStream> &currentQuality, const QString &locale,
                             int iconSize, QWidget *parent)
    : PlayerSheet(parent)
    , m_videoQualities(videoQualities)
    , m_onQualityChanged(std::move(onQualityChanged))
    , m_onSpeedChanged(std::move(onSpeedChanged))
    , m_currentSpeed(currentSpeed)
    , m_currentQuality(currentQuality)
    , m_locale(locale)
    , m_iconSize(iconSize)
{
    setObjectName(u"settingsSheet"_s);
    addRow(buildQualityChangeListTile());
    addRow(buildChangeSpeedListTile());
}

SheetRow *SettingsSheet::buildQualityChangeListTile()
{
    // Only the exact code "ar" selects the Arabic label; any other, even one with a region added,
    // gets the English one.
    const bool arabic = m_locale == u"ar"_s;
    auto *row = new SheetRow(SheetRow::Icon::Quality, m_iconSize, arabic ? u"جودة الفيديو"_s : u"Video Quality"_s,
                             m_currentQuality ? QString::number(m_currentQuality->height) : QString(), QColor());
    row->setObjectName(u"qualitySettingRow"_s);
    connect(row, &QAbstractButton::clicked, this, [this] {
        // The sheet goes first; what it hands on is copied before it does.
        const auto qualities = m_videoQualities;
        const auto onChanged = m_onQualityChanged;
        const auto current = m_currentQuality;
        // From here on the lambda works from its locals, so the new sheet does not depend on how
        // long this one lives.
        close();
        if (Navigator *navigator = Navigator::instance())
            navigator->showBottomSheet(new QualitySelectionSheet(qualities, onChanged, current));
    });
    return row;
}

SheetRow *SettingsSheet::buildChangeSpeedListTile()
{
    const bool arabic = m_locale == u"ar"_s;
    auto *row = new SheetRow(SheetRow::Icon::Speed, m_iconSize, arabic ? u"سرعة الفيديو"_s : u"Video Speed"_s,
                             player_logic::speedText(m_currentSpeed), QColor());
    row->setObjectName(u"speedSettingRow"_s);
    // Same order as in the quality row: copy, close, then open.
    connect(row, &QAbstractButton::clicked, this, [this] {
        const auto onChanged = m_onSpeedChanged;
        const double current = m_currentSpeed;
        close();
        if (Navigator *navigator = Navigator::instance())
            navigator->showBottomSheet(new SpeedSelectionSheet(onChanged, current));
    });
    return row;
}
