/*
 * Describes a window as a flat JSON list of its visible widgets, and draws the same window as a
 * picture. A walk from the window down through its children gives each entry its geometry, text,
 * font and the index of its parent's entry. Each pop-up shown over the window is then walked by
 * the same writer into the same list, shifted so that every rectangle is in the main window's
 * coordinates. The picture places pop-ups by the same shift, so a rectangle in the list matches
 * the place in the picture.
 */
#include "ui/automation_tree.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGlyphRun>
#include <QHash>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QtMath>

namespace automation {
namespace {

QJsonArray box(const QRect &rect)
{
    return QJsonArray{rect.x(), rect.y(), rect.width(), rect.height()};
}

// The characters that must come from the text's own font: an emoji font draws them as tiny
// grey digits or wide gaps.
bool mustNotBeEmoji(QChar c)
{
    return c.isDigit() || c == u' ' || c == QChar::Nbsp || c == u'#' || c == u'*';
}

bool isEmojiFont(const QGlyphRun &run)
{
    return run.rawFont().familyName().contains(u"Emoji", Qt::CaseInsensitive);
}

// Positions (offset + index in text) of the characters above that layout draws in an emoji font.
void appendEmojiPositions(QJsonArray &positions, const QTextLayout &layout, const QString &text, int offset)
{
    for (int i = 0; i < text.size(); ++i) {
        if (!mustNotBeEmoji(text.at(i)))
            continue;
        // Asked for one character at a time, so that an emoji run can be pinned to its position;
        // one call may return several runs or none.
        const QList<QGlyphRun> runs = layout.glyphRuns(i, 1);
        if (std::any_of(runs.begin(), runs.end(), isEmojiFont))
            positions.append(offset + i);
    }
}

// A one-line layout of the text in the font: the fonts chosen per character are those a label
// or button painting it gets.
QJsonArray emojiPositions(const QString &text, const QFont &font)
{
    QJsonArray positions;
    // Laying out text is the costly part, so text without any such character skips it.
    if (std::none_of(text.begin(), text.end(), mustNotBeEmoji))
        return positions;
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(1e6);
    layout.endLayout();
    appendEmojiPositions(positions, layout, text, 0);
    return positions;
}

// A document is judged by its own layout, block by block.
QJsonArray emojiPositions(const QTextDocument *document)
{
    QJsonArray positions;
    // Adding the block's position makes the results count through the whole document: with the
    // blocks "ab" and "7", the digit is at 0 in its block but is reported as 3, after "ab" and the
    // block separator.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (const QTextLayout *layout = block.layout())
            appendEmojiPositions(positions, *layout, block.text(), block.position());
    }
    return positions;
}

// The text a widget shows itself; a password field gives what it shows.
QString shownText(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->text();
    // An empty field shows its placeholder, so that is the text reported then.
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return line->displayText().isEmpty() ? line->placeholderText() : line->displayText();
    if (auto *rich = qobject_cast<QTextEdit *>(widget))
        return rich->toPlainText();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        return plain->toPlainText();
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return combo->currentText();
    return QString();
}

// What kind of text holder the widget is, for the checks that treat labels, buttons, fields and
// documents differently.
QString kindOf(QWidget *widget)
{
    // Covers the same classes as shownText, so an entry with text never gets an empty kind.
    if (qobject_cast<QLabel *>(widget))
        return QStringLiteral("label");
    if (qobject_cast<QAbstractButton *>(widget))
        return QStringLiteral("button");
    if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QComboBox *>(widget))
        return QStringLiteral("field");
    if (qobject_cast<QTextEdit *>(widget) || qobject_cast<QPlainTextEdit *>(widget))
        return QStringLiteral("document");
    return QString();
}

// The heights the text takes as laid out in the fonts that draw it, fallbacks included: its first
// line, and all its lines at wrapWidth (0: no wrapping).
struct TextHeights {
    int line = 0;
    int all = 0;
};

TextHeights textHeights(QString text, const QFont &font, int wrapWidth)
{
    // QTextLayout starts a new line at a line separator, not at '\n'. The text is a copy, so the
    // caller's stays as it was.
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(wrapWidth > 0 ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    TextHeights heights;
    qreal all = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wrapWidth > 0 ? wrapWidth : 1e6);
        // Zero marks that no line has been measured yet, so later lines leave the first one's
        // height alone.
        if (heights.line == 0)
            heights.line = qCeil(line.height());
        // Summed unrounded and rounded up once at the end: three lines of 15.4 give 46.2, so all
        // is 47, where rounding each line first would give 48.
        all += line.height();
    }
    layout.endLayout();
    heights.all = qCeil(all);
    return heights;
}

