#include "features/quiz/views/question_card.h"

#include "core/async/while_alive.h"
#include "config/fonts.h"
#include "config/themes.h"
#include "core/i18n/translations.h"
#include "core/notices/notice.h"
#include "core/obtain_controller.h"
#include "features/quiz/controllers/question_controller.h"
#include "features/quiz/controllers/quiz_controller.h"
#include "features/quiz/views/quiz_result_widgets.h"
#include "ui/html_view.h"
#include "ui/kit/connection_checker_widget.h"
#include "ui/kit/icon_pixmaps.h"
#include "ui/kit/styled_label.h"
#include "ui/network_image.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QtDebug>

using namespace Qt::StringLiterals;

namespace {

constexpr QChar circleCheckGlyph(0xf058);
constexpr QChar circleXmarkGlyph(0xf057);
const QColor verdictGreen = QColor::fromRgb(0x4caf50);
const QColor verdictRed = QColor::fromRgb(0xf44336);
const QColor cardText = Qt::black;

void showBottomNotice(const QString &message, QColor background)
{
    Notice notice;
    notice.title = i18n::translated(u"Error"_s);
    notice.message = message;
    notice.position = Notice::Position::Bottom;
    notice.background = background;
    notice.textColor = Qt::black;
    notices::show(notice);
}

QFont buttonFont()
{
    QFont font = Themes::current().labelLarge.font();
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    return font;
}

HtmlView *questionView(const QString &html)
{
    auto *view = new HtmlView;
    view->setObjectName(u"questionText"_s);
    view->setFitContent(true);
    view->setFrameShape(QFrame::NoFrame);
    // The text is shown whole and has nothing to act on: no Tab stop, though a click still selects.
    view->setFocusPolicy(Qt::ClickFocus);
    QPalette p = view->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, cardText);
    view->setPalette(p);
    quiz_result_widgets::alignToReading(view);
    view->setHtml(html);
    return view;
}

// The tick box of an option: the primary colour with a white tick when ticked.
class TickBox : public QWidget {
public:
    explicit TickBox(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(22, 22);
    }
    void setChecked(bool checked)
    {
        m_checked = checked;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        const QColor primary = Themes::current().primaryColor;
        if (m_checked) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(primary);
            painter.drawRoundedRect(box, 3, 3);
            painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath tick;
            tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
            tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
            tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(tick);
        } else {
            painter.setPen(QPen(QColor(0x75, 0x75, 0x75), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box, 3, 3);
        }
    }

private:
    bool m_checked = false;
};

// One option row: reacts to the mouse, to Space and Enter, and shows hover and focus.
class OptionRow : public QFrame {
public:
    OptionRow(const QString &title, std::function<void()> onTap, QWidget *parent = nullptr)
        : QFrame(parent)
        , m_onTap(std::move(onTap))
    {
        setObjectName(u"optionRow"_s);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(8, 6, 8, 6);
        row->setSpacing(10);
        box = new TickBox;
        row->addWidget(box, 0, Qt::AlignTop);
        // Breaks a word longer than the card's width rather than widening the question list.
        auto *label = new StyledLabel(title, [](const Theme &) { return TextStyle{QFont(), cardText}; });
        label->setObjectName(u"optionTitle"_s);
        // Beside its box whatever the script of the option.
        label->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute |
                            (i18n::mirrored() ? Qt::AlignRight : Qt::AlignLeft));
        row->addWidget(label, 1);
        verdict = new QLabel;
        verdict->setObjectName(u"optionVerdict"_s);
        verdict->setFixedSize(22, 22);
        row->addWidget(verdict, 0, Qt::AlignTop);
        setStyleSheet(u"#optionRow { border-radius: 8px; border: 1px solid transparent; }"
                      "#optionRow:hover { background: rgba(0,0,0,0.05); }"
                      "#optionRow:focus { border: 1px solid palette(highlight); }"_s);
    }

    TickBox *box;
    QLabel *verdict;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_pressed = true;
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && std::exchange(m_pressed, false) && rect().contains(event->pos()))
            m_onTap();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            m_onTap();
            return;
        }
        QFrame::keyPressEvent(event);
    }

