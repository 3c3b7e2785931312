/*
 * Builds the question tab: a scrolling list of comment rows with an input bar floating over its
 * lower end. The rows are drawn once from the course details and do not watch them;
 * MyCourseDetailsView rebuilds its content when the details change. What the student types is
 * written to the controller's commentController, and the send button reads it from there and hands
 * it to submitComment. The controller's isCommentLoading flag comes back to the button as a
 * spinner.
 */
#include "features/learning/views/course_view/questions_answer_widget.h"

#include "ui/kit/form_keys.h"

#include "config/app_config.h"
#include "config/themes.h"
#include "core/obtain_controller.h"
#include "ui/kit/themed_text.h"
#include "features/catalogue/views/details_page.h"
#include "features/learning/controllers/my_course_controller.h"
#include "session/dashboard_controller.h"
#include "session/site_controller.h"
#include "ui/kit/connection_checker_widget.h"
#include "ui/network_image.h"
#include "ui/kit/styled_label.h"
#include "core/rx.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr QChar sendGlyph(0xf124);
constexpr int pictureSize = 40;
constexpr int sendSize = 35;
const QString profileAsset = u"images/profile.jpg"_s;

// Makes the round picture used for both comment authors and the student. emptyFit applies to an
// empty address alone: the student's own picture then uses Contain, an author's uses Cover, and an
// address with text gets Cover in both cases.
NetworkImageWidget *circlePicture(const QString &address, NetworkImageWidget::Fit emptyFit)
{
    auto *picture = new NetworkImageWidget;
    picture->setFixedSize(pictureSize, pictureSize);
    picture->setCircular(true);
    picture->setFallbackAsset(profileAsset);
    picture->setShowSpinner(true);
    // An empty address fails at once onto the asset, without any request.
    picture->setFit(address.isEmpty() ? emptyFit : NetworkImageWidget::Fit::Cover);
    // Comes last, because an empty address falls back to the asset at once and the fit and asset
    // must be set by then.
    picture->setUrl(address);
    return picture;
}

