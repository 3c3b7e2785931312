/*
 * Builds the curriculum tab: one expandable card per chapter, holding a tappable row for each of
 * its lessons. curriculumWidget matches lessons to chapters with chapterLessons, sums their
 * durations for the header with chapterTotal, and wraps the cards in a scroll area. A tap goes to
 * openLesson, which warns about a locked lesson or pushes a player or PDF screen according to the
 * lesson's host. The content is built once from the course details held at the call.
 */
#include "core/i18n/translations.h"
#include "features/catalogue/views/course_curriculum_tab.h"

#include "config/app_config.h"
#include "session/dashboard_controller.h"
#include "features/catalogue/controllers/home_controller.h"
#include "core/json/reader.h"
#include "ui/navigator.h"
#include "models/course/media_utils.h"
#include "ui/kit/custom_expansion_tile_card.h"
#include "core/notices/custom_snack_bar.h"
#include "ui/kit/custom_text.h"
#include "ui/kit/tap_area.h"
#include "ui/kit/themed_text.h"
#include "features/catalogue/views/lesson_screens.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QTextLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr QChar lockGlyph(0xf023);
constexpr QChar quizGlyph(0xf059);
constexpr QChar fileGlyph(0xf15b);
constexpr QChar videoGlyph(0xf144);

// Goes through the id's text, so that ids are compared as integers and not as JSON values. An
// absent or null id gives nullopt.
std::optional<qint64> integerId(const std::optional<Json> &id)
{
    if (!id || id->is_null())
        return std::nullopt;
    return json::parseInteger(json::textOf(*id));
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
        // Before the first layout there is no width to wrap at, so 200 stands in for it.
        return QSize(fontMetrics().horizontalAdvance(m_text), heightForWidth(width() > 0 ? width() : 200));
    }
    // The minimum width of 0 lets the row squeeze a long name, which then wraps and is cut, rather
    // than widen the card.
    QSize minimumSizeHint() const override { return QSize(0, fontMetrics().height()); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // An empty name still takes one line, so the header does not collapse.
        return int(qMax<qsizetype>(1, lines(width).size())) * fontMetrics().lineSpacing();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QStringList shown = lines(width());
        // Centres the block of lines: at height 60 with two lines of 20 the first starts at 10.
        int y = (height() - int(shown.size()) * fontMetrics().lineSpacing()) / 2;
        for (const QString &line : shown) {
            // The leading edge: the right one on a mirrored screen.
            painter.drawText(QRect(0, y, width(), fontMetrics().lineSpacing()),
                             QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft) | Qt::AlignVCenter, line);
            y += fontMetrics().lineSpacing();
        }
    }

private:
    // Breaks the text at the given width into at most two lines. It is used both for measuring and
    // for painting, so the height asked for fits what is drawn.
    QStringList lines(int width) const
    {
        QStringList result;
        if (m_text.isEmpty() || width <= 0)
            return result;
        QTextLayout layout(m_text, font());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            if (result.size() == 1) {
                // The second line is given all the remaining text, not just its own part, so that
                // the ellipsis appears whenever a third line would have been needed.
                result << fontMetrics().elidedText(m_text.mid(line.textStart()), Qt::ElideRight, width);
                break;
            }
            result << m_text.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        return result;
    }

    QString m_text;
};

