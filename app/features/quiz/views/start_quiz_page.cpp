/*
 * Runs one quiz attempt on screen, from a short placeholder through the questions to the
 * submission and its summary. QuestionController holds the state of the attempt; the page observes
 * it and render() picks the body page to show. LeaveWatcher merges application and window events
 * into paused and resumed, which didChangeAppLifecycleState counts, warning the student or
 * submitting once the quiz's limit is reached. Back requests go through a dialog, which can also
 * start the submission. Dialogs and pages can go away while a callback is pending, so the
 * callbacks hold them through QPointer.
 */
#include "features/quiz/views/start_quiz_page.h"

#include "core/async/while_alive.h"
#include "config/themes.h"
#include "core/i18n/translations.h"
#include "core/notices/custom_snack_bar.h"
#include "core/obtain_controller.h"
#include "core/time/clock.h"
#include "features/quiz/controllers/question_controller.h"
#include "features/quiz/views/my_quiz_result_summary.h"
#include "features/quiz/views/question_card.h"
#include "features/quiz/views/quiz_page_widgets.h"
#include "ui/kit/connection_checker_widget.h"
#include "ui/kit/custom_alert_dialog.h"
#include "ui/kit/icon_pixmaps.h"
#include "ui/network_image.h"
#include "ui/kit/reading_direction.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>
#include <QtDebug>

using namespace Qt::StringLiterals;

namespace {

const QColor quizBlue = QColor::fromRgba(0xFF18294D);
// Applies when the quiz sets no limit of its own: the first four returns bring a warning, the
// fifth also submits.
constexpr qint64 defaultLeaveLimit = 5;

// The values are indexes into m_body, so their order must match the order in which the constructor
// adds the pages.
enum BodyPage { Placeholder, Processing, Questions, Unprepared };

QLabel *textLabel(const QString &text, const QString &name, QColor color, int pixelSize, int weight)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    // Titles come from the course data; as plain text, markup in them shows as typed instead of
    // being rendered.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = Themes::current().titleMedium.font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    return label;
}

void fill(QWidget *widget, QColor color)
{
    // A plain child widget does not paint its palette's Window colour unless it fills its
    // background.
    widget->setAutoFillBackground(true);
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, color);
    widget->setPalette(p);
}

} // namespace

// ---- LeaveWatcher ----

LeaveWatcher::LeaveWatcher(QWidget *page)
    : QObject(page)
    , m_page(page)
{
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &LeaveWatcher::applicationStateChanged);
    page->installEventFilter(this);
    // StartQuizPage creates the watcher in its constructor, when the page may not be in a window
    // yet. This call then finds nothing to watch, and the filter on the page tries again when it
    // is shown or gets a new parent.
    watchWindow();
}

void LeaveWatcher::watchWindow()
{
    QWidget *window = m_page->window();
    // A page without a parent is its own window. Watching it as such would count its own hiding as
    // the student leaving.
    if (window == m_window || window == m_page)
        return;
    // After a move to another window the old one must no longer report, or minimising it would
    // count as a leave. The pointer is null if that window has been destroyed.
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    m_window->installEventFilter(this);
}

bool LeaveWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)) {
        watchWindow();
    } else if (watched == m_window) {
        // Only the state is read here and the event goes on to the window, since the filter
        // returns false at the end.
        switch (event->type()) {
        case QEvent::WindowStateChange:
            windowStateChanged(m_window->windowState());
            break;
        case QEvent::Hide:
            windowVisibilityChanged(false);
            break;
        case QEvent::Show:
            windowVisibilityChanged(true);
            break;
        default:
            break;
        }
    }
    return false;
}

void LeaveWatcher::applicationStateChanged(Qt::ApplicationState state)
{
    // Inactive, hidden and suspended all count as away; only the active state counts as present.
    m_applicationActive = state == Qt::ApplicationActive;
    evaluate();
}

void LeaveWatcher::windowStateChanged(Qt::WindowStates states)
{
    m_minimised = states.testFlag(Qt::WindowMinimized);
    evaluate();
}

void LeaveWatcher::windowVisibilityChanged(bool visible)
{
    m_hidden = !visible;
    evaluate();
}

