/*
 * Turns raw quiz and attempt records into the texts, marks, colours and alignments that the quiz
 * details screen shows. attemptRow() reduces an attempt and its results to plain values, the row's
 * text methods format them, and badgeFor() picks colours by comparing the state text. Nothing is
 * stored here; the wording and the sides depend on the current language.
 */
#include "features/learning/views/dashboard_tab/quiz_details/quiz_details_texts.h"

#include "core/i18n/custom_date.h"
#include "core/i18n/translations.h"

#include <QWidget>

#include <cmath>

using namespace Qt::StringLiterals;

namespace quiz_details {

namespace {

// A mark as a whole number: integers as they are, reals and number texts rounded.
qint64 wholeNumber(const std::optional<Json> &value)
{
    if (!value || value->is_null())
        return 0;
    // Integers are taken before the general number case, so large ones don't lose digits by
    // passing through a double.
    if (value->is_number_integer())
        return value->get<qint64>();
    if (value->is_number()) {
        const double real = value->get<double>();
        return std::isfinite(real) ? qRound64(real) : 0;
    }
    // The whole text must be a number: "6.5" becomes 7, while "6/7" fails to convert and counts as
    // 0.
    if (value->is_string()) {
        bool ok = false;
        const double real = QString::fromStdString(value->get<std::string>()).toDouble(&ok);
        return ok && std::isfinite(real) ? qRound64(real) : 0;
    }
    return 0;
}

} // namespace

void followReadingDirection(QWidget *widget)
{
    widget->setLayoutDirection(i18n::mirrored() ? Qt::RightToLeft : Qt::LeftToRight);
}

Qt::Alignment startAlignment()
{
    // Without AlignAbsolute, Qt would swap left and right again in a right-to-left widget and undo
    // the choice made here.
    return Qt::AlignAbsolute | Qt::AlignVCenter | (i18n::mirrored() ? Qt::AlignRight : Qt::AlignLeft);
}

Qt::Alignment endAlignment()
{
    return Qt::AlignAbsolute | Qt::AlignVCenter | (i18n::mirrored() ? Qt::AlignLeft : Qt::AlignRight);
}

bool canStartQuiz(const CourseMain &details)
{
    return details.quiz && details.quiz->multipleAttend == 1;
}

QString quizTimeText(const Quiz *quiz)
{
    // A null quiz or a missing type falls to the plain wording. Type 0 with a time of 2 gives "2
    // minute(s) per question" in English.
    const bool perQuestion = quiz && quiz->questionTimeType == 0;
    const QString wording = i18n::translated(perQuestion ? u"minute(s) per question"_s : u"minute(s)"_s);
    if (!quiz || !quiz->questionTime)
        return wording;
    return QString::number(*quiz->questionTime) + u' ' + wording;
}

QString AttemptRow::markText() const
{
    return u' ' + QString::number(score) + u'/' + QString::number(total);
}

QString AttemptRow::percentageText() const
{
    return percentage + u" %"_s;
}

AttemptRow attemptRow(const MyQuizResultsData &attempt)
{
    AttemptRow row;
    if (attempt.startAt)
        row.date = CustomDate().formattedDate(*attempt.startAt);
    // An attempt without an id matches no result, so the row keeps zero marks and an empty state
    // and percentage.
    const Json id = attempt.id.value_or(Json());
    for (const quiz_result::Result &result : attempt.result.value_or(QList<quiz_result::Result>())) {
        if (!result.quizTestId || id.is_null() || *result.quizTestId != id)
            continue;
        // Marks are rounded before the share is worked out: a score of 5.6 out of 7 becomes 6 and
        // gives 85.71, not 80.00.
        row.score = wholeNumber(result.score);
        row.total = wholeNumber(result.totalScore);
        // Only a JSON number equal to 1 counts as published; the text "1" leaves the row pending.
        // The state stays untranslated because badgeFor() compares it.
        const bool published = result.publish && result.publish->is_number() && *result.publish == 1;
        row.state = published ? result.status.value_or(QString()) : u"Pending"_s;
        // No total gives 0.00, never a division by zero.
        const double share = row.total == 0 ? 0.0 : double(row.score) / double(row.total) * 100.0;
        row.percentage = QString::number(share, 'f', 2);
    }
    return row;
}

Badge badgeFor(const QString &state, const QColor &primary)
{
    // The comparisons are case-sensitive, so "failed" or an empty state ends in the primary
    // colour.
    if (state == u"Pending"_s)
        return {state.toUpper(), QColor(0, 0, 0, 138), QColor(0xF4, 0xF6, 0xFE)};
    if (state == u"Failed"_s)
        return {state, Qt::white, QColor(0xFF, 0x14, 0x14)};
    return {state, Qt::white, primary};
}

} // namespace quiz_details
