#pragma once

// The chapter list that the course details page and the enrolled student's course screen share:
// numbered chapter cards with their whole duration, each unfolding its lesson rows. Each screen
// gives the rows their own look and taps.

#include "config/fonts.h"
#include "models/course/course_main.h"

#include <QList>
#include <QMargins>
#include <QString>

#include <functional>

class QAbstractButton;
class QLabel;
class QScrollArea;
class QWidget;

namespace curriculum {

// The lessons of chapter in the order of the course's list: those whose chapter id and the
// chapter's id read as the same decimal integer. An id that is no integer matches nothing.
QList<Lesson> chapterLessons(const CourseMain &course, const Chapter &chapter);
// The whole minutes of the lessons' durations: each duration that is not empty, has no "H" and
// reads as a number adds its whole part.
qint64 chapterTotal(const QList<Lesson> &lessons);
// A quiz lesson's quiz title, any other lesson's name; empty when absent.
QString lessonTitle(const Lesson &lesson);
// The header row of chapter card number position (counted from 1): the position, the chapter's
// name on up to two lines, and the total as hours and minutes when it is 1 or more.
QWidget *chapterHeader(int position, const Chapter &chapter, qint64 total);

// What a lesson is, for its icon: a quiz, a file of one of the file hosts, or else a video.
enum class LessonKind { Quiz, File, Video };
LessonKind lessonKind(const Lesson &lesson);

inline constexpr QChar lockGlyph(0xf023);
inline constexpr QChar quizGlyph(0xf059);
inline constexpr QChar fileGlyph(0xf15b);
inline constexpr QChar videoGlyph(0xf144);

struct LessonIcon {
    QChar glyph;
    int size = 16;
    app_fonts::IconStyle style = app_fonts::IconStyle::Regular;
};

// A lesson row's icon and its "kind" for automation ("quiz", "file" or "video"), by lessonKind.
struct LessonLook {
    LessonKind kind;
    LessonIcon icon;
    QString name;
};
LessonLook lessonLook(const Lesson &lesson);

// Lays out row as a lesson row: the icon in the theme's primary colour, then the lesson's title
// ("lessonTitle") in the theme's small title style. Returns the title.
QLabel *fillLessonRow(QAbstractButton *row, const Lesson &lesson, const LessonIcon &icon, const QMargins &margins,
                      int spacing);

struct ListOptions {
    // Around the lesson rows inside an open chapter.
    QMargins lessonMargins;
    // One lesson row with its look and its tap.
    std::function<QWidget *(const Lesson &lesson)> lessonRow;
};

// The course's chapters, 4 apart in a scrolling list, each a card ("chapterCard") that starts
// closed. Cards are made as they come into view and a chapter's lesson rows when it first opens,
// so a course of hundreds of lessons opens as fast as a short one.
QScrollArea *chapterList(const CourseMain &course, ListOptions options);

} // namespace curriculum
