/*
 * Builds the result page of a quiz: the time taken, then one entry per question. The screen fills
 * its column from the QuestionController when the processing flag or the result changes, and
 * ResultBody decides from the flag whether there is anything to fill. A written question shows its
 * answer as text, any other type its options with marks and a verdict picture. Absent texts and
 * lists have fallbacks, so an incomplete question still gets its entry.
 */
#include "features/quiz/views/quiz_result_screen.h"

#include "core/i18n/translations.h"
#include "core/obtain_controller.h"
#include "features/quiz/controllers/question_controller.h"
#include "features/quiz/views/quiz_result_widgets.h"
#include "ui/html_view.h"
#include "ui/kit/app_bar_widget.h"
#include "ui/kit/connection_checker_widget.h"
#include "ui/kit/icon_pixmaps.h"
#include "ui/network_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace quiz_result_widgets;

namespace {

constexpr QChar circleCheckGlyph(0xf058);
constexpr QChar circleXmarkGlyph(0xf057);

HtmlView *htmlOf(const QString &html, const QString &name)
{
    auto *view = new HtmlView;
    view->setObjectName(name);
    view->setFitContent(true);
    view->setFrameShape(QFrame::NoFrame);
    const Theme &theme = Themes::current();
    view->setFont(theme.titleSmall.font());
    QPalette p = view->palette();
    // Base takes the page's colour, so the view blends into the page instead of standing out as a
    // text box.
    p.setColor(QPalette::Base, theme.pageBackground);
    p.setColor(QPalette::Text, theme.colorOf(theme.titleSmall));
    view->setPalette(p);
    view->setContentsMargins(0, 2, 0, 0);
    quiz_result_widgets::alignToReading(view);
    view->setHtml(html);
    return view;
}

QWidget *questionEntry(const quiz_result::Question &question, int i)
{
    auto *entry = new QWidget;
    entry->setObjectName(u"resultQuestion"_s);
    auto *column = new QVBoxLayout(entry);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *top = new QHBoxLayout;
    top->setSpacing(4);
    QLabel *number = roleLabel(QString::number(i + 1) + u") "_s, &Theme::titleMedium);
    number->setObjectName(u"resultNumber"_s);
    // The number stays on one line, and the stretch of 1 on the text beside it gives the question
    // the remaining width.
    number->setWordWrap(false);
    top->addWidget(number, 0, Qt::AlignTop);
    top->addWidget(htmlOf(question.qus.value_or(u"_"_s), u"resultQuestionText"_s), 1);
    column->addLayout(top);

    // Types S and L are the written ones. They return early, so they get neither option rows nor a
    // verdict.
    if (question.type == u"S"_s || question.type == u"L"_s) {
        auto *answerRow = new QHBoxLayout;
        answerRow->setSpacing(4);
        answerRow->addWidget(roleLabel(i18n::translated(u"Answer"_s) + u": "_s, &Theme::titleMedium), 0, Qt::AlignTop);
        answerRow->addWidget(htmlOf(question.answer.value_or(u"_"_s), u"resultAnswer"_s), 1);
        column->addLayout(answerRow);
        return entry;
    }

    auto *row = new QHBoxLayout;
    auto *options = new QVBoxLayout;
    options->setSpacing(4);
    // A missing option list becomes an empty one, and the entry then has just the question and its
    // verdict. The loop keeps the temporary list alive until it ends.
    for (const quiz_result::Option &option : question.option.value_or(QList<quiz_result::Option>())) {
        auto *line = new QHBoxLayout;
        line->setSpacing(6);
        auto *icon = new QLabel;
        icon->setObjectName(option.right ? u"resultOptionRight"_s : u"resultOptionWrong"_s);
        icon->setPixmap(icon_pixmaps::glyphPixmap(option.right ? circleCheckGlyph : circleXmarkGlyph, 18,
                                                  option.right ? rightGreen : wrongRed));
        line->addWidget(icon, 0, Qt::AlignTop);
        line->addWidget(roleLabel(optionText(option.title.value_or(QString())), &Theme::titleMedium), 1);
        options->addLayout(line);
    }
    row->addLayout(options, 1);
    auto *verdict = new QLabel;
    // The size is fixed even when no picture is set, so a skipped question keeps the same space
    // beside its options as the others.
    verdict->setFixedSize(50, 50);
    // Only an isSubmit equal to false counts as skipped, and then the label stays blank. Likewise,
    // only an isWrong equal to false gives the correct picture; anything else gives the wrong one.
    if (question.isSubmit != false) {
        const bool right = question.isWrong == false;
        verdict->setObjectName(right ? u"resultVerdictCorrect"_s : u"resultVerdictWrong"_s);
        verdict->setPixmap(QPixmap(assetPath(right ? u"images/quiz_correct.png"_s : u"images/quiz_wrong.png"_s))
                               .scaled(50, 50, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        verdict->setObjectName(u"resultVerdictSkipped"_s);
    }
    row->addWidget(verdict, 0, Qt::AlignTop);
    column->addLayout(row);
    return entry;
}

} // namespace

QuizResultScreen::QuizResultScreen(QWidget *parent)
    : QWidget(parent)
    , m_controller(obtainController<QuestionController>())
{
    setObjectName(u"quizResultScreen"_s);
    scaffoldBackground(this);
    setLayoutDirection(i18n::mirrored() ? Qt::RightToLeft : Qt::LeftToRight);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new AppBarWidget(AppBarOptions{.showBack = true}));

    m_body = new ResultBody(QMargins(15, 8, 15, 15));
    m_listColumn = m_body->column();
    m_listColumn->setSpacing(15);
    layout->addWidget(m_body, 1);

    // Both values are needed: the flag switches the body between waiting and showing, and the
    // result supplies what is shown.
    observe(this, {&m_controller->isResultProcessing, &m_controller->quizResult}, [this] { render(); });
    render();
}

void QuizResultScreen::render()
{
    if (!m_controller)
        return;
    // The body gets the flag first; when it answers false, the result is not read and nothing is
    // added to the column.
    if (!m_body->showResult(m_controller->isResultProcessing()))
        return;
    const QuizResultModel &result = m_controller->quizResult();
    // The time and the questions are checked separately, so a result lacking one still shows the
    // other.
    if (result.data && result.data->duration) {
        QLabel *time =
            roleLabel(timeTakenText(durationOf(result)), &Theme::titleMedium, 700);
        time->setObjectName(u"resultTimeTaken"_s);
        m_listColumn->addWidget(time);
    }
    if (result.data && result.data->questions) {
        // Counts from 0 along with the loop; questionEntry() adds 1 for the number shown.
        int i = 0;
        for (const quiz_result::Question &question : *result.data->questions)
            m_listColumn->addWidget(questionEntry(question, i++));
    }
    // Takes up the spare height, so that a short list stays at the top instead of spreading over
    // the page.
    m_listColumn->addStretch();
}