// Where a label's text lies inside it.
QRect labelTextRect(QLabel *label)
{
    const int margin = label->margin();
    const QRect contents = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    // Font metrics measure plain characters and would count the markup as text, so a rich label
    // answers with its whole contents area.
    if (label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
        return contents;
    // Turns the alignment into the side it has on screen, which is mirrored in a right-to-left
    // layout.
    int flags = int(QStyle::visualAlignment(label->layoutDirection(), label->alignment()));
    if (label->wordWrap())
        flags |= Qt::TextWordWrap;
    // Text larger than the label is cut to the contents area, so the result never reaches outside
    // it.
    return label->fontMetrics().boundingRect(contents, flags, label->text()).intersected(contents);
}

bool scrollsSideways(QWidget *widget)
{
    auto *scroll = qobject_cast<QAbstractScrollArea *>(widget);
    return scroll && scroll->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
           scroll->horizontalScrollBar()->maximum() > 0;
}

bool isViewport(QWidget *widget)
{
    // A widget without a parent gives a null cast here and so counts as no viewport.
    auto *scroll = qobject_cast<QAbstractScrollArea *>(widget->parentWidget());
    return scroll && scroll->viewport() == widget;
}

// Collects one or more windows into a single array. An entry's index is its place in that array
// and its "p" is the index of its parent, which is always written earlier; the roots have -1.
class TreeWriter {
public:
    // Every visible widget of top, placed at offset in the window's coordinates.
    void addWindow(QWidget *top, QPoint offset)
    {
        // Must be set before the walk, since every rectangle written below is shifted by it.
        m_offset = offset;
        add(top, -1, top->rect());
    }

    QJsonArray widgets() const { return m_widgets; }

private:
    void add(QWidget *widget, int parent, const QRect &parentClip)
    {
        // Kept in the coordinates of the widget's own window, because the hit test needs those;
        // the offset is added only when a rectangle is written.
        const QRect rect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
        // The part no ancestor cuts off: a 40 by 20 child at (80, 40) under a clip of 100 by 50 at
        // (0, 0) keeps 20 by 10 at (80, 40).
        const QRect clip = rect.intersected(parentClip);
        // Returning here leaves out the whole subtree as well, so a child is listed only if its
        // parent is.
        if (!widget->isVisible() || clip.isEmpty())
            return;
        const int index = int(m_widgets.size());
        QJsonObject entry{
            {QStringLiteral("i"), index},
            {QStringLiteral("p"), parent},
            {QStringLiteral("class"), QString::fromLatin1(widget->metaObject()->className())},
            {QStringLiteral("name"), widget->objectName()},
            {QStringLiteral("rect"), box(rect.translated(m_offset))},
            {QStringLiteral("clip"), box(clip.translated(m_offset))},
            {QStringLiteral("top"), reachable(widget, clip.center())},
        };
        if (scrollsSideways(widget))
            entry.insert(QStringLiteral("sideways"), true);
        if (isViewport(widget))
            entry.insert(QStringLiteral("viewport"), true);
        addText(entry, widget);
        // Appended before the actions and children, or the index taken above would belong to
        // another entry.
        m_widgets.append(entry);
        if (auto *menu = qobject_cast<QMenu *>(widget))
            addActions(menu, index);
        for (QObject *child : widget->children()) {
            auto *childWidget = qobject_cast<QWidget *>(child);
            // A child that is a window of its own has no place inside this one; pop-ups get their
            // own addWindow call instead.
            if (childWidget && !childWidget->isWindow())
                add(childWidget, index, clip);
        }
    }

    // Whether a press at that point of its window reaches the widget, or something inside it or
    // around it, rather than something lying over it.
    static bool reachable(QWidget *widget, QPoint point)
    {
        QWidget *hit = widget->window()->childAt(point);
        // childAt finds only children, so null means the press would land on the window itself.
        if (!hit)
            hit = widget->window();
        return hit == widget || widget->isAncestorOf(hit) || hit->isAncestorOf(widget);
    }

    static QJsonArray fontOf(const QFont &font)
    {
        // The font info tells which font was actually matched, which can differ from the one
        // requested.
        const QFontInfo info(font);
        return QJsonArray{info.family(), info.pixelSize(), QFontMetrics(font).height()};
    }

    void addText(QJsonObject &entry, QWidget *widget)
    {
        const QString text = shownText(widget);
        const QString accessible = widget->accessibleName();
        // A widget with neither text nor accessible name gets no font entry; one with only an
        // accessible name gets the font and "acc" but none of the text measurements.
        if (text.isEmpty() && accessible.isEmpty())
            return;
        entry.insert(QStringLiteral("font"), fontOf(widget->font()));
        if (!accessible.isEmpty())
            entry.insert(QStringLiteral("acc"), accessible);
        if (text.isEmpty())
            return;
        entry.insert(QStringLiteral("text"), text);
        entry.insert(QStringLiteral("kind"), kindOf(widget));
        auto *label = qobject_cast<QLabel *>(widget);
        // Zero for everything but a word-wrapping label, which also leaves "needed" out of the
        // entry.
        const int wrapWidth = label && label->wordWrap() ? label->contentsRect().width() : 0;
        const TextHeights heights = textHeights(text, widget->font(), wrapWidth);
        entry.insert(QStringLiteral("line"), heights.line);
        if (wrapWidth > 0)
            entry.insert(QStringLiteral("needed"), heights.all);
        // A widget that does not set this property yields 0, and the entry then has no "lineBox".
        if (const int box = widget->property("paintedLineHeight").toInt(); box > 0)
            entry.insert(QStringLiteral("lineBox"), box);
        if (label) {
            const QRect inside = labelTextRect(label);
            entry.insert(QStringLiteral("textRect"),
                         box(QRect(widget->mapTo(widget->window(), inside.topLeft()), inside.size())
                                 .translated(m_offset)));
        }
        // Documents can mix fonts, so their own layouts are examined; other text is laid out
        // afresh in the widget's font.
        const QJsonArray emoji = [&] {
            if (auto *rich = qobject_cast<QTextEdit *>(widget))
                return emojiPositions(rich->document());
            if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
                return emojiPositions(plain->document());
            return emojiPositions(text, widget->font());
        }();
        if (!emoji.isEmpty())
            entry.insert(QStringLiteral("emoji"), emoji);
    }

    void addActions(QMenu *menu, int parent)
    {
        // Action rectangles are relative to the menu, so this one shift takes them to the main
        // window's coordinates.
        const QPoint origin = menu->mapTo(menu->window(), QPoint(0, 0)) + m_offset;
        for (QAction *action : menu->actions()) {
            if (!action->isVisible() || action->isSeparator())
                continue;
            const QRect rect = menu->actionGeometry(action).translated(origin);
            // An action is no widget and cannot be hit-tested like one: its clip is its full
            // rectangle and "top" is simply true.
            QJsonObject entry{
                {QStringLiteral("i"), int(m_widgets.size())},
                {QStringLiteral("p"), parent},
                {QStringLiteral("class"), QStringLiteral("QAction")},
                {QStringLiteral("name"), action->objectName()},
                {QStringLiteral("rect"), box(rect)},
                {QStringLiteral("clip"), box(rect)},
                {QStringLiteral("top"), true},
                {QStringLiteral("text"), action->text()},
                {QStringLiteral("kind"), QStringLiteral("action")},
                {QStringLiteral("font"), fontOf(menu->font())},
            };
            const QJsonArray emoji = emojiPositions(action->text(), menu->font());
            if (!emoji.isEmpty())
                entry.insert(QStringLiteral("emoji"), emoji);
            m_widgets.append(entry);
        }
    }

    QPoint m_offset;
    QJsonArray m_widgets;
};

// The pop-ups (menus) shown over the window.
QList<QWidget *> popupsOver(QWidget *window)
{
    QList<QWidget *> popups;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        // Tooltips have a window type of their own and are left out, and so is the window itself,
        // which would otherwise be listed twice if it were a pop-up.
        if (top != window && top->isVisible() && top->windowType() == Qt::Popup)
            popups.append(top);
    }
    return popups;
}

} // namespace

QJsonObject describeWindow(QWidget *window)
{
    TreeWriter writer;
    writer.addWindow(window, QPoint(0, 0));
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    // With the window at (100, 80) on screen and a menu at (130, 200), the offset is (30, 120),
    // and the menu's own corner is written as that point.
    for (QWidget *popup : popupsOver(window))
        writer.addWindow(popup, popup->mapToGlobal(QPoint(0, 0)) - origin);
    return QJsonObject{{QStringLiteral("window"), QJsonArray{window->width(), window->height()}},
                       {QStringLiteral("widgets"), writer.widgets()}};
}

QPixmap pictureOf(QWidget *window)
{
    // Grabbing a window renders only its own widgets. Pop-ups are separate windows and are painted
    // on afterwards; whatever part of them extends past the window's edge is cut off, as the
    // picture keeps the window's size.
    QPixmap picture = window->grab();
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    QPainter painter(&picture);
    for (QWidget *popup : popupsOver(window))
        painter.drawPixmap(popup->mapToGlobal(QPoint(0, 0)) - origin, popup->grab());
    return picture;
}

} // namespace automation
