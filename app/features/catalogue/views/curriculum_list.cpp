/*
 * Turns a course into a scrolling list of chapter cards and offers the pieces, such as lesson
 * titles, totals, icons and rows, to callers. chapterList groups the lessons by chapter id once,
 * keeps the result in a shared struct and lets LazyColumn ask for a card by index; the card gets
 * its lesson rows from a factory. How a row looks is up to the caller's lessonRow function, and
 * fillLessonRow can lay out its icon and title. Lessons whose chapter id is not an integer do not
 * appear.
 */
#include "features/catalogue/views/curriculum_list.h"

#include "core/i18n/translations.h"
#include "core/json/reader.h"
#include "models/course/media_utils.h"
#include "ui/kit/reading_direction.h"
#include "ui/kit/custom_expansion_tile_card.h"
#include "ui/kit/custom_text.h"
#include "ui/kit/lazy_column.h"
#include "ui/kit/themed_text.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QTextLayout>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A collapsed chapter card before the first one is measured.
constexpr int estimatedCardHeight = 50;

// Going through text lets the number 7 and the string "7" name the same chapter. An absent, null
// or unreadable id gives nullopt, which the callers treat as belonging nowhere.
std::optional<qint64> integerId(const std::optional<Json> &id)
{
    if (!id || id->is_null())
        return std::nullopt;
    return json::parseInteger(json::textOf(*id));
}

// The course's lessons by the integer of their chapter id, each list in the course's order.
QHash<qint64, QList<Lesson>> lessonsByChapter(const CourseMain &course)
{
    QHash<qint64, QList<Lesson>> found;
    if (!course.lessons)
        return found;
    for (const Lesson &lesson : *course.lessons) {
        if (const std::optional<qint64> id = integerId(lesson.chapterId))
            found[*id] << lesson;
    }
    return found;
}

