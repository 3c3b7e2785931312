/*
 * Turns the reported widget tree into findings, with one function for each rule. Tree::fromJson
 * builds a flat list in which a parent is a position in that same list; ancestor walks climb
 * through it, and the overflow and mirror checks carry a parent's state down to its children in
 * one forward pass. checkScreen joins the four rules that need a single tree, while checkMirrored
 * compares an English tree with an Arabic one. Nothing is kept between calls, so a result depends
 * on the trees passed in and the two fixed exception tables at the end.
 */
#include "layout_checks.h"

#include <QHash>
#include <QJsonArray>

#include <algorithm>

namespace atlas {

namespace {

// Anything but an array of four gives a null rectangle, which the callers see as empty or invalid.
QRect rectOf(const QJsonValue &value)
{
    const QJsonArray box = value.toArray();
    return box.size() == 4 ? QRect(box[0].toInt(), box[1].toInt(), box[2].toInt(), box[3].toInt()) : QRect();
}

// Line breaks and runs of spaces become single spaces first. A text of 41 characters is cut to 39
// and an ellipsis, so the result is never longer than 40.
QString excerpt(const QString &text)
{
    QString line = text.simplified();
    return line.size() > 40 ? line.left(39) + u'…' : line;
}

// How far a widget may stick out, or two texts meet, before it counts: rounding, not layout.
constexpr int slack = 1;
constexpr int overlapAtLeast = 3;
constexpr int mirrorTolerance = 4;
// Line heights include the font's leading; a line drawn in two pixels less still shows whole.
constexpr int lineSlack = 2;

// Rows are known by the end of their object name alone; checkShortTexts judges their height even
// when they hold no text themselves.
bool isRow(const Widget &widget)
{
    return widget.name.endsWith(u"Row") || widget.name.endsWith(u"Item");
}

} // namespace

// A field the answer leaves out takes a harmless default: no parent (-1), shown on top (true),
// empty text, zero sizes and a null rectangle.
Tree Tree::fromJson(const QJsonObject &answer)
{
    Tree tree;
    const QJsonArray window = answer.value(u"window").toArray();
    tree.window = QSize(window.at(0).toInt(), window.at(1).toInt());
    for (const QJsonValue &value : answer.value(u"widgets").toArray()) {
        const QJsonObject entry = value.toObject();
        Widget widget;
        widget.index = entry.value(u"i").toInt();
        widget.parent = entry.value(u"p").toInt(-1);
        widget.className = entry.value(u"class").toString();
        widget.name = entry.value(u"name").toString();
        widget.rect = rectOf(entry.value(u"rect"));
        widget.clip = rectOf(entry.value(u"clip"));
        widget.top = entry.value(u"top").toBool(true);
        widget.sideways = entry.value(u"sideways").toBool();
        widget.viewport = entry.value(u"viewport").toBool();
        widget.text = entry.value(u"text").toString();
        widget.accessible = entry.value(u"acc").toString();
        widget.kind = entry.value(u"kind").toString();
        // Without a font entry the line height becomes 0, and checkShortTexts then skips the
        // widget.
        const QJsonArray font = entry.value(u"font").toArray();
        widget.family = font.at(0).toString();
        widget.lineHeight = font.at(2).toInt();
        widget.drawnLine = entry.value(u"line").toInt();
        widget.needed = entry.value(u"needed").toInt();
        widget.lineBox = entry.value(u"lineBox").toInt();
        widget.textRect = rectOf(entry.value(u"textRect"));
        for (const QJsonValue &position : entry.value(u"emoji").toArray())
            widget.emoji.append(position.toInt());
        // Indexes are positions in the list; a tree that says otherwise is read as it comes.
        widget.index = int(tree.widgets.size());
        tree.widgets.append(widget);
    }
    return tree;
}

// A widget is not its own ancestor. An index outside the list reads as a default widget without a
// parent, so the answer is false.
bool Tree::isAncestor(int ancestor, int widget) const
{
    for (int at = widgets.value(widget).parent; at >= 0; at = widgets[at].parent) {
        if (at == ancestor)
            return true;
    }
    return false;
}

// The walk starts at the parent, so a viewport is itself placed within the next scroll area
// outwards, or the window, and not within its own frame.
QRect Tree::scrollFrame(int widget) const
{
    for (int at = widgets.value(widget).parent; at >= 0; at = widgets[at].parent) {
        if (widgets[at].viewport)
            return widgets[at].rect;
    }
    return QRect(QPoint(0, 0), window);
}

QStringList Tree::namesAround(int widget) const
{
    QStringList names;
    for (int at = widget; at >= 0; at = widgets[at].parent) {
        if (!widgets[at].name.isEmpty())
            names.append(widgets[at].name);
    }
    return names;
}

// An unnamed label inside courseCard reads as: QLabel in courseCard "Python basics". The widget's
// own name is empty there, so the first name around it is that of its nearest named ancestor.
QString Tree::describe(int index) const
{
    const Widget &widget = widgets[index];
    QString what = widget.name;
    if (what.isEmpty()) {
        what = widget.className;
        const QStringList around = namesAround(index);
        if (!around.isEmpty())
            what += QStringLiteral(" in ") + around.first();
    }
    const QString text = widget.text.isEmpty() ? widget.accessible : widget.text;
    if (!text.isEmpty())
        what += QStringLiteral(" \"%1\"").arg(excerpt(text));
    return what;
}

// One forward pass is enough because a parent's two flags are set before its children are looked
// at.
QList<Finding> checkOverflow(const Tree &tree)
{
    QList<Finding> findings;
    const int width = tree.window.width();
    QList<bool> reaching(tree.widgets.size(), false);
    QList<bool> scrollsSideways(tree.widgets.size(), false);
    for (const Widget &widget : tree.widgets) {
        const bool parentReaching = widget.parent >= 0 && reaching[widget.parent];
        const bool insideSideways = widget.parent >= 0 && scrollsSideways[widget.parent];
        // The flag passes to everything below a sideways scroll area. The area itself is still
        // judged, since only its parent's flag can excuse it.
        scrollsSideways[widget.index] = insideSideways || widget.sideways;
        // The right edge is left plus width because QRect::right() lies one pixel less. In a
        // window 1280 px wide, a widget from x 0 may be 1281 px wide; at 1282 it counts as out.
        const bool out = widget.rect.left() < -slack || widget.rect.left() + widget.rect.width() > width + slack;
        reaching[widget.index] = out && !insideSideways;
        // A child that reaches out together with its parent adds no finding of its own.
        if (reaching[widget.index] && !parentReaching) {
            const int right = widget.rect.left() + widget.rect.width();
            findings.append({rule::overflow, tree.describe(widget.index),
                             QStringLiteral("spans x %1 to %2 in a window %3 px wide")
                                 .arg(widget.rect.left())
                                 .arg(right)
                                 .arg(width),
                             {widget.rect}});
        }
    }
    return findings;
}

QList<Finding> checkShortTexts(const Tree &tree)
{
    QList<Finding> findings;
    for (const Widget &widget : tree.widgets) {
        const bool holdsText = !widget.kind.isEmpty() && !widget.text.trimmed().isEmpty();
        if (!widget.top || widget.lineHeight <= 0 || !(holdsText || isRow(widget)))
            continue;
        // What its own containers leave of it; a scroll area's viewport cuts on purpose.
        QRect shown = widget.rect;
        // The widget's box is cut by each container on the way up, stopping before the first
        // viewport: a row half scrolled out of view is not a short text.
        for (int at = widget.parent; at >= 0 && !tree.widgets[at].viewport; at = tree.widgets[at].parent)
            shown &= tree.widgets[at].rect;
        // A fallback font can draw taller than the widget's own: with 17 px by its own metrics and
        // 22 px as drawn, the line counts as 22 px.
        const int line = std::max(widget.lineHeight, widget.drawnLine);
        QString detail;
        // The first test that holds gives the detail, so a widget has one finding at most. For a
        // line of 20 px, a height of 18 passes and 17 does not. For wrapped lines needing 60 px,
        // 50 passes and 49 does not, as half a line may be missing.
        if (shown.height() < line - lineSlack)
            detail = QStringLiteral("%1 px high for a line of %2 px").arg(shown.height()).arg(line);
        else if (widget.lineBox > 0 && widget.lineBox < widget.drawnLine - lineSlack)
            detail = QStringLiteral("draws each line in %1 px; its glyphs need %2 px, so they are cut at top and bottom")
                         .arg(widget.lineBox)
                         .arg(widget.drawnLine);
        else if (widget.lineBox == 0 && widget.needed > 0 && shown.height() < widget.needed - line / 2)
            detail = QStringLiteral("%1 px high for %2 px of wrapped lines").arg(shown.height()).arg(widget.needed);
        if (!detail.isEmpty())
            findings.append({rule::shortText, tree.describe(widget.index), detail, {widget.rect}});
    }
    return findings;
}

namespace {

// A pair counts in either order, and a name matches the text's own widget or any ancestor, so
// naming a container covers all the texts in it.
bool intended(const Tree &tree, int a, int b)
{
    const QStringList aroundA = tree.namesAround(a);
    const QStringList aroundB = tree.namesAround(b);
    return std::any_of(intendedOverlaps().begin(), intendedOverlaps().end(), [&](const IntendedOverlap &pair) {
        const auto matches = [](const QStringList &around, const QString &name) {
            return name == u"*" || around.contains(name);
        };
        return (matches(aroundA, pair.first) && matches(aroundB, pair.second)) ||
               (matches(aroundB, pair.first) && matches(aroundA, pair.second));
    });
}

} // namespace

QList<Finding> checkOverlaps(const Tree &tree)
{
    struct Text {
        int index;
        QRect box;
    };
    QList<Text> texts;
    for (const Widget &widget : tree.widgets) {
        if (!widget.top || widget.kind.isEmpty() || widget.text.trimmed().isEmpty())
            continue;
        // The text's own rectangle is preferred, since a wide label may have empty space where
        // another text can lie. What the ancestors hide is cut off, and a text with nothing left,
        // or reported without a clip, is not compared.
        const QRect box = (widget.textRect.isValid() ? widget.textRect : widget.rect) & widget.clip;
        if (!box.isEmpty())
            texts.append({widget.index, box});
    }
    // Sorted by left edge, the inner loop can stop at the first text that starts beyond the right
    // edge of the current one; no later text can meet it either.
    std::sort(texts.begin(), texts.end(), [](const Text &a, const Text &b) { return a.box.left() < b.box.left(); });
    QList<Finding> findings;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        for (qsizetype j = i + 1; j < texts.size() && texts[j].box.left() <= texts[i].box.right(); ++j) {
            const QRect shared = texts[i].box & texts[j].box;
            // Boxes that do not meet vertically give an empty rectangle here and are dropped by
            // the same test.
            if (shared.width() < overlapAtLeast || shared.height() < overlapAtLeast)
                continue;
            const int a = texts[i].index;
            const int b = texts[j].index;
            // A widget and one inside it share their place by nature, so such a pair is not an
            // overlap.
            if (tree.isAncestor(a, b) || tree.isAncestor(b, a) || intended(tree, a, b))
                continue;
            findings.append({rule::overlap, tree.describe(a) + QStringLiteral(" / ") + tree.describe(b),
                             QStringLiteral("the two texts share %1 x %2 px").arg(shared.width()).arg(shared.height()),
                             {texts[i].box, texts[j].box}});
        }
    }
    return findings;
}