QWidget *commentRow(const Comment &comment)
{
    auto *row = new QWidget;
    row->setObjectName(u"commentRow"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(20, 10, 20, 10);
    layout->setSpacing(10);
    // A comment may lack its user, or the user a name or picture; each gap becomes an empty
    // string, so the row keeps its shape with the fallback picture and a blank name.
    const std::optional<User> &author = comment.user;
    NetworkImageWidget *picture =
        circlePicture(author ? author->image.value_or(QString()) : QString(), NetworkImageWidget::Fit::Cover);
    picture->setObjectName(u"commentAuthorPicture"_s);
    layout->addWidget(picture, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(4);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    // Missing values are shown empty, never as the word "null".
    StyledLabel *name = themedText(author ? author->name.value_or(QString()) : QString(),
                                   [](const Theme &theme) { return roleStyle(theme, theme.titleMedium); });
    name->setObjectName(u"commentAuthor"_s);
    // The stretch gives the name all the spare width and pushes the date to the far end of the
    // row.
    head->addWidget(name, 1, Qt::AlignTop);
    StyledLabel *date = themedText(comment.commentDate.value_or(QString()),
                                   [](const Theme &theme) { return roleStyle(theme, theme.titleSmall); });
    date->setObjectName(u"commentDate"_s);
    date->setContentsMargins(0, 4, 0, 0);
    head->addWidget(date, 0, Qt::AlignTop);
    column->addLayout(head);
    StyledLabel *text = themedText(comment.comment.value_or(QString()),
                                   [](const Theme &theme) { return roleStyle(theme, theme.titleSmall); });
    text->setObjectName(u"commentText"_s);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(text);
    layout->addLayout(column, 1);
    return row;
}

class Divider : public QWidget {
public:
    Divider()
    {
        setFixedHeight(1);
        // The colour is read from the theme at paint time, so a repaint is enough to follow a
        // theme change.
        observe(this, {&Themes::mode()}, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), Themes::current().dividerColor);
    }
};

// The send button: a circle in the primary colour with the arrow turned 45 degrees, or a black
// spinner while a question is on its way.
class SendButton : public QAbstractButton {
public:
    explicit SendButton(Rx<bool> *posting)
        : m_spinner(new ProgressSpinner(18, Qt::black, this))
    {
        setObjectName(u"sendCommentButton"_s);
        setAccessibleName(u"Send"_s);
        setFixedSize(sendSize, sendSize);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // Centred with integer division: (35 - 18) / 2 gives 8, which leaves 8 pixels on the left
        // and 9 on the right.
        m_spinner->setGeometry((sendSize - 18) / 2, (sendSize - 18) / 2, 18, 18);
        // Clicks on the spinner fall through to the button beneath it.
        m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Copies the posting flag into m_posting for paintEvent, shows or hides the spinner and
        // mirrors the state in a dynamic property that can be read from outside. It also runs on a
        // theme change, where the repaint is what counts.
        const auto follow = [this, posting] {
            m_posting = (*posting)();
            m_spinner->setVisible(m_posting);
            setProperty("posting", m_posting);
            update();
        };
        observe(this, {posting, &Themes::mode()}, follow);
        // Takes up the present state, as a rebuilt tab can create the button while a question is
        // still being posted.
        follow();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor fill = Themes::current().primaryColor;
        painter.setPen(Qt::NoPen);
        painter.setBrush(isDown() ? fill.darker(115) : fill);
        painter.drawEllipse(rect());
        if (hasFocus()) {
            painter.setPen(QPen(Themes::current().textColor, 2));
            painter.setBrush(Qt::NoBrush);
            // A pen 2 pixels wide reaches 1 pixel to each side of its line, so the ring is drawn 1
            // pixel inwards to stay inside the widget.
            painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
        // While posting, the spinner child takes the arrow's place on the circle.
        if (m_posting)
            return;
        // The origin moves to the centre first, so the glyph turns about its own middle. The text
        // box then runs from -17.5 to 17.5 both ways.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(45);
        painter.setPen(Qt::white);
        painter.setFont(app_fonts::iconFont(app_fonts::IconStyle::Solid, 15));
        painter.drawText(QRectF(-sendSize / 2.0, -sendSize / 2.0, sendSize, sendSize), Qt::AlignCenter,
                         QString(sendGlyph));
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // Return and Enter click at once; other keys go to the base class, where Space presses the
        // button.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }

private:
    ProgressSpinner *m_spinner;
    bool m_posting = false;
};

// The question field: one to ten lines high, never taller than maxHeight; it keeps its text in
// the controller, so a typed question survives rebuilds and tab changes.
class QuestionField : public QPlainTextEdit {
public:
    // Binds the field to text in both directions. The pointer is kept by the handlers below, so
    // the text must outlive the field.
    QuestionField(Rx<QString> *text, int maxHeight)
        : m_maxHeight(maxHeight)
    {
        setObjectName(u"commentField"_s);
        // Tab moves on to the next control instead of typing a tab character into the question.
        setTabChangesFocus(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setPlaceholderText(app_config::stctrl()->translated(u"Add Comment"_s));
        // Filled before textChanged is connected, so restoring a draft does not write it back to
        // the controller.
        setPlainText((*text)());
        connect(this, &QPlainTextEdit::textChanged, this, [this, text] {
            text->set(toPlainText());
            fitHeight();
        });
        // Carries outside changes, such as the screen's destructor emptying the text, into the
        // field. Typing also ends up here, but the texts are then equal and nothing happens;
        // without the comparison setPlainText would throw the cursor back to the start and drop
        // the undo history at each keystroke.
        observe(this, {text}, [this, text] {
            if (toPlainText() != (*text)())
                setPlainText((*text)());
        });
        observe(this, {&Themes::mode()}, [this] { restyle(); });
        restyle();
        fitHeight();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QPlainTextEdit::resizeEvent(event);
        // A new width wraps the text differently, so the lines are counted again.
        fitHeight();
    }

private:
    void restyle()
    {
        const Theme &theme = Themes::current();
        setFont(theme.titleMedium.font());
        // HexArgb keeps the alpha of the theme's colours, which the plain #RRGGBB form would lose.
        setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3;"
                                     " border-radius: 4px; padding: 5px; }"
                                     "QPlainTextEdit:focus { border: 2px solid %4; }")
                          .arg(theme.canvasColor.name(QColor::HexArgb), theme.textColor.name(QColor::HexArgb),
                               theme.hintColor.name(QColor::HexArgb),
                               theme.primaryColor.name(QColor::HexArgb)));
    }

    // Sizes the field to its wrapped lines. With a line spacing of 20 and a document margin of 4,
    // three lines give 60 + 8 + 10 + 4 + 2 = 84. Ten or more give 200 + 24 = 224, which a
    // maxHeight of 150 cuts to 150, and the rest scrolls. The wider focused border is counted even
    // without focus, so gaining focus does not change the height.
    void fitHeight()
    {
        int lines = 0;
        // One block is one paragraph and may wrap onto several lines. A block that is not laid out
        // yet reports no lines and counts as one.
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
            lines += qMax(1, block.layout() ? block.layout()->lineCount() : 1);
        lines = qBound(1, lines, 10);
        // Lines, the document's margin, the padding and the focused border.
        const int height =
            lines * fontMetrics().lineSpacing() + int(2 * document()->documentMargin()) + 2 * 5 + 2 * 2 + 2;
        setFixedHeight(qMin(height, m_maxHeight));
    }

    int m_maxHeight;
};

// The bar along the bottom edge; it takes the whole width the tab gives it.
class InputBar : public QWidget {
public:
    using QWidget::QWidget;

    // The height still comes from the row inside; questionsAnswerWidget reads it to size the gap
    // at the end of the list.
    QSize sizeHint() const override { return QSize(QWIDGETSIZE_MAX, QWidget::sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area(rect());
        const qreal r = 30;
        // Square at the bottom and rounded at the top: each quadTo bends towards the corner point,
        // starting and ending 30 pixels away from it.
        QPainterPath shape;
        shape.moveTo(area.left(), area.bottom() + 1);
        shape.lineTo(area.left(), area.top() + r);
        shape.quadTo(area.topLeft(), QPointF(area.left() + r, area.top()));
        shape.lineTo(area.right() - r, area.top());
        shape.quadTo(area.topRight(), QPointF(area.right(), area.top() + r));
        shape.lineTo(area.right(), area.bottom() + 1);
        shape.closeSubpath();
        painter.fillPath(shape, Themes::current().cardColor);
    }
};

InputBar *inputBar(MyCourseController *courses, double w)
{
    auto *bar = new InputBar;
    bar->setObjectName(u"commentInputBar"_s);
    observe(bar, {&Themes::mode()}, [bar] { bar->update(); });
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 10, 20, 10);
    row->setSpacing(10);

    const DashboardController *dashboard = obtainController<DashboardController>();
    NetworkImageWidget *own =
        circlePicture(dashboard->profileData.image.value_or(QString()), NetworkImageWidget::Fit::Contain);
    own->setObjectName(u"ownPicture"_s);
    row->addWidget(own, 0, Qt::AlignVCenter);

    // The height limit is 15 hundredths of the window's width but at least 40: a window 1000 wide
    // gives w = 10 and a limit of 150, one 200 wide gives 30 and so 40.
    auto *field = new QuestionField(&courses->commentController, qMax(40, int(15 * w)));
    row->addWidget(field, 1, Qt::AlignVCenter);

    auto *send = new SendButton(&courses->isCommentLoading);
    // The text is read from the controller at the click, not from the field, and textChanged has
    // kept the two equal. A blank question ends here without a request.
    QObject::connect(send, &QAbstractButton::clicked, send, [courses] {
        const QString text = courses->commentController();
        if (!questions_answer::shouldSend(text))
            return;
        // Sent as typed; the controller ignores it while an earlier question is on its way.
        const Json id = courses->courseDetails().id.value_or(Json());
        courses->submitComment(id, text);
    });
    row->addWidget(send, 0, Qt::AlignVCenter);
    // The shortcut goes through the button's click, so it passes the same checks as the mouse.
    submitOnCtrlEnter(field, [send] { send->click(); });
    return bar;
}

} // namespace

namespace questions_answer {

bool shouldSend(const QString &text)
{
    // Trimming serves the test alone: a space and a line break give false, while " Why? " gives
    // true and is sent with its blanks.
    return !text.trimmed().isEmpty();
}

} // namespace questions_answer

QWidget *questionsAnswerWidget(MyCourseController *courses, double w)
{
    const CourseMain &course = courses->courseDetails();
    auto *list = new QWidget;
    list->setObjectName(u"commentList"_s);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A course without comments yields an empty list, leaving just the gap and the bar.
    for (const Comment &comment : course.comments.value_or(QList<Comment>())) {
        column->addWidget(commentRow(comment));
        column->addWidget(new Divider);
    }
    // Built before the scroll area because its height is needed for the gap: a bar 60 high gives
    // 50 + 60 = 110.
    InputBar *bar = inputBar(courses, w);
    // The gap under the list, and room for the last row to scroll clear of the bar.
    column->addSpacing(50 + bar->sizeHint().height());
    // Takes up the spare height, so that a short list stays at the top instead of spreading out.
    column->addStretch();

    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"questionsAnswerScroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    // Keeps the list as wide as the viewport, which makes long comments wrap; the horizontal bar
    // is switched off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    scroll->setWidget(list);

    auto *area = new FloatingButtonArea(scroll, 0);
    area->setObjectName(u"questionsAnswerWidget"_s);
    area->setButton(bar);
    return area;
}
