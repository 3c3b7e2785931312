/*
 * Builds the instruction page of a quiz and the dialog that confirms a start. The page reads the
 * controller's quiz details while it is built and offers a start button if those details allow an
 * attempt; a click hands the same controller to the dialog. The dialog follows the controller's
 * isStartLoading value, swapping its button for a spinner and back. Its coroutine awaits the
 * start, then either shows a notice or closes the dialog and opens the quiz page. Page and dialog
 * keep the controller as a plain pointer, so it has to outlive both.
 */
#include "features/learning/views/dashboard_tab/quiz_details/quiz_details_widget.h"

#include "core/async/while_alive.h"
#include "config/fonts.h"
#include "config/themes.h"
#include "core/i18n/translations.h"
#include "core/notices/notice.h"
#include "ui/kit/tap_area.h"
#include "ui/kit/themed_text.h"
#include "features/catalogue/views/details_page.h"
#include "features/learning/views/dashboard_tab/quiz_details/quiz_details_texts.h"
#include "features/quiz/controllers/quiz_controller.h"
#include "features/quiz/views/start_quiz_page.h"
#include "ui/html_view.h"
#include "ui/kit/connection_checker_widget.h"
#include "ui/kit/custom_text.h"
#include "ui/navigator.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

StyledLabel *titleMedium(const QString &text)
{
    StyledLabel *label = themedText(text, [](const Theme &theme) { return roleStyle(theme, theme.titleMedium); });
    label->setAlignment(quiz_details::startAlignment());
    return label;
}

StyledLabel *titleSmall(const QString &text)
{
    StyledLabel *label = themedText(text, [](const Theme &theme) { return roleStyle(theme, theme.titleSmall); });
    label->setAlignment(quiz_details::startAlignment());
    return label;
}

StyledLabel *structure(const QString &text)
{
    StyledLabel *label = CustomText::courseStructure(text);
    label->setAlignment(quiz_details::startAlignment());
    return label;
}

// startStyle picks the font: false follows the theme's titleSmall role, true is a fixed 15 px
// medium font that ignores the theme's roles. The text is white either way, in light and dark mode
// alike.
StyledLabel *whiteLabel(const QString &text, bool startStyle)
{
    return themedText(text, [startStyle](const Theme &theme) {
        if (!startStyle)
            return roleStyle(theme, theme.titleSmall, QColor(Qt::white));
        QFont font(app_fonts::avenirNext);
        font.setPixelSize(15);
        font.setWeight(QFont::Medium);
        return TextStyle{font, QColor(Qt::white)};
    });
}

// The layout reparents the label to the button, which then owns it, so each button needs a label
// of its own.
RaisedButton *raisedButton(const QString &objectName, StyledLabel *label)
{
    auto *button = new RaisedButton([](const Theme &theme) { return theme.buttonColor; }, 4, 2);
    button->setObjectName(objectName);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(16, 8, 16, 8);
    row->addWidget(label, 0, Qt::AlignCenter);
    return button;
}

} // namespace

QWidget *quizDetailsWidget(QuizController *quiz, double heightUnit, double widthUnit)
{
    const CourseMain &details = quiz->quizDetails();
    // Null when the details hold no quiz. The instruction then falls back to an empty text, and
    // quizTimeText receives the null pointer as it is.
    const Quiz *settings = details.quiz.get();

    auto *list = new QWidget;
    list->setObjectName(u"quizInstructionTab"_s);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(20, 10, 20, 10);
    column->setSpacing(0);
    column->addWidget(titleMedium(i18n::translated(u"Instruction"_s)));
    column->addSpacing(10);
    auto *instruction = new HtmlView;
    instruction->setObjectName(u"quizInstruction"_s);
    instruction->setFitContent(true);
    instruction->setHtml(settings ? settings->instruction.value_or(QString()) : QString());
    // widthUnit is a hundredth of the window's width, so the cap is the full width at build time:
    // with a 1280 px window the unit is 12.8 and the cap 1280 px.
    instruction->setMaximumWidth(qRound(100 * widthUnit));
    column->addWidget(instruction);
    column->addWidget(titleMedium(i18n::translated(u"Quiz Time"_s)));
    StyledLabel *time = titleSmall(quiz_details::quizTimeText(settings));
    time->setObjectName(u"quizTimeText"_s);
    column->addWidget(time);
    column->addStretch();

    auto *area = new FloatingButtonArea(list, 10);
    area->setObjectName(u"quizInstructionArea"_s);
    quiz_details::followReadingDirection(area);
    if (quiz_details::canStartQuiz(details)) {
        RaisedButton *start = raisedButton(u"startQuizButton"_s, whiteLabel(i18n::translated(u"Start Quiz"_s), false));
        // The slot captures the controller and the number by value, not the details reference, and
        // the connection ends together with the area.
        QObject::connect(start, &QAbstractButton::clicked, area,
                         [quiz, heightUnit] { QuizStartDialog::open(quiz, heightUnit); });
        area->setButton(start);
    }
    return area;
}

// ---- QuizStartDialog --------------------------------------------------------------------------

