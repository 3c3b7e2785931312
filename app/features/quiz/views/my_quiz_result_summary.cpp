#include "features/quiz/views/my_quiz_result_summary.h"

#include "core/i18n/translations.h"
#include "core/json/reader.h"
#include "core/obtain_controller.h"
#include "features/quiz/controllers/question_controller.h"
#include "features/quiz/views/quiz_result_screen.h"
#include "features/quiz/views/quiz_result_widgets.h"
#include "ui/kit/connection_checker_widget.h"
#include "ui/kit/icon_pixmaps.h"
#include "ui/kit/reading_direction.h"
#include "ui/network_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace quiz_result_widgets;

namespace {

constexpr QChar circleCheckGlyph(0xf058);
constexpr QChar circleXmarkGlyph(0xf057);
constexpr QChar circleGlyph(0xf111);

QWidget *countGroup(const QString &name, QChar glyph, app_fonts::IconStyle style, QColor color, const QString &label,
                    const QString &count)
{
    auto *group = new QWidget;
    group->setObjectName(name);
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *icon = new QLabel;
    icon->setPixmap(icon_pixmaps::glyphPixmap(glyph, 22, color, style));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(roleLabel(label, &Theme::titleMedium, 700));
    QLabel *countLabel = roleLabel(count, &Theme::titleSmall);
    countLabel->setObjectName(name + u"Count"_s);
    column->addWidget(countLabel);
    row->addLayout(column);
    return group;
}

} // namespace

MyQuizResultSummary::MyQuizResultSummary(QWidget *parent)
    : QWidget(parent)
    , m_controller(obtainController<QuestionController>())
{
    setObjectName(u"myQuizResultSummary"_s);
    scaffoldBackground(this);
    setLayoutDirection(i18n::mirrored() ? Qt::RightToLeft : Qt::LeftToRight);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QWidget;
    bar->setFixedHeight(60);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 0, 8, 0);
    auto *back = new QToolButton;
    back->setObjectName(u"summaryBack"_s);
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setIcon(icon_pixmaps::glyph(backChevronGlyph(), 20,
                                      Themes::current().iconColor));
    back->setIconSize({20, 20});
    back->setToolTip(i18n::translated(u"Back"_s));
    connect(back, &QToolButton::clicked, this, &MyQuizResultSummary::backRequested);
    barRow->addWidget(back);
    auto *logo = new QLabel;
    logo->setFixedSize(80, 30);
    logo->setPixmap(
        QPixmap(assetPath(u"images/logo.png"_s)).scaled(80, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    barRow->addSpacing(20);
    barRow->addWidget(logo);
    barRow->addStretch();
    layout->addWidget(bar);

    m_body = new ResultBody(QMargins(15, 0, 15, 15));
    m_contentColumn = m_body->column();
    layout->addWidget(m_body, 1);

    observe(this, {&m_controller->isResultProcessing, &m_controller->quizResult}, [this] { render(); });
    render();
}

MyQuizResultSummary::Counts MyQuizResultSummary::countsOf(const QuizResultModel &result)
{
    Counts counts;
    if (!result.data || !result.data->questions)
        return counts;
    for (const quiz_result::Question &question : *result.data->questions) {
        ++counts.n;
        counts.correct += question.isWrong == false;
        counts.skipped += question.isSubmit == false;
    }
    counts.wrong = counts.n - counts.correct;
    return counts;
}

double MyQuizResultSummary::durationOf(const QuizResultModel &result)
{
    return quiz_result_widgets::durationOf(result);
}

bool MyQuizResultSummary::isPublished(const QuizResultModel &result)
{
    if (!result.data || !result.data->publish)
        return false;
    const Json &publish = *result.data->publish;
    return publish.is_number() && publish.get<double>() == 1;
}

void MyQuizResultSummary::backRequested()
{
    // The summary and the finished quiz beneath it close together.
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return;
    PageStack *stack = navigator->rootStack();
    const int at = [&] {
        for (int i = stack->depth() - 1; i >= 0; --i) {
            if (stack->at(i) == this)
                return i;
        }
        return -1;
    }();
    if (at < 0)
        return;
    const bool quizBeneath = at > 0 && stack->at(at - 1)->objectName() == u"startQuizPage"_s;
    while (stack->depth() > at)
        navigator->pop();
    if (quizBeneath)
        navigator->pop();
}

void MyQuizResultSummary::render()
{
    if (!m_controller)
        return;
    if (!m_body->showResult(m_controller->isResultProcessing()))
        return;
    const QuizResultModel &result = m_controller->quizResult();

    auto *picture = new QLabel;
    picture->setFixedSize(160, 160);
    picture->setPixmap(
        QPixmap(assetPath(u"images/quiz.png"_s)).scaled(160, 160, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_contentColumn->addWidget(picture, 0, Qt::AlignHCenter);

    QLabel *congratulation =
        roleLabel(i18n::translated(u"Congratulations! You’ve completed Quiz Test"_s), &Theme::titleMedium, 700, 24);
    congratulation->setObjectName(u"summaryCongratulation"_s);
    congratulation->setAlignment(Qt::AlignCenter);
    congratulation->setContentsMargins(8, 8, 8, 8);
    m_contentColumn->addWidget(congratulation);

    QLabel *time = roleLabel(timeTakenText(durationOf(result)), &Theme::titleMedium, 700);
    time->setObjectName(u"summaryTimeTaken"_s);
    m_contentColumn->addWidget(time);
    m_contentColumn->addSpacing(12);

    if (isPublished(result)) {
        const Counts c = countsOf(result);
        auto *groups = new QWidget;
        groups->setObjectName(u"summaryCounts"_s);
        auto *row = new QHBoxLayout(groups);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(countGroup(u"summaryCorrect"_s, circleCheckGlyph, app_fonts::IconStyle::Solid, rightGreen,
                                  i18n::translated(u"Correct"_s), u"%1/%2"_s.arg(c.correct).arg(c.n)));
        row->addStretch();
        row->addWidget(countGroup(u"summaryWrong"_s, circleXmarkGlyph, app_fonts::IconStyle::Solid, wrongRed,
                                  i18n::translated(u"Wrong"_s), u"%1/ %2"_s.arg(c.wrong).arg(c.n)));
        row->addStretch();
        row->addWidget(countGroup(u"summarySkipped"_s, circleGlyph, app_fonts::IconStyle::Regular, wrongRed,
                                  i18n::translated(u"Skipped"_s), u"%1/%2"_s.arg(c.skipped).arg(c.n)));
        m_contentColumn->addWidget(groups);
        m_contentColumn->addSpacing(16);

        auto *show = new QPushButton(i18n::translated(u"Show Results"_s));
        show->setObjectName(u"showResultsButton"_s);
        show->setProperty("raised", true);
        show->setCursor(Qt::PointingHandCursor);
        show->setFixedHeight(40);
        show->setAutoDefault(true);
        show->setStyleSheet(u"QPushButton { color: white; }"_s);
        connect(show, &QPushButton::clicked, this, [] {
            if (Navigator *navigator = Navigator::instance())
                navigator->push(new QuizResultScreen);
        });
        m_contentColumn->addWidget(show);
        show->setFocus();
    } else {
        QLabel *waiting =
            roleLabel(i18n::translated(u"Please wait till completion marking process"_s), &Theme::titleMedium, 700);
        waiting->setObjectName(u"summaryWaiting"_s);
        m_contentColumn->addWidget(waiting);
    }
    m_contentColumn->addStretch();
}
