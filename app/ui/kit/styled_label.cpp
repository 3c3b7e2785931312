/*
 * Shows plain text in a font and colour that are resolved again at each theme change. Without a
 * line limit, and while each word fits, measuring and painting are left to QLabel. Otherwise
 * layoutLines breaks and elides the text, and heightForWidth and paintEvent both take its result
 * through linesAt, so the height asked for matches the lines drawn. Results are cached under the
 * inputs they depend on, so a change of text or font needs no explicit reset.
 */
#include "ui/kit/styled_label.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QtMath>

StyledLabel::StyledLabel(const QString &text, Resolver style, QWidget *parent)
    : QLabel(parent)
    , m_style(std::move(style))
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setText(text);
    restyle();
    observe(this, {&Themes::mode()}, [this] { restyle(); });
}

// The most characters handed to QLabel, which bounds the cost of laying out very long texts. A
// limit of 0 lines means no limit.
qsizetype StyledLabel::longestText() const
{
    return m_maxLines == 0 ? longestWrappedText : m_maxLines * longestTextPerLine;
}

// The one extra character kept in m_fullText records that the text went on, so bounding it again
// still ends in an ellipsis.
void StyledLabel::setText(const QString &text)
{
    // Enough to bound again when the number of lines changes; the rest is never shown.
    m_fullText = text.left(qMax(longestWrappedText, longestText()) + 1);
    const qsizetype longest = longestText();
    QLabel::setText(text.size() > longest ? text.left(longest) + QChar(0x2026) : text);
}

void StyledLabel::setMaxLines(int lines, Qt::TextElideMode elideMode)
{
    const qsizetype before = longestText();
    m_maxLines = qMax(0, lines);
    m_elideMode = elideMode;
    // The shown text differs only if the full one exceeds the smaller of the two bounds. A copy is
    // passed because setText overwrites m_fullText while still reading its argument.
    if (longestText() != before && m_fullText.size() > qMin(before, longestText()))
        setText(QString(m_fullText));
    setWordWrap(m_maxLines != 1);
    updateGeometry();
    update();
}

void StyledLabel::setUnderline(bool underline)
{
    if (m_underline == underline)
        return;
    m_underline = underline;
    restyle();
}

// Font and both text colours are replaced from the style, so a font set from outside lasts only
// until the next theme change or underline switch.
void StyledLabel::restyle()
{
    const TextStyle style = textStyle();
    QFont font = style.font;
    if (m_underline)
        font.setUnderline(true);
    setFont(font);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, style.color);
    p.setColor(QPalette::Text, style.color);
    setPalette(p);
    updateGeometry();
    update();
}

QStringList StyledLabel::layoutLines(int width) const
{
    QString content = text();
    // QTextLayout breaks at a line separator but not at a newline.
    content.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QStringList lines;
    if (content.isEmpty() || width <= 0)
        return lines;
    QTextLayout layout(content, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // With no limit m_maxLines - 1 is -1, which the size never equals, so the loop runs to the
        // end of the text. With a limit of 3 this holds once two lines are stored.
        if (lines.size() == m_maxLines - 1) {
            // The last allowed line takes the rest of the text, cut to fit.
            QString rest = content.mid(line.textStart());
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            // The rest is cut if it is too wide or if the layout would have gone on to another
            // line; elidedText returns a rest that fits unchanged. Under ElideNone it stays whole
            // and the painter's clip trims it.
            const bool more = QFontMetrics(font()).horizontalAdvance(rest) > width ||
                              line.textStart() + line.textLength() < content.size();
            lines.append(more && m_elideMode != Qt::ElideNone
                             ? QFontMetrics(font()).elidedText(rest, m_elideMode, width)
                             : rest);
            break;
        }
        QString part = content.mid(line.textStart(), line.textLength());
        part.remove(QChar::LineSeparator);
        lines.append(part);
    }
    layout.endLayout();
    return lines;
}

const StyledLabel::OneLine &StyledLabel::oneLine() const
{
    // A negative width marks a value never measured; after that only a new text or font measures
    // again.
    if (m_oneLine.width < 0 || m_oneLine.text != text() || m_oneLine.font != font()) {
        QString content = text();
        content.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QTextLayout layout(content, font());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        // A width no real text reaches keeps everything on one line.
        if (line.isValid())
            line.setLineWidth(1e6);
        layout.endLayout();
        // The font's own line, grown by what fallback fonts reach above its ascent or below its
        // descent.
        const QFontMetricsF own(font());
        const qreal beyond = line.isValid() ? qMax<qreal>(0, line.ascent() - own.ascent()) +
                                                  qMax<qreal>(0, line.descent() - own.descent())
                                            : 0;
        // The 0.01 keeps a rounding residue from costing a pixel: 2.005 gives 2 extra, not 3. With
        // a line spacing of 20 the box is then 22.
        m_oneLine.box = QFontMetrics(font()).lineSpacing() + qCeil(beyond - 0.01);
        // Measured as the wrapping measures it: the font metrics' rounded advance can be a pixel
        // short of the laid-out line.
        m_oneLine.width = line.isValid() ? qCeil(line.naturalTextWidth()) : 0;
        m_oneLine.text = text();
        m_oneLine.font = font();
    }
    return m_oneLine;
}