// Up to two lines cut with an ellipsis, in the font and colour that the card's header hands
// down (white on the primary colour while the card is open).
class HeaderText : public QWidget {
public:
    HeaderText(const QString &text, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_text(text)
    {
        setObjectName(u"chapterName"_s);
        // Painted, not a label: screen readers get the name this way.
        setAccessibleName(text);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    QString text() const { return m_text; }

    QSize sizeHint() const override
    {
        // A width of 0 would produce no lines at all, so 200 is used to estimate the height in
        // that case.
        return QSize(fontMetrics().horizontalAdvance(m_text), heightForWidth(width() > 0 ? width() : 200));
    }
    // The minimum width of 0 lets the row squeeze a long name, which then wraps or is elided,
    // instead of forcing the card wider.
    QSize minimumSizeHint() const override { return QSize(0, fontMetrics().height()); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Counts at least one line, so that an empty name still keeps the height of a row.
        return int(qMax<qsizetype>(1, lines(width).size())) * fontMetrics().lineSpacing();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        // Line breaks depend on the font. No real width equals -1, so the next call to lines lays
        // the text out again.
        if (event->type() == QEvent::FontChange)
            m_linesWidth = -1;
        QWidget::changeEvent(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QStringList shown = lines(width());
        // Centres the block of lines: at height 50 with two lines of 18 the first starts at 7 and
        // the second at 25.
        int y = (height() - int(shown.size()) * fontMetrics().lineSpacing()) / 2;
        for (const QString &line : shown) {
            // The leading edge: the right one on a mirrored screen.
            painter.drawText(QRect(0, y, width(), fontMetrics().lineSpacing()),
                             QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft) | Qt::AlignVCenter, line);
            y += fontMetrics().lineSpacing();
        }
    }

private:
    // The layouts above ask for the height at one width many times.
    QStringList lines(int width) const
    {
        // The width alone can serve as the key, because m_text does not change after construction
        // and changeEvent drops the result when the font does. The cache is mutable since const
        // size queries fill it.
        if (width != m_linesWidth) {
            m_lines = layoutLines(width);
            m_linesWidth = width;
        }
        return m_lines;
    }

    QStringList layoutLines(int width) const
    {
        QStringList result;
        if (m_text.isEmpty() || width <= 0)
            return result;
        QTextLayout layout(m_text, font());
        layout.beginLayout();
        // Makes two lines at most. The first ends where QTextLayout breaks it, and trimming
        // removes the blank at the break. The second takes the whole rest of the text and is
        // elided if that is too wide. setLineWidth has to come before textLength is read, as the
        // width decides where the line ends.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            if (result.size() == 1) {
                result << fontMetrics().elidedText(m_text.mid(line.textStart()), Qt::ElideRight, width);
                break;
            }
            result << m_text.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        return result;
    }

    QString m_text;
    mutable int m_linesWidth = -1;
    mutable QStringList m_lines;
};

// Sets no font or colour of its own, so that those of the card's header come through, as they do
// in HeaderText.
QLabel *inheritingLabel(const QString &text, const QString &objectName)
{
    auto *label = new QLabel(text);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

namespace curriculum {

// Groups the lessons of the whole course to answer for one chapter; a loop over chapters should
// group once, as chapterList does.
QList<Lesson> chapterLessons(const CourseMain &course, const Chapter &chapter)
{
    const std::optional<qint64> id = integerId(chapter.id);
    return id ? lessonsByChapter(course).value(*id) : QList<Lesson>();
}

// Durations of "10", "12.9" and "1H" add up to 22: the fraction is dropped lesson by lesson, and a
// text with a capital H is skipped, as is one that parseReal cannot read.
qint64 chapterTotal(const QList<Lesson> &lessons)
{
    qint64 total = 0;
    for (const Lesson &lesson : lessons) {
        const QString duration = lesson.duration.value_or(QString());
        if (duration.isEmpty() || duration.contains(u'H'))
            continue;
        if (const std::optional<double> minutes = json::parseReal(duration))
            total += qint64(*minutes);
    }
    return total;
}

// A quiz is named after its first quiz entry. Without one the title is empty; the lesson's own
// name is not used instead.
QString lessonTitle(const Lesson &lesson)
{
    if (lesson.isQuiz == 1) {
        if (!lesson.quiz || lesson.quiz->isEmpty() || !lesson.quiz->first())
            return {};
        return lesson.quiz->first()->title.value_or(QString());
    }
    return lesson.name.value_or(QString());
}

QWidget *chapterHeader(int position, const Chapter &chapter, qint64 total)
{
    auto *title = new QWidget;
    auto *row = new QHBoxLayout(title);
    followReadingMargins(row, title, QMargins(5, 0, 0, 0));
    row->setSpacing(0);
    row->addWidget(inheritingLabel(QString::number(position) + u". "_s, u"chapterPosition"_s));
    // The blank above trails off on the far side of a mirrored row; this keeps the name apart.
    row->addSpacing(2);
    row->addWidget(new HeaderText(chapter.name.value_or(QString())), 1);
    // A chapter whose only lesson lasts "0.5" has a total of 0 and so shows no duration.
    if (total >= 1) {
        row->addSpacing(8);
        row->addWidget(
            inheritingLabel(CustomText::getTimeString(total) + u' ' + i18n::translated(u"Hour(s)"_s),
                            u"chapterDuration"_s));
    }
    return title;
}

// The quiz flag is tested before the host, so a quiz stays a quiz even if its host is a file type;
// what matches neither test counts as video.
LessonKind lessonKind(const Lesson &lesson)
{
    if (lesson.isQuiz == 1)
        return LessonKind::Quiz;
    if (MediaUtils::isFile(lesson.host.value_or(QString())))
        return LessonKind::File;
    return LessonKind::Video;
}

LessonLook lessonLook(const Lesson &lesson)
{
    const LessonKind kind = lessonKind(lesson);
    if (kind == LessonKind::Quiz)
        return {kind, {quizGlyph}, u"quiz"_s};
    if (kind == LessonKind::File)
        return {kind, {fileGlyph}, u"file"_s};
    return {kind, {videoGlyph}, u"video"_s};
}

// row must not have a layout yet, since a widget takes only one. The title label is returned so
// that the caller can go on adjusting it.
QLabel *fillLessonRow(QAbstractButton *row, const Lesson &lesson, const LessonIcon &icon, const QMargins &margins,
                      int spacing)
{
    row->setObjectName(u"lessonRow"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    layout->addWidget(iconLabel(
        icon.glyph, icon.size, [](const Theme &theme) { return theme.primaryColor; }, icon.style));
    StyledLabel *title =
        themedText(lessonTitle(lesson), [](const Theme &theme) { return roleStyle(theme, theme.titleSmall); });
    title->setObjectName(u"lessonTitle"_s);
    // Beside its icon, whatever the script of the lesson's name.
    alignStart(title);
    layout->addWidget(title, 1);
    return title;
}

QScrollArea *chapterList(const CourseMain &course, ListOptions options)
{
    struct Chapters {
        QList<Chapter> chapters;
        QHash<qint64, QList<Lesson>> lessons;
        ListOptions options;
    };
    // Shared ownership is needed because the card and row factories go on using this data after
    // chapterList has returned. It holds copies, so course itself need not live on.
    auto shared = std::make_shared<Chapters>(
        Chapters{course.chapters.value_or(QList<Chapter>()), lessonsByChapter(course), std::move(options)});

    auto *list = new LazyColumn;
    list->setContentsMargins(10, 10, 10, 10);
    list->setSpacing(4);
    const auto card = [shared](int index) -> QWidget * {
        const Chapter &chapter = shared->chapters.at(index);
        const std::optional<qint64> id = integerId(chapter.id);
        // A chapter without a usable id still gets its card, with no lesson rows and no duration.
        // Two chapters with the same id show the same lessons.
        const QList<Lesson> lessons = id ? shared->lessons.value(*id) : QList<Lesson>();
        // Makes the rows when the card calls it, not while the card is being built. lessons is
        // captured by copy because the local list is gone by then. options.lessonRow must be set,
        // as it is called for each lesson.
        const auto rows = [shared, lessons] {
            auto *content = new QWidget;
            auto *column = new QVBoxLayout(content);
            column->setContentsMargins(shared->options.lessonMargins);
            column->setSpacing(0);
            for (const Lesson &lesson : lessons)
                column->addWidget(shared->options.lessonRow(lesson));
            return QList<QWidget *>{content};
        };
        ExpansionTileCardOptions cardOptions;
        // index counts from 0, the printed position from 1. The total comes straight from the
        // lesson data, so the header does not need the rows to exist.
        cardOptions.contentPadding = QMargins(10, 0, 10, 0);
        // Opening a chapter only looks its card up; the list does not scroll to it.
        auto *made = new CustomExpansionTileCard(chapterHeader(index + 1, chapter, chapterTotal(lessons)), {},
                                                 [](bool) {}, cardOptions);
        made->setChildrenFactory(rows);
        made->setObjectName(u"chapterCard"_s);
        return made;
    };
    list->setItems(int(shared->chapters.size()), card, estimatedCardHeight);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Ties the list's width to the viewport, so chapter names wrap to what is visible and no
    // sideways scrolling is needed.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    scroll->setWidget(list);
    return scroll;
}

} // namespace curriculum