void LeaveWatcher::evaluate()
{
    // One sign is enough to be away, but all three must clear to be back. Minimising the window
    // may also deactivate the application: the first event emits paused, the second finds away
    // unchanged and emits nothing. Likewise, restoring the window emits resumed only once the
    // application is active too.
    const bool away = !m_applicationActive || m_minimised || m_hidden;
    if (away == m_away)
        return;
    m_away = away;
    emit lifecycleStateChanged(away ? AppLifecycleState::paused : AppLifecycleState::resumed);
}

// ---- StartQuizPage ----

StartQuizPage::StartQuizPage(CourseMain details, QWidget *parent)
    : QWidget(parent)
    , courseMain(std::move(details))
    , m_controller(obtainController<QuestionController>(Locator::Scope::page(this)))
{
    setObjectName(u"startQuizPage"_s);
    fill(this, quizBlue);
    setLayoutDirection(i18n::mirrored() ? Qt::RightToLeft : Qt::LeftToRight);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The top bar: the logo, and below it the back arrow and the quiz title.
    auto *bar = new QWidget;
    bar->setObjectName(u"quizTopBar"_s);
    bar->setFixedHeight(100);
    fill(bar, quizBlue);
    auto *barColumn = new QVBoxLayout(bar);
    barColumn->setContentsMargins(12, 10, 12, 6);
    barColumn->setSpacing(6);
    auto *logo = new QLabel;
    logo->setFixedSize(80, 30);
    logo->setPixmap(QPixmap(assetPath(u"images/logo.png"_s)).scaled(80, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    barColumn->addWidget(logo, 0, Qt::AlignLeading);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto *back = new QToolButton;
    back->setObjectName(u"quizBackButton"_s);
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    // The arrow points where the reading direction goes back.
    back->setIcon(icon_pixmaps::glyph(backArrowGlyph(), 20, Qt::white));
    back->setIconSize({20, 20});
    back->setToolTip(i18n::translated(u"Back"_s));
    back->setStyleSheet(u"QToolButton { border: none; border-radius: 6px; padding: 4px; }"
                        "QToolButton:hover, QToolButton:focus { background: rgba(255,255,255,0.15); }"_s);
    // This reaches the dialog directly, while backRequested reaches it by way of m_prepared; both
    // end up with the same choice.
    connect(back, &QToolButton::clicked, this, &StartQuizPage::_showQuizEndDialog);
    titleRow->addWidget(back);
    const QString title = courseMain.quiz && courseMain.quiz->title ? *courseMain.quiz->title : QString();
    auto *titleLabel = textLabel(title, u"quizTitle"_s, Qt::white, 18, 600);
    // The bar has a fixed height, so the title keeps to one line.
    titleLabel->setWordWrap(false);
    // A title in another script keeps to the start of the line of the UI's direction.
    titleLabel->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute |
                             (i18n::mirrored() ? Qt::AlignRight : Qt::AlignLeft));
    titleRow->addWidget(titleLabel, 1);
    barColumn->addLayout(titleRow);
    layout->addWidget(bar);

    auto *bodyHost = new QWidget;
    m_body = new QStackedLayout(bodyHost);
    layout->addWidget(bodyHost, 1);

    // The first page added to a stacked layout becomes the current one, at index 0, which is
    // Placeholder.
    m_body->addWidget(textLabel(u"data-------->"_s, u"quizPlaceholder"_s, Qt::white, 14, 400));

    auto *processing = new QWidget;
    processing->setObjectName(u"quizProcessing"_s);
    auto *processingColumn = new QVBoxLayout(processing);
    processingColumn->addStretch();
    processingColumn->addWidget(new ProgressSpinner(36, Qt::white), 0, Qt::AlignCenter);
    auto *processingText = textLabel(i18n::translated(u"Quiz Result Processing. Please wait"_s),
                                     u"quizProcessingText"_s, Qt::white, 15, 500);
    processingText->setAlignment(Qt::AlignCenter);
    processingColumn->addWidget(processingText);
    processingColumn->addStretch();
    m_body->addWidget(processing);

    auto *questionsPage = new QWidget;
    auto *questionsColumn = new QVBoxLayout(questionsPage);
    questionsColumn->setContentsMargins(16, 8, 16, 16);
    questionsColumn->setSpacing(8);
    auto *header = new QHBoxLayout;
    m_counter = textLabel(QString(), u"questionCounter"_s, Qt::white, 18, 600);
    m_counter->setWordWrap(false);
    header->addWidget(m_counter, 0, Qt::AlignBottom);
    header->addStretch();
    header->addWidget(new TimerWidget);
    questionsColumn->addLayout(header);
    questionsColumn->addWidget(new QuestionSelectorWidget);
    m_pager = new QStackedWidget;
    m_pager->setObjectName(u"questionPager"_s);
    questionsColumn->addWidget(m_pager, 1);
    m_body->addWidget(questionsPage);

    auto *unprepared = textLabel(i18n::translated(u"This quiz has no questions"_s), u"quizUnprepared"_s,
                                 Qt::white, 16, 500);
    unprepared->setAlignment(Qt::AlignCenter);
    m_body->addWidget(unprepared);

    // initState: the countdown starts while the placeholder shows.
    m_prepared = m_controller->startController(courseMain.quiz);
    // Cards are added in question order, so a card's index in the pager equals the page number the
    // controller reports.
    if (m_prepared) {
        for (int i = 0; i < m_controller->questions.size(); ++i)
            m_pager->addWidget(new QuestionCard(m_controller->questions.at(i), i));
        connect(m_controller->pageController, &PageController::pageChanged, this, [this](int page) {
            // Read before the page changes, because hiding the old card moves the focus away from
            // it. With the focus in an option it follows to the new question; on the back button,
            // outside the pager, it stays there.
            const QWidget *focused = QApplication::focusWidget();
            const bool focusHere = !focused || m_pager->isAncestorOf(focused);
            m_pager->setCurrentIndex(page);
            // The keyboard follows the question shown: its first option or its answer field.
            if (focusHere && m_pager->currentWidget()) {
                const QList<QWidget *> children = m_pager->currentWidget()->findChildren<QWidget *>();
                // The first match wins, so with several options the first one found takes the
                // focus.
                for (QWidget *child : children) {
                    const QString name = child->objectName();
                    if (name == u"optionRow"_s || name == u"shortAnswerField"_s || name == u"longAnswerField"_s) {
                        child->setFocus(Qt::OtherFocusReason);
                        break;
                    }
                }
            }
        });
        // The connection reports later changes only, so the page the controller is already on is
        // set by hand.
        m_pager->setCurrentIndex(m_controller->pageController->page());
    } else {
        CustomSnackBar().snackBarError(i18n::translated(u"This quiz has no questions"_s));
    }
    m_leaveWatcher = new LeaveWatcher(this);
    // The lambda discards the task the coroutine returns, so nothing here waits for a submission
    // it starts.
    connect(m_leaveWatcher, &LeaveWatcher::lifecycleStateChanged, this,
            [this](AppLifecycleState state) { didChangeAppLifecycleState(state); });
    connect(m_controller, &QuestionController::summaryRequested, this, &StartQuizPage::openSummary);
    // A change in any of these three can alter the counter or the page to show, so each leads to a
    // full render.
    observe(this, {&m_controller->isResultProcessing, &m_controller->questionNumber, &m_controller->questions},
            [this] { render(); });
    // The timer starts first, then render shows the state of this moment: the placeholder, or at
    // once the text for a quiz without questions.
    loadin();
    render();
}

StartQuizPage::~StartQuizPage()
{
    // The attempt ends with its page.
    Locator &locator = Locator::instance();
    // The controller is removed only while the locator still holds this page's own. If another
    // attempt has registered a different one by then, that one stays.
    if (m_controller && locator.isRegistered<QuestionController>() && locator.find<QuestionController>() == m_controller)
        locator.remove<QuestionController>();
    qInfo("dispose QuestionController");
}

StartQuizPage *StartQuizPage::open(const CourseMain &details)
{
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return nullptr;
    auto *page = new StartQuizPage(details);
    navigator->push(page);
    return page;
}

void StartQuizPage::loadin()
{
    // The timer is bound to this page. It does not choose the questions itself but lets render
    // decide, so a submission already running shows its spinner instead.
    timing::singleShot(placeholderTime, this, [this] {
        m_isLoading = false;
        render();
    });
}

void StartQuizPage::render()
{
    if (!m_controller)
        return;
    // The order sets the priority: a quiz that could not be prepared outranks the placeholder, and
    // the placeholder outranks a running submission until loadin's timer has cleared m_isLoading.
    if (!m_prepared)
        m_body->setCurrentIndex(Unprepared);
    else if (m_isLoading)
        m_body->setCurrentIndex(Placeholder);
    else if (m_controller->isResultProcessing())
        m_body->setCurrentIndex(Processing);
    else
        m_body->setCurrentIndex(Questions);
    // For the third of ten questions the English text is "Question 3/10".
    m_counter->setText(i18n::translated(u"Question"_s) + u' ' + QString::number(m_controller->questionNumber()) +
                       u'/' + QString::number(m_controller->questions.size()));
}

void StartQuizPage::backRequested()
{
    // A quiz without questions has nothing to submit.
    if (!m_prepared) {
        if (Navigator *navigator = Navigator::instance())
            navigator->pop();
        return;
    }
    _showQuizEndDialog();
}

void StartQuizPage::_showQuizEndDialog()
{
    Navigator *navigator = Navigator::instance();
    if (!navigator || !m_controller)
        return;
    // The two methods call each other without looping: this one passes on only an unprepared quiz,
    // which backRequested pops, and backRequested returns here only for a prepared one.
    if (!m_prepared)
        return backRequested();
    QPointer<StartQuizPage> self(this);
    // The close function is needed before the dialog exists, so it shares a holder that is filled
    // just before the dialog is shown. The QPointer inside turns null when the dialog is deleted,
    // which makes a late close do nothing.
    auto dialog = std::make_shared<QPointer<QWidget>>();
    const auto close = [navigator, dialog] {
        if (*dialog)
            navigator->closeModal(*dialog);
    };
    const QString title = i18n::translated(u"Do you want to leave the Quiz?"_s);

    QWidget *content = nullptr;
    std::function<void()> onYes, onNo;
    // After a refused submission the content brings its own two buttons and onYes and onNo stay
    // empty. Otherwise there is no content and the callbacks carry the choice.
    if (m_controller->finalSubmitFailed()) {
        // The answers already sent stay on the server; the student may try again or leave.
        content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 4, 0, 0);
        auto *text = textLabel(i18n::translated(u"Your answers could not be submitted"_s), u"leaveQuizProblem"_s,
                               QColor(0xd3, 0x2f, 0x2f), 14, 400);
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
        auto *row = new QHBoxLayout;
        auto *retry = new QPushButton(i18n::translated(u"Try again"_s));
        retry->setObjectName(u"leaveQuizRetry"_s);
        retry->setProperty("raised", true);
        auto *leave = new QPushButton(i18n::translated(u"Leave"_s));
        leave->setObjectName(u"leaveQuizLeave"_s);
        for (QPushButton *button : {retry, leave}) {
            button->setAutoDefault(true);
            button->setCursor(Qt::PointingHandCursor);
            button->setMinimumHeight(36);
            row->addWidget(button);
        }
        column->addLayout(row);
        // Bound to the content, so the connection ends with the dialog. The page is checked
        // separately because it may be gone by the time of the click.
        connect(retry, &QPushButton::clicked, content, [close, self] {
            close();
            if (self && self->m_controller)
                self->m_controller->finalSubmit();
        });
        connect(leave, &QPushButton::clicked, content, [close, self, navigator] {
            close();
            // Pops only while this page is on top, so that a page pushed over it in the meantime
            // is not removed in its place.
            if (self && navigator->rootStack()->top() == self)
                navigator->pop();
        });
    } else {
        // The dialog closes before the submission starts. What follows reaches the page through
        // the observed values and summaryRequested; if the submission fails, the next back request
        // opens the other form of the dialog.
        onYes = [close, self] {
            close();
            if (self && self->m_controller)
                self->m_controller->finalSubmit();
        };
        onNo = close;
    }
    // Black, as the light dialog has it; the dark dialog is dark grey, where black cannot be read.
    const QColor titleColor = Themes::current().isDark() ? QColor(Qt::white) : QColor(Qt::black);
    auto *alert = new CustomAlertDialog(title, onYes, onNo, content, titleColor);
    alert->setObjectName(u"leaveQuizDialog"_s);
    if (alert->yesButton())
        alert->yesButton()->setObjectName(u"leaveQuizYes"_s);
    if (alert->noButton())
        alert->noButton()->setObjectName(u"leaveQuizNo"_s);
    *dialog = alert;
    navigator->showDialog(alert);
    // The keyboard starts on the answer that submits nothing.
    if (alert->noButton())
        alert->noButton()->setFocus();
}