int StyledLabel::lineBox() const
{
    return oneLine().box;
}

int StyledLabel::oneLineWidth() const
{
    return oneLine().width;
}

// A limited label asks for the width of its whole text on one line, then for the height at that
// width.
QSize StyledLabel::sizeHint() const
{
    if (m_maxLines == 0)
        return QLabel::sizeHint();
    const QMargins m = contentsMargins();
    const int w = oneLineWidth() + m.left() + m.right();
    return QSize(w, heightForWidth(w));
}

// QLabel's minimum is asked by name: this class's override caps that width, so comparing with it
// would miss the long words.
bool StyledLabel::breaksWords(int width) const
{
    // A word wider than the label (a URL, a hash, a long word from the backend) is broken
    // anywhere rather than widening the page; other texts wrap as a QLabel wraps them.
    return m_maxLines == 0 && wordWrap() && width < QLabel::minimumSizeHint().width();
}

QSize StyledLabel::minimumSizeHint() const
{
    if (m_maxLines == 0 && !wordWrap())
        return QLabel::minimumSizeHint();
    if (m_maxLines == 0) {
        const QSize label = QLabel::minimumSizeHint();
        const QMargins m = contentsMargins();
        // The minimum width is capped at four font heights: with a height of 20 and no margins, a
        // 300 px word asks for only 80.
        return QSize(qMin(label.width(), m.left() + m.right() + QFontMetrics(font()).height() * 4),
                     label.height());
    }
    const QMargins m = contentsMargins();
    // Limited text can be elided, so its width may shrink to the margins, but one full line must
    // stay visible.
    return QSize(m.left() + m.right(), qMax(QFontMetrics(font()).height(), lineBox()) + m.top() + m.bottom());
}

bool StyledLabel::hasHeightForWidth() const
{
    return m_maxLines == 0 ? QLabel::hasHeightForWidth() : m_maxLines > 1;
}

StyledLabel::Measured &StyledLabel::measured() const
{
    // The key must hold all that affects line breaking or height besides the width; a property
    // left out would bring back stale results.
    MeasureKey key{text(), font(), contentsMargins(), alignment(), indent(), margin(), wordWrap(), m_maxLines,
                   m_elideMode};
    if (!(key == m_measured.key))
        m_measured = Measured{std::move(key), {}, -1, {}};
    return m_measured;
}

int StyledLabel::heightForWidth(int width) const
{
    Measured &kept = measured();
    for (const auto &[at, height] : std::as_const(kept.heights)) {
        if (at == width)
            return height;
    }
    const int height = measureHeight(width);
    // Heights for the last four new widths are kept, as a layout may ask for several in turn; a
    // fifth drops the oldest.
    if (kept.heights.size() == 4)
        kept.heights.removeFirst();
    kept.heights.append({width, height});
    return height;
}

int StyledLabel::measureHeight(int width) const
{
    if (m_maxLines == 0 && !breaksWords(width))
        return QLabel::heightForWidth(width);
    const QMargins m = contentsMargins();
    // Empty text has no lines but still takes the height of one. Two lines of 20 with margins of 4
    // above and below give 48.
    const int lines = qMax<qsizetype>(1, linesAt(width - m.left() - m.right()).size());
    return lines * lineBox() + m.top() + m.bottom();
}

QStringList StyledLabel::linesAt(int width) const
{
    Measured &kept = measured();
    // Lines are kept for one width only. A fresh entry has -1, for which the empty list is already
    // the right answer.
    if (kept.linesWidth != width) {
        kept.lines = layoutLines(width);
        kept.linesWidth = width;
    }
    return kept.lines;
}

// Returns 0 when QLabel paints the text, under the same condition that paintEvent tests.
int StyledLabel::paintedLineHeight() const
{
    return m_maxLines == 0 && !breaksWords(width()) ? 0 : lineBox();
}

void StyledLabel::paintEvent(QPaintEvent *event)
{
    if (m_maxLines == 0 && !breaksWords(width())) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect area = contentsRect();
    painter.setClipRect(area);
    const int box = lineBox();
    const QStringList lines = linesAt(area.width());
    int y = area.top();
    // Three lines of 20 in a height of 100 start 20 down; text taller than the area starts at its
    // top rather than above it.
    if (alignment() & Qt::AlignVCenter)
        y += qMax(0, (area.height() - int(lines.size()) * box) / 2);
    // The painter needs a physical side, so leading and trailing are resolved here; an
    // AlignAbsolute side stays as it is.
    const Qt::Alignment horizontal =
        QStyle::visualAlignment(layoutDirection(), alignment() & Qt::AlignHorizontal_Mask);
    for (const QString &line : lines) {
        const QRect lineRect(area.left(), y, area.width(), box);
        // Marks that reach past their font's own ascent or descent are still drawn, within the label.
        painter.drawText(lineRect, int(horizontal | Qt::AlignVCenter) | Qt::TextSingleLine | Qt::TextDontClip, line);
        y += box;
    }
}