private:
    std::function<void()> m_onTap;
    bool m_pressed = false;
};

} // namespace

// ---- ContinueSkipSubmitBtn ----

ContinueSkipSubmitBtn::ContinueSkipSubmitBtn(QuestionController *controller, int index, std::function<Json()> body,
                                             std::function<bool()> formKey, QString type, QWidget *parent)
    : QWidget(parent)
    , controller(controller)
    , index(index)
    , body(std::move(body))
    , formKey(std::move(formKey))
    , type(std::move(type))
{
    setObjectName(u"answerButtons"_s);
    m_stack = new QStackedLayout(this);

    auto *spinnerBox = new QWidget;
    auto *spinnerLayout = new QHBoxLayout(spinnerBox);
    spinnerLayout->addWidget(new ProgressSpinner(28), 0, Qt::AlignCenter);
    m_stack->addWidget(spinnerBox);

    const auto raised = [](const QString &label, const QString &name) {
        auto *button = new QPushButton(label);
        button->setObjectName(name);
        button->setProperty("raised", true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(buttonFont());
        button->setMinimumHeight(36);
        button->setAutoDefault(true);
        button->setStyleSheet(u"QPushButton { color: white; padding: 6px 18px; }"_s);
        return button;
    };

    m_twoButtons = new QWidget;
    auto *row = new QHBoxLayout(m_twoButtons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addStretch();
    QPushButton *next = raised(i18n::translated(u"Continue"_s), u"continueButton"_s);
    connect(next, &QPushButton::clicked, this, &ContinueSkipSubmitBtn::submit);
    row->addWidget(next);
    auto *skip = new QPushButton(i18n::translated(u"Skip Question"_s));
    skip->setObjectName(u"skipQuestionButton"_s);
    skip->setFlat(true);
    skip->setCursor(Qt::PointingHandCursor);
    skip->setFont(buttonFont());
    skip->setMinimumHeight(36);
    skip->setAutoDefault(true);
    skip->setStyleSheet(u"QPushButton { color: black; background: transparent; border: none; padding: 6px 12px; }"
                        "QPushButton:hover { background: rgba(0,0,0,0.06); border-radius: 6px; }"
                        "QPushButton:focus { text-decoration: underline; }"_s);
    connect(skip, &QPushButton::clicked, this, [this] { this->controller->skipPress(this->index); });
    row->addWidget(skip);
    row->addStretch();
    m_stack->addWidget(m_twoButtons);

    auto *submitBox = new QWidget;
    auto *submitRow = new QHBoxLayout(submitBox);
    submitRow->setContentsMargins(0, 0, 0, 0);
    m_submit = raised(i18n::translated(u"Submit"_s), u"submitAnswerButton"_s);
    connect(m_submit, &QPushButton::clicked, this, &ContinueSkipSubmitBtn::submit);
    submitRow->addWidget(m_submit, 0, Qt::AlignCenter);
    m_stack->addWidget(submitBox);

    observe(this, {&controller->isSingleSubmitLoading, &controller->isLastQuestion}, [this] { render(); });
    render();
}

void ContinueSkipSubmitBtn::render()
{
    if (controller->isSingleSubmitLoading())
        m_stack->setCurrentIndex(0);
    else
        m_stack->setCurrentIndex(controller->isLastQuestion() ? 2 : 1);
}

void ContinueSkipSubmitBtn::submit()
{
    if (controller->isSingleSubmitLoading())
        return;
    if ((type == u"S" || type == u"L") && formKey) {
        if (!formKey())
            return;
    } else {
        const Json answer = body();
        const Json &ans = answer.contains("ans") ? answer["ans"] : Json();
        if (!ans.is_array() || ans.empty()) {
            showBottomNotice(i18n::translated(u"Please select an option"_s), QColor::fromRgba(0xFFFFA000));
            return;
        }
    }
    [](QPointer<ContinueSkipSubmitBtn> self, QuestionController *controller, Json answer,
       int index) -> QCoro::Task<> {
        const bool accepted =
            co_await async::whileAlive(controller, controller->singleSubmit(std::move(answer), index));
        if (accepted)
            controller->skipPress(index);
        else if (self)
            showBottomNotice(i18n::translated(u"Error submitting answer"_s), QColor::fromRgba(0xFFD32F2F));
    }(this, controller, body(), index);
}

// ---- QuestionCard ----

QuestionCard::QuestionCard(Assign assign, int index, QWidget *parent)
    : QFrame(parent)
    , assign(std::move(assign))
    , index(index)
    , m_controller(obtainController<QuestionController>())
{
    setObjectName(u"questionCard"_s);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"#questionCard { background: white; border-radius: 25px; }"_s);

    const QString kind = type();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(8);
    if (kind != u"M" && kind != u"S" && kind != u"L")
        return;

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes to the options and the field inside, and the area scrolls to them.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *list = new QWidget;
    list->setObjectName(u"questionList"_s);
    list->setStyleSheet(u"#questionList { background: white; }"_s);
    scroll->setStyleSheet(u"QScrollArea { background: white; }"_s);
    if (kind == u"M")
        buildMultipleChoice(list);
    else
        buildWritten(list, kind == u"L");
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);

    std::function<bool()> form;
    if (kind != u"M")
        form = [this] { return validateForm(); };
    layout->addWidget(new ContinueSkipSubmitBtn(m_controller, index, [this] { return answerBody(); }, form, kind));

    observe(this, {&m_controller->answered, &m_controller->quiz}, [this] { render(); });
    render();
}

