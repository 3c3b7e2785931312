/*
 * Builds the comment list of a quiz and the input bar docked over its bottom edge. Rows are made
 * once from the loaded details, while the draft text is kept in step both ways between the field
 * and the controller's commentController. The send button and the keyboard shortcut both end in
 * quiz_details::sendComment(), which reads the text from the controller, not from the field, and
 * lets one post run at a time.
 */
#include "features/learning/views/dashboard_tab/quiz_details/question_answer_widget.h"

#include "ui/kit/form_keys.h"

#include "config/fonts.h"
#include "config/themes.h"
#include "core/i18n/translations.h"
#include "ui/kit/tap_area.h"
#include "ui/kit/themed_text.h"
#include "features/catalogue/views/details_page.h"
#include "features/learning/views/dashboard_tab/quiz_details/quiz_details_texts.h"
#include "features/quiz/controllers/quiz_controller.h"
#include "session/dashboard_controller.h"
#include "ui/kit/icon_pixmaps.h"
#include "ui/network_image.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int avatarSize = 40;
constexpr int sendSize = 35;

// The style is given as a function of the theme, not as a fixed value, so it is worked out from
// whichever theme it is called with.
StyledLabel *label(const QString &text, bool medium, Qt::Alignment alignment = quiz_details::startAlignment())
{
    StyledLabel *label = themedText(text, [medium](const Theme &theme) {
        return roleStyle(theme, medium ? theme.titleMedium : theme.titleSmall);
    });
    label->setAlignment(alignment);
    return label;
}

// Size, shape, spinner and fallback are set before the address, so they are already in place when
// the picture is requested.
NetworkImageWidget *avatar(const QString &url, const QString &fallback)
{
    auto *picture = new NetworkImageWidget;
    picture->setFixedSize(avatarSize, avatarSize);
    picture->setCircular(true);
    picture->setShowSpinner(true);
    picture->setFallbackAsset(fallback);
    picture->setUrl(url);
    return picture;
}

QWidget *commentRow(const Comment &comment)
{
    auto *row = new QWidget;
    row->setObjectName(u"quizCommentRow"_s);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(20, 10, 20, 10);
    line->setSpacing(10);
    // A comment may come without a user; the row then has an empty name and an empty picture
    // address, with the fallback picture set.
    const std::optional<User> &author = comment.user;
    line->addWidget(avatar(author ? author->image.value_or(QString()) : QString(), u"images/fcimg.png"_s), 0,
                    Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 10, 0, 0);
    texts->setSpacing(4);
    auto *nameLine = new QHBoxLayout;
    StyledLabel *name = label(author ? author->name.value_or(QString()) : QString(), true);
    name->setObjectName(u"quizCommentAuthor"_s);
    nameLine->addWidget(name, 1);
    StyledLabel *date = label(comment.commentDate.value_or(QString()), false, quiz_details::endAlignment());
    date->setObjectName(u"quizCommentDate"_s);
    date->setContentsMargins(0, 4, 0, 0);
    nameLine->addWidget(date, 0, Qt::AlignTop);
    texts->addLayout(nameLine);
    StyledLabel *text = label(comment.comment.value_or(QString()), false);
    text->setObjectName(u"quizCommentText"_s);
    texts->addWidget(text);
    line->addLayout(texts, 1);
    return row;
}

// The input bar: the card colour with the top corners rounded, across the whole tab.
class InputBar : public QWidget {
public:
    using QWidget::QWidget;

    // Asks for the parent's full width so the bar spans the tab, while the height still comes from
    // its layout. Without a parent it falls back to its own width.
    QSize sizeHint() const override
    {
        const QSize own = QWidget::sizeHint();
        return QSize(parentWidget() ? parentWidget()->width() : own.width(), own.height());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The shape reaches 30 pixels below the widget, so its lower rounded corners are clipped
        // away and the bottom edge looks square. For a bar 60 high the path is 90 high, and its
        // lower curves start at 60, just outside.
        path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 30), 30, 30);
        painter.fillPath(path, Themes::current().cardColor);
    }
};

// The send button: a circle in the primary colour holding the white arrow turned 45 degrees.
class SendButton : public TapArea {
public:
    explicit SendButton(QWidget *parent = nullptr)
        : TapArea(parent)
    {
        setFixedSize(sendSize, sendSize);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setToolTip(i18n::translated(u"Add Comment"_s));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Theme &theme = Themes::current();
        // The outline appears only with keyboard or click focus, and hovering lightens the fill by
        // 15 %.
        painter.setPen(hasFocus() ? QPen(theme.textColor, 2) : Qt::NoPen);
        painter.setBrush(underMouse() ? theme.primaryColor.lighter(115) : theme.primaryColor);
        // The circle is inset by one pixel because a pen 2 wide draws one pixel outside the line,
        // which would otherwise be cut off at the widget's edge.
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        // The origin moves to the centre before the rotation, so the arrow turns about its own
        // middle; drawing the 15 pixel picture from -7.5 centres it there.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(45);
        const QPixmap arrow = icon_pixmaps::glyph(QChar(0xf124), 15, Qt::white).pixmap(15, 15);
        painter.drawPixmap(QPointF(-7.5, -7.5), arrow);
    }
};

} // namespace