QList<Finding> checkEmojiDigits(const Tree &tree)
{
    QList<Finding> findings;
    for (const Widget &widget : tree.widgets) {
        if (widget.emoji.isEmpty())
            continue;
        QStringList characters;
        for (int position : widget.emoji) {
            // A position past the end of the text gives a null character instead of a read out of
            // range. A space is spelled out, as it could not be seen in the report.
            const QChar c = position < widget.text.size() ? widget.text.at(position) : QChar();
            characters.append(c == u' ' ? QStringLiteral("space") : QString(c));
        }
        // The count keeps every position while the list names each character once: "100" drawn
        // wholly by the emoji font reads as 3 of its characters (1 0).
        characters.removeDuplicates();
        findings.append({rule::emojiDigits, tree.describe(widget.index),
                         QStringLiteral("%1 of its characters (%2) drawn by the emoji font")
                             .arg(widget.emoji.size())
                             .arg(characters.join(u' ')),
                         {widget.rect}});
    }
    return findings;
}

// Works in three steps. Each Arabic widget with an English partner is first compared with its
// mirrored place; those that miss it are then tried against their placed siblings until nothing
// changes; what is left is reported, outermost widget first. A widget without a partner, or one
// too wide to judge, keeps its default entry and is never reported itself.
QList<Finding> checkMirrored(const Tree &english, const Tree &arabic)
{
    // Name and order among the shown widgets of that name: the same widget in both trees.
    const auto keys = [](const Tree &tree) {
        // Counts each name as the walk goes on, so three shown cards named courseCard get the keys
        // courseCard#0, courseCard#1 and courseCard#2. The match therefore relies on both trees
        // listing them in the same order.
        QHash<QString, int> seen;
        QStringList keyOf(tree.widgets.size());
        for (const Widget &widget : tree.widgets) {
            if (widget.name.isEmpty() || widget.name.startsWith(u"qt_") || !widget.top || widget.parent < 0)
                continue;
            keyOf[widget.index] = widget.name + u'#' + QString::number(seen[widget.name]++);
        }
        return keyOf;
    };
    const QStringList arabicKeys = keys(arabic);
    QHash<QString, int> englishWidgets;
    const QStringList englishKeys = keys(english);
    for (qsizetype i = 0; i < englishKeys.size(); ++i) {
        if (!englishKeys[i].isEmpty())
            englishWidgets.insert(englishKeys[i], int(i));
    }
    // Each judged widget's box within the area it scrolls in (whose scroll bar keeps its side in
    // both languages; else the window), English and Arabic.
    struct Judged {
        int english = -1;
        QRect en, ar;
        int width = 0;
        int shift = 0;
        bool placed = true;
    };
    // Held by Arabic index. An entry whose english stays -1 was not judged: its placed is true, so
    // it cannot fail, and besideMirrored does not let it vouch for a sibling.
    QList<Judged> judged(arabic.widgets.size());
    for (const Widget &widget : arabic.widgets) {
        const QString &key = arabicKeys[widget.index];
        if (key.isEmpty() || !englishWidgets.contains(key))
            continue;
        const int englishIndex = englishWidgets.value(key);
        // Measured from the left of its scroll frame, so a scroll bar that takes up space at one
        // side does not shift the comparison.
        const QRect en = english.widgets[englishIndex].rect.translated(-english.scrollFrame(englishIndex).left(), 0);
        // A container across most of the window says nothing of the reading direction; what it
        // holds is judged instead.
        if (en.width() * 5 >= arabic.window.width() * 4)
            continue;
        const QStringList around = arabic.namesAround(widget.index);
        // Names of ancestors count too, so an exception covers everything inside the widget it
        // names.
        const bool excepted = std::any_of(mirrorExceptions().begin(), mirrorExceptions().end(),
                                          [&](const MirrorException &e) { return around.contains(e.name); });
        const QRect arFrame = arabic.scrollFrame(widget.index);
        Judged &j = judged[widget.index];
        j = {englishIndex, en, widget.rect.translated(-arFrame.left(), 0), arFrame.width(), arFrame.left(), true};
        // In a frame 1280 px wide, an English box from 100 to 300 mirrors to 980 to 1180. An
        // Arabic box from 1030 to 1180 passes by its start edge, which is the right one in Arabic,
        // though its shorter text misses the other edge by 50.
        const int enRight = en.left() + en.width();
        const int arRight = j.ar.left() + j.ar.width();
        const bool endEdge = std::abs(j.ar.left() - (j.width - enRight)) <= mirrorTolerance;
        const bool startEdge = std::abs(arRight - (j.width - en.left())) <= mirrorTolerance;
        // A centred control keeps its centre whatever its text's width. Measured in half
        // pixels; a control that stays at one side matches only when nearly centred anyway.
        const bool centre = std::abs((j.ar.left() + arRight) - (2 * j.width - en.left() - enRight)) <= 2 * mirrorTolerance;
        j.placed = excepted || endEdge || startEdge || centre;
    }
    // A control in a row sits by its neighbour, whose text may be another width in Arabic: it is
    // mirrored when a mirrored sibling of its row lies on its other side at the English gap.
    const auto besideMirrored = [&](const Widget &widget) {
        const Judged &w = judged[widget.index];
        for (const Widget &other : arabic.widgets) {
            const Judged &o = judged[other.index];
            if (other.index == widget.index || other.parent != widget.parent || o.english < 0 || !o.placed
                || english.widgets[o.english].parent != english.widgets[w.english].parent
                || o.ar.top() > w.ar.bottom() || o.ar.bottom() < w.ar.top())
                continue;
            // If the English sibling begins 8 px after this widget ends, the Arabic one must end
            // about 8 px before it begins, and the other way round. A gap below zero means that
            // the sibling is not on that side, so it proves nothing.
            const int enGapAfter = o.en.left() - (w.en.left() + w.en.width());
            const int enGapBefore = w.en.left() - (o.en.left() + o.en.width());
            const int arGapBefore = w.ar.left() - (o.ar.left() + o.ar.width());
            const int arGapAfter = o.ar.left() - (w.ar.left() + w.ar.width());
            if ((enGapAfter >= 0 && arGapBefore >= 0 && std::abs(enGapAfter - arGapBefore) <= mirrorTolerance)
                || (enGapBefore >= 0 && arGapAfter >= 0 && std::abs(enGapBefore - arGapAfter) <= mirrorTolerance))
                return true;
        }
        return false;
    };
    // A control placed in one pass can vouch for its neighbour in the next, so a row is settled
    // from its placed members outwards. Every further pass needs a newly placed widget and none is
    // ever unplaced, so the loop ends.
    for (bool more = true; more;) {
        more = false;
        for (const Widget &widget : arabic.widgets) {
            if (judged[widget.index].english >= 0 && !judged[widget.index].placed && besideMirrored(widget))
                more = judged[widget.index].placed = true;
        }
    }
    QList<bool> failed(arabic.widgets.size(), false);
    QList<Finding> findings;
    for (const Widget &widget : arabic.widgets) {
        const bool ancestorFailed = widget.parent >= 0 && failed[widget.parent];
        const Judged &j = judged[widget.index];
        // The failure is handed down even through children that are placed, so nothing inside a
        // reported container is reported again.
        failed[widget.index] = ancestorFailed || !j.placed;
        if (j.placed || ancestorFailed)
            continue;
        const int enRight = j.en.left() + j.en.width();
        // The shift adds the frame's left edge back, so the report gives window coordinates like
        // the outlined rectangle.
        findings.append({rule::mirror, arabic.describe(widget.index),
                         QStringLiteral("at x %1 to %2; mirrored from English it would lie at x %3 to %4")
                             .arg(j.ar.left() + j.shift)
                             .arg(j.ar.left() + j.ar.width() + j.shift)
                             .arg(j.width - enRight + j.shift)
                             .arg(j.width - j.en.left() + j.shift),
                         {widget.rect}});
    }
    return findings;
}

QList<Finding> checkScreen(const Tree &tree)
{
    return checkOverflow(tree) + checkShortTexts(tree) + checkOverlaps(tree) + checkEmojiDigits(tree);
}

// With "*" as its partner, a text anywhere inside a notice may cover any other text.
const QList<IntendedOverlap> &intendedOverlaps()
{
    static const QList<IntendedOverlap> pairs = {
        {QStringLiteral("notice"), QStringLiteral("*"), QStringLiteral("a notice lies over the page until it goes")},
    };
    return pairs;
}

// An excepted widget also counts as placed, so it can vouch for a sibling in the same row.
const QList<MirrorException> &mirrorExceptions()
{
    static const QList<MirrorException> exceptions = {
        {QStringLiteral("playerSurface"), QStringLiteral("a video is never mirrored")},
        {QStringLiteral("tapFeedback"), QStringLiteral("the tint lies over its button, which is judged itself")},
    };
    return exceptions;
}

} // namespace atlas
