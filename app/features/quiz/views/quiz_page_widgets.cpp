/*
 * Shows the countdown of a quiz and a scrolling strip of numbered question circles. Both widgets
 * watch values of the QuestionController and redraw from its present state, keeping no copy of the
 * answers themselves. A new quiz value rebuilds the circles, while a changed answer or current
 * question only gives them new looks and scrolls the strip. A tap goes back to the controller
 * through questionSelect(), and the strip follows from the controller's change.
 */
#include "features/quiz/views/quiz_page_widgets.h"

#include "config/themes.h"
#include "core/i18n/translations.h"
#include "core/obtain_controller.h"
#include "features/quiz/controllers/question_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *whiteLabel(const QString &name, int pixelSize, int weight)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    QFont font = Themes::current().titleMedium.font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(p);
    return label;
}

} // namespace

// ---- TimerWidget ----

TimerWidget::TimerWidget(QWidget *parent)
    : QWidget(parent)
    , m_controller(obtainController<QuestionController>())
{
    setObjectName(u"quizTimer"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_time = whiteLabel(u"quizTimeLeft"_s, 16, 700);
    m_caption = whiteLabel(u"quizTimeCaption"_s, 12, 400);
    column->addWidget(m_time, 0, Qt::AlignRight | Qt::AlignBottom);
    column->addWidget(m_caption, 0, Qt::AlignRight | Qt::AlignBottom);
    // The translation map is watched too, so that a change of language rewrites both texts in the
    // existing labels.
    observe(this, {&m_controller->animation, &m_controller->quiz, &i18n::map()}, [this] { render(); });
    render();
}

void TimerWidget::render()
{
    // The QPointer turns null when the controller is destroyed; a callback arriving after that
    // leaves the labels as they were.
    if (!m_controller)
        return;
    setVisible(m_controller->isTimed());
    m_time->setText(QuestionController::countdownText(m_controller->animation()) + u' ' +
                    i18n::translated(u"minute(s)"_s));
    // Type 1 means the time covers the whole quiz; every other value gets the section caption.
    m_caption->setText(m_controller->quiz().questionTimeType == 1 ? i18n::translated(u"Left for the quiz"_s)
                                                                  : i18n::translated(u"Left for this section"_s));
}

// ---- QuestionCircle ----

QuestionCircle::QuestionCircle(int number, QWidget *parent)
    : QAbstractButton(parent)
    , m_number(number)
{
    setObjectName(u"questionCircle%1"_s.arg(number));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // The fixed size of 40 by 40 makes width() right even before the row is laid out, which
    // showCircle() relies on.
    setFixedSize(sizeHint());
    setAccessibleName(QString::number(number));
}

void QuestionCircle::setLook(Look look)
{
    // render() sets the look of every circle on each change, so this check limits repainting to
    // those that differ.
    if (m_look == look)
        return;
    m_look = look;
    update();
}

void QuestionCircle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = Themes::current().primaryColor;
    // The disc is inset by 3 to leave room for the ring: its line, 2 wide and centred 1 pixel in,
    // covers the outer 2 pixels. In a widget of 40 the disc is 34 across.
    QRectF circle = QRectF(rect()).adjusted(3, 3, -3, -3);
    if (hasFocus() || underMouse()) {
        // Focus wins over hover: the ring has alpha 230 with keyboard focus and a fainter 120
        // under the mouse alone.
        painter.setPen(QPen(QColor(255, 255, 255, hasFocus() ? 230 : 120), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_look == Look::Plain ? QColor(Qt::white) : primary);
    painter.drawEllipse(circle);
    if (m_look == Look::Answered) {
        painter.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        // The corners of the tick are fractions of the disc, so it scales with the circle. For a
        // disc of 34 starting at 3, the first point is at x 12.5 and y 20.7.
        tick.moveTo(circle.left() + circle.width() * 0.28, circle.top() + circle.height() * 0.52);
        tick.lineTo(circle.left() + circle.width() * 0.44, circle.top() + circle.height() * 0.68);
        tick.lineTo(circle.left() + circle.width() * 0.74, circle.top() + circle.height() * 0.34);
        painter.drawPath(tick);
        // An answered circle shows the tick in place of its number.
        return;
    }
    QFont font = this->font();
    font.setPixelSize(14);
    font.setWeight(m_look == Look::Current ? QFont::Bold : QFont::Normal);
    painter.setFont(font);
    painter.setPen(m_look == Look::Current ? QColor(Qt::white) : QColor(Qt::black));
    painter.drawText(circle, Qt::AlignCenter, QString::number(m_number));
}

// ---- QuestionSelectorWidget ----

QuestionSelectorWidget::QuestionSelectorWidget(QWidget *parent)
    : QWidget(parent)
    , m_controller(obtainController<QuestionController>())
{
    setObjectName(u"questionSelector"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    // The row needs 50: a circle of 40 and margins of 5 above and below. The other 8 leave height
    // for the horizontal bar when it appears.
    m_scroll->setFixedHeight(50 + 8);
    // Tab goes to the circles, and the strip scrolls to them.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The strip and its view only: a rule reaching the scroll bar (whose container is a QWidget
    // too) would have the style sheet draw it as an empty outlined box.
    m_scroll->setStyleSheet(u"QScrollArea, QWidget#qt_scrollarea_viewport, QWidget#questionStrip"
                            " { background: transparent; }"_s);
    auto *strip = new QWidget;
    strip->setObjectName(u"questionStrip"_s);
    m_row = new QHBoxLayout(strip);
    m_row->setContentsMargins(2, 5, 2, 5);
    m_row->setSpacing(5);
    m_scroll->setWidget(strip);
    layout->addWidget(m_scroll);
    // Each new size of the strip or its view may have moved the current circle out of sight.
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &QuestionSelectorWidget::showCurrent);

    observe(this, {&m_controller->quiz}, [this] { rebuild(); });
    observe(this, {&m_controller->answered, &m_controller->currentQuestion, &m_controller->questionNumber},
            [this] { render(); });
    connect(m_controller, &QuestionController::updated, this, &QuestionSelectorWidget::render);
    rebuild();
}

void QuestionSelectorWidget::rebuild()
{
    if (!m_controller)
        return;
    // Deleting a circle also takes its item out of the layout, so the loop below is left with the
    // old stretch. Without that loop, another stretch would pile up on each rebuild.
    qDeleteAll(m_circles);
    m_circles.clear();
    while (QLayoutItem *item = m_row->takeAt(0))
        delete item;
    // A quiz without an assign list counts as empty and leaves a row with no circles.
    const qsizetype count = m_controller->quiz().assign ? m_controller->quiz().assign->size() : 0;
    for (int i = 0; i < count; ++i) {
        auto *circle = new QuestionCircle(i + 1);
        circle->installEventFilter(this);
        // The index is captured by value and counts from 0, while the circle shows i + 1: a tap on
        // circle 3 selects question 2.
        connect(circle, &QuestionCircle::clicked, this, [this, i] {
            if (m_controller)
                m_controller->questionSelect(i);
        });
        m_circles << circle;
        m_row->addWidget(circle);
    }
    m_row->addStretch();
    render();
}

void QuestionSelectorWidget::render()
{
    if (!m_controller)
        return;
    for (int i = 0; i < m_circles.size(); ++i) {
        // The answered list may be shorter than the row; a question beyond its end counts as not
        // answered.
        const bool answered = i < m_controller->answered.size() && m_controller->answered.at(i);
        // Answered is tested first, so a question that is both answered and on show gets the tick,
        // not the number of the current look.
        m_circles[i]->setLook(answered                             ? QuestionCircle::Look::Answered
                              : m_controller->checkSelected(i) ? QuestionCircle::Look::Current
                                                               : QuestionCircle::Look::Plain);
    }
    showCurrent();
}

bool QuestionSelectorWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Tab reaches a circle out of sight; the scroll area's own scrolling to it counts from the
    // left whatever the direction.
    if (event->type() == QEvent::FocusIn)
        showCircle(int(m_circles.indexOf(watched)));
    // The focus event is only observed here, not consumed, so the circle still receives it and
    // draws its ring.
    return QWidget::eventFilter(watched, event);
}

void QuestionSelectorWidget::showCurrent()
{
    for (int i = 0; m_controller && i < m_circles.size(); ++i) {
        if (m_controller->checkSelected(i))
            showCircle(i);
    }
}

void QuestionSelectorWidget::showCircle(int index)
{
    // Also catches the -1 that indexOf() gives in eventFilter() for an object not in the list.
    if (index < 0 || index >= m_circles.size())
        return;
    // The circles follow one another from the strip's start edge, and the bar's value counts
    // from that edge in both directions (from the right under Arabic), so the circle's place
    // follows from its index, laid out or not.
    const QMargins margins = m_row->contentsMargins();
    const int circleWidth = m_circles[index]->width();
    // With a left margin of 2, circles of 40 and spacing of 5, index 4 starts at 2 + 4 * 45 = 182
    // and ends at 222.
    const int start = (isRightToLeft() ? margins.right() : margins.left()) + index * (circleWidth + m_row->spacing());
    const int end = start + circleWidth;
    constexpr int margin = 8;
    QScrollBar *bar = m_scroll->horizontalScrollBar();
    const int view = m_scroll->viewport()->width();
    // Scrolls just far enough to show the circle with 8 pixels to spare, and not at all if it
    // already fits. In a view of 200 at value 0, a circle from 182 to 222 moves the bar to 222 + 8
    // - 200 = 30. The first circle may ask for -6, which the bar clamps to its minimum.
    if (start - margin < bar->value())
        bar->setValue(start - margin);
    else if (end + margin > bar->value() + view)
        bar->setValue(end + margin - view);
}
