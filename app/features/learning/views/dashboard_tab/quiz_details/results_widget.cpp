/*
 * Lays out a quiz's past attempts as a table and opens the result of the one clicked. The
 * controller's results are read while the page is built: a list that is present but empty gives a
 * single message, anything else gives headings above a scrolling column of rows. A click on a row
 * passes the attempt's id to openAttemptResult, which awaits the question controller and then
 * pushes the result screen. One flag, shared by all rows and pages, lets a single such load run at
 * a time.
 */
#include "features/learning/views/dashboard_tab/quiz_details/results_widget.h"

#include "config/themes.h"
#include "core/i18n/translations.h"
#include "ui/kit/tap_area.h"
#include "ui/kit/themed_text.h"
#include "features/learning/views/dashboard_tab/dashboard_widgets.h"
#include "features/learning/views/dashboard_tab/quiz_details/quiz_details_texts.h"
#include "core/obtain_controller.h"
#include "features/quiz/controllers/question_controller.h"
#include "features/quiz/controllers/quiz_controller.h"
#include "features/quiz/views/quiz_result_screen.h"
#include "ui/kit/custom_text.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Not tied to an attempt: while one result loads, clicks on other rows are ignored too. It has no
// locking, so it relies on its callers sharing one thread, as click handlers do.
bool openingResult = false;

StyledLabel *heading(const QString &text)
{
    StyledLabel *label = themedText(text, [](const Theme &theme) {
        return roleStyle(theme, theme.titleMedium, std::nullopt, std::nullopt, QFont::Bold);
    });
    label->setAlignment(quiz_details::startAlignment());
    return label;
}

StyledLabel *cell(const QString &text, bool medium)
{
    StyledLabel *label = themedText(text, [medium](const Theme &theme) {
        return roleStyle(theme, medium ? theme.titleMedium : theme.titleSmall);
    });
    label->setAlignment(quiz_details::startAlignment());
    return label;
}

// The line is drawn halfway up the fixed height, so height also sets the gap around it: 16 leaves
// roughly 8 px above and below.
QFrame *divider(int height)
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(height);
    return line;
}

// The state of an attempt on its coloured box.
class StateBadge : public QWidget {
public:
    explicit StateBadge(const QString &state, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_state(state)
    {
        setObjectName(u"attemptBadge"_s);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(5, 5, 5, 5);
        // The style callback calls badge(), which reads m_state; that member is already set by the
        // initialiser list when the label is created.
        m_label = themedText(QString(), [this](const Theme &theme) {
            return roleStyle(theme, theme.titleSmall, badge().textColor);
        });
        m_label->setObjectName(u"attemptBadgeText"_s);
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setText(badge().text);
        layout->addWidget(m_label);
        // paintEvent asks badge() for the background each time, so a repaint is enough to pick up
        // the new theme's primary colour.
        observe(this, {&Themes::mode()}, [this] { update(); });
    }

    // Worked out on each call rather than stored, since the result can depend on the current
    // theme.
    quiz_details::Badge badge() const { return quiz_details::badgeFor(m_state, Themes::current().primaryColor); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(badge().background);
        painter.drawRoundedRect(QRectF(rect()), 3, 3);
    }

private:
    QString m_state;
    StyledLabel *m_label;
};

// The attempt's id as a whole number, or none.
std::optional<qint64> attemptId(const std::optional<Json> &id)
{
    if (!id)
        return std::nullopt;
    // Only whole JSON numbers count here; a fraction such as 12.5, a boolean or a null falls
    // through to none.
    if (id->is_number_integer())
        return id->get<qint64>();
    // The string has to be a number in full: "42" gives 42, while "42a" leaves ok false and yields
    // none.
    if (id->is_string()) {
        bool ok = false;
        const qint64 value = QString::fromStdString(id->get<std::string>()).toLongLong(&ok);
        if (ok)
            return value;
    }
    return std::nullopt;
}

QWidget *attemptRowWidget(const MyQuizResultsData &attempt)
{
    const quiz_details::AttemptRow values = quiz_details::attemptRow(attempt);
    auto *row = new TapArea;
    row->setObjectName(u"attemptRow"_s);
    row->setFocusPolicy(Qt::StrongFocus);
    row->setCursor(Qt::PointingHandCursor);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    StyledLabel *date = cell(values.date, true);
    date->setObjectName(u"attemptDate"_s);
    // The stretch factors 2, 1, 1, 1 repeat those of the headings in resultsWidget and must change
    // together with them, or the columns drift apart. Of 500 px to share, the date gets 200 and
    // the other three 100 each.
    line->addWidget(date, 2);
    StyledLabel *mark = cell(values.markText(), false);
    mark->setObjectName(u"attemptMark"_s);
    line->addWidget(mark, 1);
    StyledLabel *percentage = cell(values.percentageText(), false);
    percentage->setObjectName(u"attemptPercentage"_s);
    line->addWidget(percentage, 1);
    auto *badgeCell = new QWidget;
    auto *badgeLayout = new QHBoxLayout(badgeCell);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    // The alignment keeps the coloured box at its own size at the leading edge; without it the box
    // would fill the column.
    badgeLayout->addWidget(new StateBadge(values.state), 0, Qt::AlignLeading | Qt::AlignVCenter);
    line->addWidget(badgeCell, 1);
    // Read once and copied into the slot, so a click does not depend on the attempt still
    // existing. A row without a usable id is shown as usual, but a click on it does nothing.
    const std::optional<qint64> id = attemptId(attempt.id);
    QObject::connect(row, &QAbstractButton::clicked, row, [id] {
        if (id)
            quiz_details::openAttemptResult(*id);
    });
    return row;
}

} // namespace