// Sets no font or colour of its own, so the label takes what the card's header hands down. Plain
// text keeps characters such as "<" from being read as markup.
QLabel *inheritingLabel(const QString &text, const QString &objectName)
{
    auto *label = new QLabel(text);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QWidget *lessonRow(const Lesson &lesson, DashboardController *dashboard)
{
    auto *row = new TapArea;
    row->setObjectName(u"lessonRow"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(5);

    // The lock wins over the kind of lesson: a locked quiz shows the lock. Next comes the quiz,
    // then a file host, and what is left counts as video.
    const bool locked = lesson.isLock == 1;
    QChar glyph = videoGlyph;
    QString kind = u"video"_s;
    if (locked) {
        glyph = lockGlyph;
        kind = u"locked"_s;
    } else if (lesson.isQuiz == 1) {
        glyph = quizGlyph;
        kind = u"quiz"_s;
    } else if (MediaUtils::isFile(lesson.host.value_or(QString()))) {
        glyph = fileGlyph;
        kind = u"file"_s;
    }
    row->setProperty("kind", kind);
    const auto primary = [](const Theme &theme) { return theme.primaryColor; };
    layout->addWidget(iconLabel(glyph, locked ? 18 : 16, primary,
                                locked ? app_fonts::IconStyle::Solid : app_fonts::IconStyle::Regular));
    StyledLabel *title = themedText(curriculum::lessonTitle(lesson),
                                    [](const Theme &theme) { return roleStyle(theme, theme.titleSmall); });
    title->setObjectName(u"lessonTitle"_s);
    layout->addWidget(title, 1);

    // The handler keeps its own copy of the lesson, as the row can be tapped long after the list
    // it came from has gone.
    QObject::connect(row, &QAbstractButton::clicked, row,
                     [lesson, dashboard] { curriculum::openLesson(lesson, dashboard); });
    return row;
}

} // namespace

namespace curriculum {

// Keeps the order of the course's lessons. A chapter without a usable id gets none; without that
// early return, lessons that also lack an id would match it, because two empty optionals compare
// equal.
QList<Lesson> chapterLessons(const CourseMain &course, const Chapter &chapter)
{
    QList<Lesson> found;
    const std::optional<qint64> chapterId = integerId(chapter.id);
    if (!chapterId || !course.lessons)
        return found;
    for (const Lesson &lesson : *course.lessons) {
        if (integerId(lesson.chapterId) == chapterId)
            found << lesson;
    }
    return found;
}

// Adds up the durations that are plain numbers. Texts that are empty, contain a capital H or do
// not parse are left out, and fractions are cut off per lesson: "10", "5.5" and "1H" give 15.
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

QString lessonTitle(const Lesson &lesson)
{
    if (lesson.isQuiz == 1) {
        // The quiz list can be absent, empty or start with an empty entry; these are checked in
        // this order before the first entry is read. A quiz without a title does not fall back to
        // the lesson's name.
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
    row->setContentsMargins(5, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(inheritingLabel(QString::number(position) + u". "_s, u"chapterPosition"_s));
    // The blank above trails off on the far side of a mirrored row; this keeps the name apart.
    row->addSpacing(2);
    row->addWidget(new HeaderText(chapter.name.value_or(QString())), 1);
    // A chapter whose lessons add up to nothing shows no duration at all instead of a zero.
    if (total >= 1) {
        row->addSpacing(8);
        row->addWidget(
            inheritingLabel(CustomText::getTimeString(total) + u' ' + i18n::translated(u"Hour(s)"_s),
                            u"chapterDuration"_s));
    }
    return title;
}

void openLesson(const Lesson &lesson, const DashboardController *dashboard)
{
    // Checked before the host, so a locked lesson gives the warning whatever it holds.
    if (lesson.isLock == 1) {
        CustomSnackBar().snackBarWarning(
            i18n::translated(u"This lesson is locked. Purchase this course to get full access"_s));
        return;
    }
    Navigator *navigator = Navigator::instance();
    const QString host = lesson.host.value_or(QString());
    // A tap on a lesson with another host does nothing, and neither does one while there is no
    // navigator. Below this point the host is one of these two, so the else branch means PDF.
    if (!navigator || (host != u"Youtube"_s && host != u"PDF"_s))
        return;
    const QString name = lesson.name.value_or(QString());
    const QString address = lesson.videoUrl.value_or(QString());
    if (host == u"Youtube"_s) {
        // A guest always gets the application's name, whatever profile an earlier sign-in left.
        const QString email =
            dashboard->loggedIn() ? dashboard->profileData.email.value_or(QString()) : QString();
        navigator->push(lesson_screens::yqPlayer({.videoUrl = address,
                                                  .title = name,
                                                  .watermarkText = email.isEmpty() ? u"Marvessa"_s : email,
                                                  .locale = u"ar"_s}));
    } else {
        // The PDF's address is joined to the root URL with a slash, while the video's is passed on
        // as it stands.
        navigator->push(
            lesson_screens::pdfViewPage({.url = app_config::rootUrl() + u'/' + address, .title = name}));
    }
}

} // namespace curriculum

QWidget *curriculumWidget(HomeController *home, DashboardController *dashboard)
{
    const CourseMain &course = home->courseDetails();
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(4);
    const QList<Chapter> chapters = course.chapters.value_or(QList<Chapter>());
    // Chapters without lessons still get a card, with empty content. The position shown counts
    // from 1 in list order and does not come from the chapter's data.
    for (int i = 0; i < chapters.size(); ++i) {
        const QList<Lesson> lessons = curriculum::chapterLessons(course, chapters.at(i));
        auto *content = new QWidget;
        auto *rows = new QVBoxLayout(content);
        rows->setContentsMargins(8, 0, 8, 0);
        rows->setSpacing(0);
        for (const Lesson &lesson : lessons)
            rows->addWidget(lessonRow(lesson, dashboard));

        ExpansionTileCardOptions options;
        options.contentPadding = QMargins(10, 0, 10, 0);
        // Opening a chapter only looks its card up; the list does not scroll to it.
        auto *card = new CustomExpansionTileCard(
            curriculum::chapterHeader(i + 1, chapters.at(i), curriculum::chapterTotal(lessons)), {content}, [](bool) {},
            options);
        card->setObjectName(u"chapterCard"_s);
        column->addWidget(card);
    }
    // Keeps the cards at the top when they are shorter than the viewport, which the resizable
    // scroll area stretches the list to fill.
    column->addStretch();

    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"Tab2"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the list paints a background, so what lies behind the tab shows
    // between the cards.
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    scroll->setWidget(list);
    return scroll;
}