namespace quiz_details {

namespace {
// Shared by the whole program rather than kept in a widget, so a tab rebuilt during a post still
// sees that one is running.
bool posting = false;
} // namespace

bool isPostingComment()
{
    return posting;
}

QCoro::Task<> sendComment(QuizController *quiz)
{
    // Text of only blanks or line breaks is not sent; other text is sent as typed.
    const QString text = quiz->commentController();
    if (posting || text.trimmed().isEmpty())
        co_return;
    posting = true;
    // Clears the flag however the coroutine ends, including by an exception from the awaited call;
    // otherwise no further comment could be sent.
    const auto done = qScopeGuard([] { posting = false; });
    // The text is a local copy, so typing during the post doesn't change what is sent. Details
    // without an id pass a null JSON value.
    co_await quiz->submitComment(quiz->quizDetails().id.value_or(Json()), text);
}

} // namespace quiz_details

QWidget *questionAnswerWidget(QuizController *quiz, double widthUnit)
{
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"quizCommentList"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    auto *rowsHolder = new QWidget;
    auto *rows = new QVBoxLayout(rowsHolder);
    rows->setContentsMargins(0, 20, 0, 0);
    rows->setSpacing(0);
    // value_or() returns a copy that lives for the whole loop; details without comments give no
    // rows. Each row is followed by a line, the last one too.
    for (const Comment &comment : quiz->quizDetails().comments.value_or(QList<Comment>())) {
        rows->addWidget(commentRow(comment));
        auto *line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        rows->addWidget(line);
    }
    // Takes up the spare height, so a few comments stay at the top instead of spreading out.
    rows->addStretch();
    scroll->setWidget(rowsHolder);
    column->addWidget(scroll, 1);
    // Keeps the last rows clear of the input bar docked over the tab's bottom edge.
    column->addSpacing(100);

    auto *bar = new InputBar;
    bar->setObjectName(u"quizCommentBar"_s);
    auto *line = new QHBoxLayout(bar);
    line->setContentsMargins(20, 10, 20, 10);
    line->setSpacing(10);
    const QString ownImage = quiz->dashboardController->profileData.image.value_or(QString());
    NetworkImageWidget *own = avatar(ownImage, u"images/profile.jpg"_s);
    own->setObjectName(u"quizOwnAvatar"_s);
    if (ownImage.isEmpty())
        own->setUrl(QString());
    line->addWidget(own);

    auto *field = new QPlainTextEdit;
    field->setObjectName(u"quizCommentField"_s);
    field->setPlaceholderText(i18n::translated(u"Add Comment"_s));
    // The unit is a hundredth of the window's width, so this is half the window: 200 pixels at a
    // width of 400, where widthUnit is 4.
    field->setMinimumWidth(qRound(50 * widthUnit));
    // One line at first, growing with the text up to ten lines or 15 % of the width.
    const int tallest = qMax(60, qRound(15 * widthUnit));
    // A plain text edit's document reports its height in lines, not pixels, so it is bounded to
    // 1-10 and multiplied by the line spacing, plus 22 for the surround. With a spacing of 20,
    // three lines give 82. In a window 1000 wide the cap is 150, so ten lines, 222, are cut to
    // 150; in narrow windows the cap never drops below 60.
    const auto fitHeight = [field, tallest] {
        const int lines = qBound(1, int(field->document()->size().height()), 10);
        const int height = lines * field->fontMetrics().lineSpacing() + 22;
        field->setFixedHeight(qMin(height, tallest));
    };
    QObject::connect(field->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, field,
                     fitHeight);
    // The kept draft is put in before textChanged is connected, so restoring it doesn't write back
    // to the controller.
    field->setPlainText(quiz->commentController());
    const auto paint = [field] {
        const Theme &theme = Themes::current();
        field->setFont(theme.titleMedium.font());
        field->setStyleSheet(u"QPlainTextEdit { background-color: %1; color: %2; border: 1px solid %3;"
                             " border-radius: 4px; padding: 5px; }"_s.arg(
                                 theme.canvasColor.name(QColor::HexArgb),
                                 theme.colorOf(theme.titleMedium).name(QColor::HexArgb),
                                 theme.dividerColor.name(QColor::HexArgb)));
    };
    // The height is fitted after painting because the new font can change the line spacing.
    observe(field, {&Themes::mode()}, [paint, fitHeight] {
        paint();
        fitHeight();
    });
    paint();
    fitHeight();
    // The text lives in the controller, so it survives a rebuild, a tab change and leaving.
    QObject::connect(field, &QPlainTextEdit::textChanged, field,
                     [quiz, field] { quiz->commentController.set(field->toPlainText()); });
    // Brings in changes made to the text outside the field. The comparison is needed because
    // typing sets the controller, which notifies back here; setting the same text again would move
    // the cursor to the start and drop the undo history.
    observe(field, {&quiz->commentController}, [quiz, field] {
        if (field->toPlainText() != quiz->commentController())
            field->setPlainText(quiz->commentController());
    });
    line->addWidget(field, 1);

    auto *send = new SendButton;
    send->setObjectName(u"quizCommentSend"_s);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle, so the interface doesn't wait for the post.
    const auto sendComment = [quiz] { quiz_details::sendComment(quiz); };
    submitOnCtrlEnter(field, sendComment);
    QObject::connect(send, &QAbstractButton::clicked, send, sendComment);
    line->addWidget(send);

    auto *page = new FloatingButtonArea(list, 0);
    page->setObjectName(u"quizQuestionsTab"_s);
    // Child widgets without a direction of their own inherit this one, so the rows and the input
    // bar are mirrored together.
    quiz_details::followReadingDirection(page);
    page->setButton(bar);
    return page;
}