QString QuestionCard::type() const
{
    return assign.questionBank && assign.questionBank->type ? *assign.questionBank->type : QString();
}

void QuestionCard::buildMultipleChoice(QWidget *list)
{
    const QuestionBank &bank = *assign.questionBank;
    for (const QuestionMu &option : bank.questionMu.value_or(QList<QuestionMu>())) {
        CheckboxModal modal;
        modal.title = option.title;
        if (option.id && option.id->is_number_integer())
            modal.id = option.id->get<qint64>();
        modal.status = option.status.value_or(0);
        m_options << modal;
    }

    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    rows->addWidget(questionView(bank.question.value_or(QString())));
    for (int i = 0; i < m_options.size(); ++i) {
        auto *row = new OptionRow(quiz_result_widgets::optionText(m_options[i].title.value_or(QString())),
                                  [this, i] { onItemClicked(i); });
        row->setObjectName(u"optionRow"_s);
        row->setProperty("optionIndex", i);
        m_optionRows << row;
        rows->addWidget(row);
    }
    if (bank.image && bank.image->is_string() && !bank.image->get<std::string>().empty()) {
        auto *picture = new NetworkImageWidget;
        picture->setObjectName(u"questionImage"_s);
        picture->setFit(NetworkImageWidget::Fit::Cover);
        picture->setShowSpinner(true);
        picture->setFixedSize(40, 40);
        picture->setUrl(QString::fromStdString(bank.image->get<std::string>()));
        rows->addWidget(picture);
    }
    // Keeps the answer buttons clear of the last entry.
    rows->addSpacing(50);
    rows->addStretch();
}

