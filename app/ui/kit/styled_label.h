#pragma once

#include "config/themes.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QList>
#include <QMargins>
#include <QStringList>
#include <functional>
#include <utility>

// A resolved text style: what a label draws with.
struct TextStyle {
    QFont font;
    QColor color;
};

// A plain-text label whose style is computed from the running theme, and recomputed when the
// theme changes. It can be limited to a number of lines, cut with an ellipsis or clipped.
class StyledLabel : public QLabel {
    Q_OBJECT
    // For tests: the height of the box each line is drawn in while the label paints its lines
    // itself (a line limit, a broken word); 0 while QLabel paints.
    Q_PROPERTY(int paintedLineHeight READ paintedLineHeight)
public:
    using Resolver = std::function<TextStyle(const Theme &)>;

    StyledLabel(const QString &text, Resolver style, QWidget *parent = nullptr);

    // 0: as many lines as the text needs (wrapped); otherwise at most that many lines, the last
    // one cut by elideMode (Qt::ElideNone clips it).
    void setMaxLines(int lines, Qt::TextElideMode elideMode = Qt::ElideRight);
    int maxLines() const { return m_maxLines; }

    TextStyle textStyle() const { return m_style(Themes::current()); }
    // Underlines the text over what the style says (a link under the pointer); kept through
    // theme changes.
    void setUnderline(bool underline);

    // Texts come from other users and can be megabytes long; laying out all of it again on every
    // size and paint freezes the window. The label keeps a bounded prefix, cut with an ellipsis:
    // more than any window shows on its lines.
    void setText(const QString &text);
    static constexpr qsizetype longestWrappedText = 20'000;
    static constexpr qsizetype longestTextPerLine = 500;

    // The width its text takes on one line, rounded up as the wrapping measures it: narrower by a
    // fraction of a pixel, the last word goes to a second line.
    int oneLineWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    int paintedLineHeight() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void restyle();
    qsizetype longestText() const;
    bool breaksWords(int width) const;
    // The lines the text takes at width, at most m_maxLines, the last one elided.
    QStringList layoutLines(int width) const;
    // The height of the box each line is drawn in: a line of the label's font, or more where a
    // fallback font (Arabic marks, another script) reaches higher or lower.
    int lineBox() const;

    Resolver m_style;
    int m_maxLines = 0;
    Qt::TextElideMode m_elideMode = Qt::ElideRight;
    QString m_fullText;
    bool m_underline = false;
    // The text laid out on one line, kept until the text or the font changes.
    struct OneLine {
        QString text;
        QFont font;
        int width = -1;
        int box = 0;
    };
    const OneLine &oneLine() const;
    mutable OneLine m_oneLine;

    // Layouts ask for the height at one width many times, and each answer lays the whole text
    // out again. Answers are kept while everything they depend on besides the width stays.
    struct MeasureKey {
        QString text;
        QFont font;
        QMargins contents;
        Qt::Alignment alignment;
        int indent = 0;
        int margin = 0;
        bool wordWrap = false;
        int maxLines = 0;
        Qt::TextElideMode elideMode = Qt::ElideRight;
        bool operator==(const MeasureKey &) const = default;
    };
    struct Measured {
        MeasureKey key;
        // The last few widths asked for, with their heights.
        QList<std::pair<int, int>> heights;
        int linesWidth = -1;
        QStringList lines;
    };
    // The kept measurements, dropped first if what they depend on changed.
    Measured &measured() const;
    int measureHeight(int width) const;
    QStringList linesAt(int width) const;
    mutable Measured m_measured;
};