QWidget *resultsWidget(QuizController *quiz)
{
    const MyQuizResultsModel &results = quiz->myQuizResults();
    auto *page = new QWidget;
    page->setObjectName(u"quizResultsTab"_s);
    quiz_details::followReadingDirection(page);
    auto *column = new QVBoxLayout(page);
    // Only a list that is present and empty gets the message. Absent data takes the path below and
    // shows the headings with no rows.
    if (results.data && results.data->isEmpty()) {
        column->setContentsMargins(20, 20, 20, 20);
        StyledLabel *nothing = CustomText::Texth1(i18n::translated(u"No resutls found"_s));
        nothing->setAlignment(quiz_details::startAlignment());
        nothing->setObjectName(u"noResultsText"_s);
        column->addWidget(nothing);
        column->addStretch();
        return page;
    }
    column->setContentsMargins(15, 0, 15, 0);
    column->setSpacing(0);
    auto *headings = new QHBoxLayout;
    headings->setContentsMargins(0, 10, 0, 0);
    headings->addWidget(heading(i18n::translated(u"Date"_s)), 2);
    headings->addWidget(heading(i18n::translated(u"Mark"_s)), 1);
    headings->addWidget(heading(u"%"_s), 1);
    headings->addWidget(heading(i18n::translated(u"Rating"_s)), 1);
    column->addLayout(headings);
    column->addWidget(divider(15));

    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"attemptsList"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 4, 0, 4);
    rows->setSpacing(0);
    bool first = true;
    // value_or returns a list of its own, which the loop keeps alive until it ends; absent data
    // simply means no turns.
    for (const MyQuizResultsData &attempt : results.data.value_or(QList<MyQuizResultsData>())) {
        // Dividers go between rows, not around them: three attempts get two.
        if (!first)
            rows->addWidget(divider(16));
        first = false;
        rows->addWidget(attemptRowWidget(attempt));
    }
    // The scroll area stretches the list to the height of the viewport, and this takes up the
    // surplus so that a few rows stay together at the top.
    rows->addStretch();
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
    return page;
}

namespace quiz_details {

bool isOpeningResult()
{
    return openingResult;
}

QCoro::Task<> openAttemptResult(qint64 id)
{
    if (openingResult)
        co_return;
    openingResult = true;
    // The guard lives in the coroutine's frame, so the flag is cleared when the coroutine
    // finishes, when the load throws, and when the frame is destroyed early. A flag left set would
    // block further results until the program restarts.
    const auto done = qScopeGuard([] { openingResult = false; });
    // A registered question controller (a quiz page still open) is used as it is.
    co_await obtainController<QuestionController>()->getQuizResultPreview(id);
    // The screen is given no data here, so it is pushed only after the controller has finished
    // loading the attempt.
    dashboard_screens::push(new QuizResultScreen);
}

} // namespace quiz_details
