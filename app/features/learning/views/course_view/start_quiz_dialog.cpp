/*
 * Asks the student whether to start a quiz and runs the start while the dialog is still open.
 * open() hands the dialog to the Navigator, and from then on the buttons decide: Cancel closes it,
 * Start goes to pressStart, which awaits the caller's start action. Success closes the dialog and
 * calls started; a refusal shows a notice and leaves it open. Meanwhile the caller's
 * isStartLoading flag switches the Start button to a spinner.
 */
#include "features/learning/views/course_view/start_quiz_dialog.h"

#include "core/async/while_alive.h"
#include "config/fonts.h"
#include "config/themes.h"
#include "core/i18n/translations.h"
#include "core/notices/notice.h"
#include "ui/kit/connection_checker_widget.h"
#include "ui/kit/custom_text.h"
#include "ui/navigator.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int buttonWidth = 100;

// "Start": white on the theme's button colour, raised, with a focus mark.
class StartButton : public QPushButton {
public:
    explicit StartButton(const QString &text)
        : QPushButton(text)
    {
        setObjectName(u"startQuizButton"_s);
        setCursor(Qt::PointingHandCursor);
        const Theme &theme = Themes::current();
        setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none;"
                                     " border-radius: 4px; padding: 0 8px; }"
                                     "QPushButton:hover { background-color: %2; }"
                                     "QPushButton:focus { border: 2px solid %3; }")
                          .arg(theme.buttonColor.name(QColor::HexArgb),
                               theme.buttonColor.darker(110).name(QColor::HexArgb),
                               theme.textColor.name(QColor::HexArgb)));
        QFont font(app_fonts::avenirNext);
        font.setPixelSize(15);
        font.setWeight(QFont::Medium);
        setFont(font);
        // A push button outside a QDialog reacts to Space but not to Enter unless autoDefault is
        // set.
        setAutoDefault(true);
    }
};

} // namespace

StartQuizDialog::StartQuizDialog(const CourseMain &quizDetails, double heightUnit, Actions actions,
                                 QWidget *parent)
    : QFrame(parent)
    , m_actions(std::move(actions))
{
    setObjectName(u"startQuizDialog"_s);
    const Theme &theme = Themes::current();
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, theme.cardColor);
    setPalette(p);
    setMinimumWidth(320);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(10);
    auto *title = new QLabel(u"Start Quiz"_s);
    title->setObjectName(u"startQuizTitle"_s);
    title->setTextFormat(Qt::PlainText);
    QFont titleFont(app_fonts::roboto);
    titleFont.setPixelSize(16);
    title->setFont(titleFont);
    QPalette tp = title->palette();
    // Black as asked, except where black would vanish into a dark dialog.
    tp.setColor(QPalette::WindowText, theme.isDark() ? theme.textColor : QColor(Qt::black));
    title->setPalette(tp);
    column->addWidget(title);
    StyledLabel *question =
        CustomText::courseStructure(i18n::translated(u"Do you want to start the quiz?"_s));
    question->setObjectName(u"startQuizQuestion"_s);
    column->addWidget(question);
    StyledLabel *time = CustomText::courseStructure(timeLine(quizDetails));
    time->setObjectName(u"startQuizTime"_s);
    column->addWidget(time);

    // Five height units but at least 32 pixels: a unit of 8 gives 40, a unit of 6 gives 30 and so
    // 32.
    const int buttonHeight = qMax(32, int(5 * heightUnit));
    auto *row = new QHBoxLayout;
    row->addStretch();
    auto *cancel = new QPushButton(i18n::translated(u"Cancel"_s));
    cancel->setObjectName(u"cancelQuizButton"_s);
    cancel->setFlat(true);
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setFont(theme.titleMedium.font());
    cancel->setFixedSize(buttonWidth, buttonHeight);
    connect(cancel, &QPushButton::clicked, this, [this] { close(); });
    m_cancel = cancel;
    row->addWidget(cancel);
    row->addStretch();

    // Page 0 holds the button and page 1 the spinner; the handler below and isShowingSpinner rely
    // on that order. The fixed size keeps the row still when the pages change.
    m_startSlot = new QStackedWidget;
    m_startSlot->setFixedSize(buttonWidth, buttonHeight);
    auto *start = new StartButton(i18n::translated(u"Start"_s));
    connect(start, &QPushButton::clicked, this, [this] { pressStart(); });
    m_start = start;
    m_startSlot->addWidget(start);
    auto *spinnerPage = new QWidget;
    auto *centre = new QVBoxLayout(spinnerPage);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(new ProgressSpinner(20), 0, Qt::AlignCenter);
    m_startSlot->addWidget(spinnerPage);
    row->addWidget(m_startSlot);
    row->addStretch();
    column->addLayout(row);

    // The flag is optional. Without it the button page stays in front and pressStart has no
    // running start to check for. The flag belongs to the caller and is watched through a plain
    // pointer.
    if (m_actions.isStartLoading) {
        Rx<bool> *loading = m_actions.isStartLoading;
        const auto follow = [this, loading] { m_startSlot->setCurrentIndex((*loading)() ? 1 : 0); };
        observe(this, {loading}, follow);
        follow();
    }
    // Shown, the dialog gives "Start" the focus, so that Enter starts the quiz.
    setFocusProxy(start);
}

// A time of 10 with type 0 reads, untranslated, "Quiz Time: 10 minute(s) per question"; with
// another type it ends in "minute(s)". If the quiz or its time is missing, the number is left
// blank and the rest of the line remains.
QString StartQuizDialog::timeLine(const CourseMain &quizDetails)
{
    const Quiz *quiz = quizDetails.quiz.get();
    const QString time = quiz && quiz->questionTime ? QString::number(*quiz->questionTime) : QString();
    const bool perQuestion = quiz && quiz->questionTimeType == 0;
    return i18n::translated(u"Quiz Time"_s) + u": "_s + time + u' ' +
           i18n::translated(perQuestion ? u"minute(s) per question"_s : u"minute(s)"_s);
}

bool StartQuizDialog::isShowingSpinner() const
{
    return m_startSlot->currentIndex() == 1;
}

void StartQuizDialog::close()
{
    if (Navigator *navigator = Navigator::instance())
        navigator->closeModal(this);
}

QCoro::Task<> StartQuizDialog::pressStart()
{
    // A second press while a start is running is dropped, as is any press when no start action was
    // given.
    if (!m_actions.start || (m_actions.isStartLoading && (*m_actions.isStartLoading)()))
        co_return;
    // Copied before the wait and before close(), since m_actions belongs to the dialog and may go
    // with it. After close() the code uses this local copy and no member.
    const std::function<void()> started = m_actions.started;
    const bool accepted = co_await async::whileAlive(this, m_actions.start());
    if (accepted) {
        close();
        if (started)
            started();
        co_return;
    }
    // The dialog stays, so the student can try again or cancel.
    Notice notice;
    notice.title = i18n::translated(u"Error"_s);
    notice.message = i18n::translated(u"Error Starting Quiz"_s);
    notice.position = Notice::Position::Bottom;
    notice.background = QColor::fromRgba(0xfff44336);
    notice.textColor = Qt::black;
    notices::show(notice);
}

// Returns null when there is no Navigator to show the dialog. That is checked before the dialog is
// created, so none is left without an owner.
StartQuizDialog *StartQuizDialog::open(const CourseMain &quizDetails, double heightUnit, Actions actions)
{
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return nullptr;
    auto *dialog = new StartQuizDialog(quizDetails, heightUnit, std::move(actions));
    navigator->showDialog(dialog);
    return dialog;
}