QuizStartDialog::QuizStartDialog(QuizController *quiz, double heightUnit, QWidget *parent)
    : QFrame(parent)
    , m_quiz(quiz)
    , m_startSlot(new QWidget)
    , m_heightUnit(heightUnit)
{
    setObjectName(u"quizStartDialog"_s);
    setAutoFillBackground(true);
    quiz_details::followReadingDirection(this);
    // The colour is written into the style sheet as text, so a change of theme needs a new sheet.
    // The selector names this one frame, which keeps the background and the rounded corners off
    // child widgets that are frames too, and HexArgb keeps the colour's alpha.
    const auto paint = [this] {
        setStyleSheet(u"QFrame#quizStartDialog { background-color: %1; border-radius: 8px; }"_s.arg(
            Themes::current().cardColor.name(QColor::HexArgb)));
    };
    observe(this, {&Themes::mode()}, paint);
    paint();
    setMinimumWidth(320);

    const Quiz *settings = quiz->quizDetails().quiz.get();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    StyledLabel *title = titleMedium(i18n::translated(u"Start Quiz"_s));
    title->setObjectName(u"quizStartTitle"_s);
    column->addWidget(title);
    column->addWidget(structure(i18n::translated(u"Do you want to start the quiz?"_s)));
    StyledLabel *time = structure(i18n::translated(u"Quiz Time"_s) + u": "_s + quiz_details::quizTimeText(settings));
    time->setObjectName(u"quizStartTime"_s);
    column->addWidget(time);

    auto *row = new QHBoxLayout;
    auto *cancel = new TapArea;
    cancel->setObjectName(u"quizStartCancel"_s);
    cancel->setFocusPolicy(Qt::StrongFocus);
    cancel->setCursor(Qt::PointingHandCursor);
    // Five hundredths of the window's height, but at least 36 px: a height of 1000 px gives 50,
    // while 600 px would give 30 and is raised to 36.
    cancel->setFixedSize(100, qMax(36, qRound(5 * heightUnit)));
    auto *cancelRow = new QHBoxLayout(cancel);
    // The style's margins would leave the text less than its line in a 36 px button.
    cancelRow->setContentsMargins(0, 0, 0, 0);
    StyledLabel *cancelText = titleMedium(i18n::translated(u"Cancel"_s));
    cancelText->setAlignment(Qt::AlignCenter);
    cancelRow->addWidget(cancelText, 0, Qt::AlignCenter);
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::instance())
            navigator->closeModal(this);
    });
    row->addStretch();
    row->addWidget(cancel);
    row->addStretch();
    // The same minimum as Cancel, so the slot does not shrink below it when the smaller spinner
    // takes the button's place.
    m_startSlot->setMinimumSize(100, qMax(36, qRound(5 * heightUnit)));
    // Constructing the layout with the slot as parent installs it there. showStartButton fetches
    // it back with an unchecked cast, so it must exist before the first call below.
    new QStackedLayout(m_startSlot);
    row->addWidget(m_startSlot);
    row->addStretch();
    column->addLayout(row);

    observe(this, {&m_quiz->isStartLoading}, [this] { showStartButton(); });
    showStartButton();
}

// Returns null without creating a dialog when there is no navigator to show it.
QuizStartDialog *QuizStartDialog::open(QuizController *quiz, double heightUnit)
{
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return nullptr;
    auto *dialog = new QuizStartDialog(quiz, heightUnit);
    navigator->showDialog(dialog);
    return dialog;
}

// Empties the slot and fills it again with either the spinner or a new button, according to
// isStartLoading. It runs once from the constructor and again when that value changes.
void QuizStartDialog::showStartButton()
{
    auto *slot = static_cast<QStackedLayout *>(m_startSlot->layout());
    while (QLayoutItem *item = slot->takeAt(0)) {
        // Deleted later because a click on this very button can start the loading that leads here,
        // while the button is still emitting its signal. The layout item itself belongs to the
        // caller after takeAt.
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    if (m_quiz->isStartLoading()) {
        // The stacked layout gives its widget the whole slot, so a plain wrapper takes that space
        // and centres the spinner in it.
        auto *spinner = new QWidget;
        auto *centre = new QVBoxLayout(spinner);
        centre->addWidget(new ProgressSpinner(24), 0, Qt::AlignCenter);
        slot->addWidget(spinner);
        return;
    }
    RaisedButton *start = raisedButton(u"quizStartButton"_s, whiteLabel(i18n::translated(u"Start"_s), true));
    connect(start, &QAbstractButton::clicked, this, [this] { this->start(); });
    slot->addWidget(start);
    // "Start" holds the focus when the dialog shows, and again after a refused start, so that
    // Enter starts the quiz.
    setFocusProxy(start);
    // Focus moves to the new button only if nothing holds it, or if it sits on the parent or
    // inside the dialog; a rebuild does not pull it away from elsewhere. During construction the
    // dialog is not visible yet, and the focus proxy does the work instead.
    const QWidget *focused = QApplication::focusWidget();
    if (isVisible() && (!focused || focused == parentWidget() || isAncestorOf(focused)))
        start->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> QuizStartDialog::start()
{
    // m_starting covers this dialog's own running start, isStartLoading one that was begun
    // elsewhere through the same controller.
    if (m_starting || m_quiz->isStartLoading())
        co_return;
    m_starting = true;
    // A copy in the coroutine's frame, so that opening the quiz page at the end reads no member of
    // a dialog that has just been closed.
    QuizController *quiz = m_quiz;
    const bool started = co_await async::whileAlive(this, quiz->startQuiz());
    // Reset before the result is examined: after a refusal the dialog stays open, and a flag left
    // set would make it ignore the next press.
    m_starting = false;
    if (!started) {
        Notice notice;
        notice.title = i18n::translated(u"Error"_s);
        notice.message = i18n::translated(u"Error Starting Quiz"_s);
        notice.position = Notice::Position::Bottom;
        notice.background = Qt::red;
        notice.textColor = Qt::black;
        notices::show(notice);
        co_return;
    }
    // The dialog closes first, so that the end of the attempt leads back to the details.
    if (Navigator *navigator = Navigator::instance())
        navigator->closeModal(this);
    StartQuizPage::open(quiz->quizDetails());
}