void QuestionCard::buildWritten(QWidget *list, bool longAnswer)
{
    const QuestionBank &bank = *assign.questionBank;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    rows->addWidget(questionView(bank.question.value_or(u"____"_s)));

    m_answerField = new QPlainTextEdit;
    m_answerField->setObjectName(longAnswer ? u"longAnswerField"_s : u"shortAnswerField"_s);
    m_answerField->setTabChangesFocus(true);
    const int lines = longAnswer ? 5 : 2;
    const QFontMetrics metrics(m_answerField->font());
    m_answerField->setFixedHeight(metrics.lineSpacing() * lines + 18);
    const QString primary = Themes::current().primaryColor.name();
    m_answerField->setStyleSheet(u"QPlainTextEdit { background: white; color: black; border: 1px solid %1;"
                                 " border-radius: 6px; padding: 4px; }"
                                 "QPlainTextEdit:focus { border: 2px solid %1; }"_s.arg(primary));
    rows->addWidget(m_answerField);
    m_validation = new QLabel(i18n::translated(u"Please type something"_s));
    m_validation->setObjectName(u"answerValidation"_s);
    m_validation->setTextFormat(Qt::PlainText);
    QPalette p = m_validation->palette();
    p.setColor(QPalette::WindowText, QColor(0xd3, 0x2f, 0x2f));
    m_validation->setPalette(p);
    m_validation->hide();
    rows->addWidget(m_validation);
    connect(m_answerField, &QPlainTextEdit::textChanged, this, [this] {
        if (m_validation->isVisible() && !m_answerField->toPlainText().isEmpty())
            m_validation->hide();
    });
    rows->addSpacing(50);
    rows->addStretch();
}

bool QuestionCard::validateForm()
{
    const bool valid = m_answerField && !m_answerField->toPlainText().isEmpty();
    if (m_validation)
        m_validation->setVisible(!valid);
    return valid;
}

void QuestionCard::onItemClicked(int option)
{
    if (!m_controller || option < 0 || option >= m_options.size())
        return;
    const bool answered = index < m_controller->answered.size() && m_controller->answered.at(index);
    // An accepted answer changes only in quizzes that allow review.
    if (answered && m_controller->quiz().questionReview != 1)
        return;
    CheckboxModal &modal = m_options[option];
    if (!modal.id)
        return;
    modal.checked = !modal.checked;
    if (modal.checked)
        m_selectedOptionIds.append(*modal.id);
    else
        m_selectedOptionIds.removeOne(*modal.id);
    qDebug().noquote() << "---->>>>>>> " << index;
    qDebug().noquote() << "---->>>>>>> " << m_controller->answered.size();
    qDebug().noquote() << "---->>>>>>> " << answered;
    render();
}

Json QuestionCard::answerBody() const
{
    Json body = Json::object();
    body["type"] = type().toStdString();
    body["assign_id"] = assign.id.value_or(Json());
    const QuizStartModel &start = obtainController<QuizController>()->quizStart();
    body["quiz_test_id"] = start.data && start.data->id ? *start.data->id : Json();
    if (type() == u"M") {
        Json ids = Json::array();
        for (qint64 id : m_selectedOptionIds)
            ids.push_back(id);
        body["ans"] = std::move(ids);
    } else {
        body["ans"] = m_answerField ? m_answerField->toPlainText().toStdString() : std::string();
    }
    return body;
}

void QuestionCard::render()
{
    if (!m_controller)
        return;
    const bool answered = index < m_controller->answered.size() && m_controller->answered.at(index);
    if (m_answerField)
        m_answerField->setReadOnly(answered);
    const bool showVerdict = m_controller->quiz().showResultEachSubmit == 1 && answered;
    for (int i = 0; i < m_optionRows.size(); ++i) {
        auto *row = static_cast<OptionRow *>(m_optionRows[i]);
        row->box->setChecked(m_options[i].checked);
        if (showVerdict) {
            const bool right = m_options[i].status == 1;
            row->verdict->setPixmap(icon_pixmaps::glyphPixmap(right ? circleCheckGlyph : circleXmarkGlyph, 20,
                                                              right ? verdictGreen : verdictRed,
                                                              app_fonts::IconStyle::Regular));
            row->verdict->setProperty("verdict", right ? u"right"_s : u"wrong"_s);
        } else {
            row->verdict->clear();
            row->verdict->setProperty("verdict", QString());
        }
    }
}