// A leave spans two calls: paused raises the count, and the next resumed shows the warning, after
// a submission if the limit is reached. An unprepared quiz counts nothing.
QCoro::Task<> StartQuizPage::didChangeAppLifecycleState(AppLifecycleState state)
{
    if (!m_controller || !m_prepared)
        co_return;
    // These two states change nothing. A hidden state would get as far as the log and return
    // there, being neither paused nor resumed.
    if (state == AppLifecycleState::inactive || state == AppLifecycleState::detached)
        co_return;
    if (state == AppLifecycleState::paused) {
        // Once the attempt is being submitted, leaving changes nothing.
        if (m_controller->isFinishing() || m_controller->isFinished())
            co_return;
        ++m_pauseCount;
        // Pairs the return with a counted leave. Coming back from a leave made during or after the
        // submission finds this false and brings no warning.
        m_leaveCounted = true;
    }
    qInfo("%d", m_pauseCount);
    // The state must be tested first: exchange then runs only on resumed. The other way round, a
    // paused call would clear the flag it has just set.
    if (state != AppLifecycleState::resumed || !std::exchange(m_leaveCounted, false))
        co_return;
    const qint64 limit = m_controller->quiz().losingFocusAcceptanceNumber.value_or(defaultLeaveLimit);
    // With a limit of 3, the third return submits. The test is "at least", so if that submission
    // does not finish the attempt, the fourth leave is counted and its return tries again.
    if (m_pauseCount >= limit) {
        // Awaited so that showWarning sees whether the attempt really finished. The wait is tied
        // to this page, whose members are used afterwards.
        co_await async::whileAlive(this, m_controller->finalSubmit());
    }
    showWarning();
}

void StartQuizPage::showWarning()
{
    Navigator *navigator = Navigator::instance();
    if (!navigator || !m_controller)
        return;
    const qint64 limit = m_controller->quiz().losingFocusAcceptanceNumber.value_or(defaultLeaveLimit);
    QString text = i18n::translated(u"You have been out of Quiz"_s) + u' ' + QString::number(m_pauseCount) + u' ' +
                   i18n::translated(u"times"_s) + u' ';
    // Only an attempt that was really submitted is reported as such.
    if (m_pauseCount >= limit && m_controller->isFinished())
        text += u", "_s + i18n::translated(u"Your answer has been submitted"_s) + u'.';
    // The dialog gets no callbacks for yes or no; the timer below closes it.
    auto *content = textLabel(text, u"quizWarningText"_s, Qt::red, 14, 400);
    content->setAlignment(Qt::AlignCenter);
    auto *alert = new CustomAlertDialog(i18n::translated(u"Warning"_s), {}, {}, content, Qt::red);
    alert->setObjectName(u"quizWarningDialog"_s);
    QPointer<QWidget> shown(alert);
    navigator->showDialog(alert);
    // Bound to the navigator and not to this page, so the warning still closes if the page goes
    // first. The pointer is null if the dialog has already been deleted.
    timing::singleShot(warningTime, navigator, [navigator, shown] {
        if (shown)
            navigator->closeModal(shown);
    });
}

void StartQuizPage::openSummary()
{
    Navigator *navigator = Navigator::instance();
    // A repeated request pushes no second summary while the first exists; the pointer turns null
    // when that one is deleted.
    if (!navigator || m_summary)
        return;
    auto *summary = new MyQuizResultSummary;
    m_summary = summary;
    // This page is not popped here, so the controller stays registered until the page's destructor
    // removes it.
    navigator->push(summary);
}
