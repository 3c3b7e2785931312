/*
 * Builds the Reviews tab in its three forms and the sheet in which a student writes a review. Each
 * reviewWidget overload packs its texts, its controller's text value and a submit function into a
 * Variant, which reviewTab turns into widgets. A tap on the rate row goes through openSheet, which
 * shows a ReviewSheet to a signed-in user. The sheet shares the text with the controller, keeps
 * the rating itself and passes the rating to the submit function. When the controller emits
 * reviewFormCloseRequested, closeSheet takes one back step.
 */
#include "core/i18n/translations.h"
#include "features/catalogue/views/review_widget.h"

#include "ui/kit/form_keys.h"

#include "services/endpoint.h"
#include "ui/kit/tap_area.h"
#include "ui/kit/themed_text.h"
#include "features/catalogue/controllers/class_controller.h"
#include "session/dashboard_controller.h"
#include "features/catalogue/controllers/home_controller.h"
#include "ui/navigator.h"
#include "ui/network_image.h"
#include "ui/kit/custom_alert_box.h"
#include "ui/kit/custom_text.h"
#include "ui/kit/lazy_column.h"
#include "ui/kit/star_counter_widget.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr QChar plusGlyph(0xf067);
const QColor amber = QColor::fromRgba(0xffffc107);
const QColor reviewStarColor = QColor::fromRgba(0xffffcf23);
const QColor avatarBackground = QColor::fromRgba(0xffd7598f);
// A review card of a one-line comment, before the first one is measured.
constexpr int estimatedReviewHeight = 70;
const QColor handleColor = QColor::fromRgba(0xffe5e5e5);

// Gives the course variant's submit function a task to return when there is no id to send for. It
// ends at once, so ReviewSheet::send awaits it like a real request and then clears its sending
// flag.
QCoro::Task<> nothingToSend()
{
    co_return;
}

// What the two variants of the tab differ in.
struct Variant {
    QString title;
    // Points at the controller's own value, which the sheet edits and the submit function reads,
    // so the controller must still exist whenever the rate row is tapped.
    Rx<QString> *text;
    // Whether "No Review Found" shows for the details' reviews list.
    bool missingListIsEmpty;
    bool scrolls;
    ReviewSheet::Options sheet;
    // Takes just the rating, because the text is read from the controller at the moment of the
    // call.
    ReviewSheet::Submit submit;
};

NetworkImageWidget *avatar(const QString &url, int diameter, QWidget *parent)
{
    auto *picture = new NetworkImageWidget(parent);
    picture->setFixedSize(diameter, diameter);
    picture->setCircular(true);
    picture->setFit(NetworkImageWidget::Fit::Cover);
    picture->setUrl(url);
    return picture;
}

// Missing fields do not stop a card: they become an empty name, an empty comment and 0 stars. The
// card is returned without a parent, so whoever asks for it has to place it.
QWidget *reviewCard(const Review &review)
{
    auto *card = new RoundedBox([](const Theme &theme) { return theme.cardColor; }, 8);
    card->setObjectName(u"reviewCard"_s);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    NetworkImageWidget *picture = avatar(review.userImage.value_or(QString()), 40, card);
    picture->setBackground(avatarBackground);
    row->addWidget(picture, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(4);
    auto *nameRow = new QHBoxLayout;
    StyledLabel *name = CustomText::cartTotal(review.userName.value_or(QString()));
    name->setObjectName(u"reviewerName"_s);
    nameRow->addWidget(name, 1);
    nameRow->addWidget(new StarCounterWidget(review.star.value_or(0), 10, reviewStarColor), 0,
                       Qt::AlignRight);
    column->addLayout(nameRow);
    StyledLabel *comment = CustomText::courseStructure(review.comment.value_or(QString()));
    comment->setObjectName(u"reviewComment"_s);
    column->addWidget(comment);
    row->addLayout(column, 1);
    return card;
}

// One back step, as the accepted review asks: it closes the sheet (or a notice showing over it).
void closeSheet()
{
    if (Navigator *navigator = Navigator::instance())
        navigator->back();
}

void openSheet(const Variant &variant, const KeyValueStore &box, double heightUnit, double widthUnit)
{
    // Emptied before the sheet is built, because its constructor copies the text into the field.
    // Each opening thus starts blank, and an earlier draft is dropped even when the login notice
    // shows instead.
    variant.text->set(QString());
    if (!api::signedIn()) {
        CustomAlertBox::showLoginAlertDialog(i18n::translated(u"Login"_s),
                                             i18n::translated(u"You are not Logged In"_s),
                                             i18n::translated(u"Login"_s));
        return;
    }
    if (Navigator *navigator = Navigator::instance())
        navigator->showBottomSheet(
            new ReviewSheet(variant.sheet, *variant.text, variant.submit, heightUnit, widthUnit));
}

QWidget *reviewTab(const Variant &variant, const CourseMain &item, const KeyValueStore &box,
                   double heightUnit, double widthUnit)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(10);

    auto *rate = new RaisedButton([](const Theme &theme) { return theme.cardColor; }, 23, 0, content);
    rate->setObjectName(u"rateRow"_s);
    rate->setFixedHeight(qRound(6 * heightUnit));
    auto *rateRow = new QHBoxLayout(rate);
    rateRow->setContentsMargins(20, 0, 20, 0);
    rateRow->addWidget(CustomText::cartTotal(variant.title));
    rateRow->addStretch();
    rateRow->addWidget(iconLabel(plusGlyph, 15, [](const Theme &theme) { return theme.primaryColor; }));
    // The handler copies the variant, since the one passed in is a local of reviewWidget and is
    // gone by the time of a tap. box is held by reference and has to outlive the button.
    QObject::connect(rate, &QAbstractButton::clicked, rate, [variant, &box, heightUnit, widthUnit] {
        openSheet(variant, box, heightUnit, widthUnit);
    });
    column->addWidget(rate);

    // A list that is present decides by its own length, a missing one by the variant. With no list
    // and missingListIsEmpty false, neither the notice nor any card is added and the rate row
    // stands alone.
    const bool empty = item.reviews ? item.reviews->isEmpty() : variant.missingListIsEmpty;
    if (empty) {
        StyledLabel *none = themedText(i18n::translated(u"No Review Found"_s),
                                       [](const Theme &theme) { return roleStyle(theme, theme.titleSmall); });
        none->setObjectName(u"noReviewFound"_s);
        column->addWidget(none);
    } else if (item.reviews) {
        // A card, and its avatar's request, only for the reviews that come into view.
        auto *reviews = new LazyColumn;
        reviews->setSpacing(column->spacing());
        // The card maker keeps this copy, so cards made later do not lean on item, which is only a
        // reference. QList shares its data, which makes the copy cheap.
        const QList<Review> list = *item.reviews;
        reviews->setItems(int(list.size()), [list](int index) { return reviewCard(list.at(index)); },
                          estimatedReviewHeight);
        column->addWidget(reviews);
    }
    column->addStretch();

    // The object name goes on the outermost widget: the content itself here, the scroll area
    // further down.
    if (!variant.scrolls) {
        content->setObjectName(u"Tab4"_s);
        return content;
    }
    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"Tab4"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    // Keeps the content as wide as the viewport. With the horizontal bar switched off, there would
    // be no bar to reach anything wider.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    return scroll;
}

// The sheet's surface: the card colour over the canvas, its top corners rounded 30.
class SheetSurface : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Theme &theme = Themes::current();
        QPainterPath path;
        const QRectF r = rect();
        // This shape rounds all four corners; the plain rectangle added next starts 30 pixels
        // lower and squares the bottom two. On a sheet 400 pixels high it covers y from 30 to 400.
        path.addRoundedRect(r, 30, 30);
        path.addRect(r.adjusted(0, 30, 0, 0));
        // The default odd-even rule would leave the overlap of the two shapes unpainted, which is
        // nearly the whole sheet; the winding rule joins them.
        path.setFillRule(Qt::WindingFill);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The canvas colour goes down first, so a card colour with some transparency blends with
        // it and not with the page behind the sheet.
        painter.fillPath(path.simplified(), theme.canvasColor);
        painter.fillPath(path.simplified(), theme.cardColor);
    }
};

} // namespace

// ---- RatingBar ----------------------------------------------------------------------------------

RatingBar::RatingBar(double initial, int starSize, QWidget *parent)
    : QWidget(parent)
    , m_starSize(starSize)
    , m_rating(initial)
{
    setObjectName(u"ratingBar"_s);
    setCursor(Qt::PointingHandCursor);
    // In a constructor this virtual call reaches RatingBar's own sizeHint, whatever a subclass
    // overrides. It needs m_starSize to be set already; stars of 30 pixels give a bar of 150 by
    // 30.
    setFixedSize(sizeHint());
}

void RatingBar::setRating(double rating)
{
    // Doubling, rounding up and halving gives the half steps: 3.2 becomes 6.4, then 7, then 3.5.
    // The bounds come last, so 0.3 first becomes 0.5 and is then raised to 1.
    const double stepped = qBound(lowest, std::ceil(rating * 2) / 2, highest);
    // Half steps are exact in a double, so the plain comparison is reliable. It keeps a drag
    // inside one half star from emitting the same rating over and over.
    if (stepped == m_rating)
        return;
    m_rating = stepped;
    update();
    emit ratingChanged(m_rating);
}

double RatingBar::ratingAt(int x) const
{
    // With stars of 30 pixels, x = 70 is 2.33 stars, doubled 4.67, rounded up to 5 and halved to
    // 2.5. A press on the left half of the first star still gives 1, and a position outside the
    // bar gives the nearest bound.
    return qBound(lowest, std::ceil(double(x) / m_starSize * 2) / 2, highest);
}

QSize RatingBar::sizeHint() const
{
    return QSize(int(highest) * m_starSize, m_starSize);
}

void RatingBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QList<StarCounterWidget::Star> stars = StarCounterWidget::starsFor(m_rating);
    for (int i = 0; i < stars.size(); ++i) {
        painter.setFont(app_fonts::iconFont(StarCounterWidget::iconStyle(stars.at(i)), m_starSize * 4 / 5));
        painter.setPen(amber);
        // Each star is centred in a cell of m_starSize pixels, the same width that ratingAt
        // divides by, so a press lands on the star drawn there.
        painter.drawText(QRect(i * m_starSize, 0, m_starSize, m_starSize), Qt::AlignCenter,
                         QString(StarCounterWidget::glyph(stars.at(i))));
    }
}

void RatingBar::mousePressEvent(QMouseEvent *event)
{
    setRating(ratingAt(event->position().toPoint().x()));
}

void RatingBar::mouseMoveEvent(QMouseEvent *event)
{
    // A move event's button() is always NoButton, so the held buttons are tested. Qt keeps sending
    // moves to the pressed widget when the pointer leaves it, so x can be negative or beyond the
    // last star here.
    if (event->buttons() & Qt::LeftButton)
        setRating(ratingAt(event->position().toPoint().x()));
}

// ---- ReviewSheet --------------------------------------------------------------------------------

ReviewSheet::ReviewSheet(const Options &options, Rx<QString> &text, Submit submit, double heightUnit,
                         double widthUnit, QWidget *parent)
    : QWidget(parent)
    , m_submit(std::move(submit))
    , m_field(new QPlainTextEdit)
    , m_bar(new RatingBar(RatingBar::highest, 30))
{
    setObjectName(u"reviewSheet"_s);
    setFixedHeight(qRound(54.68 * heightUnit));
    auto *surface = new SheetSurface(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(surface);

    // The sheet's height is fixed, so the form sits in a scroll area and can still be reached
    // where it does not fit.
    auto *scroll = new QScrollArea(surface);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *surfaceLayout = new QVBoxLayout(surface);
    surfaceLayout->setContentsMargins(0, 10, 0, 10);
    surfaceLayout->addWidget(scroll);

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 0, 16, 0);
    column->setSpacing(0);

    auto *handle = new RaisedButton([](const Theme &) { return handleColor; }, 2, 0, content);
    handle->setObjectName(u"sheetHandle"_s);
    // A heightUnit below 0.5 would round to a height of 0 and hide the handle, hence the minimum
    // of 1 pixel.
    handle->setFixedSize(qRound(18.66 * widthUnit), qMax(1, qRound(heightUnit)));
    // Names this very sheet, whereas closeSheet takes a back step that may close a notice lying
    // over it.
    connect(handle, &QAbstractButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::instance())
            navigator->closeModal(this);
    });
    column->addWidget(handle, 0, Qt::AlignHCenter);
    column->addSpacing(5);

    StyledLabel *title = themedText(options.title, [](const Theme &theme) {
        return roleStyle(theme, theme.titleMedium, std::nullopt, 20);
    });
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addSpacing(5);
    StyledLabel *yourRating = themedText(i18n::translated(u"Your rating"_s), [](const Theme &theme) {
        return roleStyle(theme, theme.titleSmall);
    });
    yourRating->setAlignment(Qt::AlignCenter);
    column->addWidget(yourRating);
    column->addSpacing(5);

    // The bar reports changes only and stays silent about its initial value. m_rating must
    // therefore start at the value the bar is built with, which is RatingBar::highest for both.
    connect(m_bar, &RatingBar::ratingChanged, this, [this](double rating) { m_rating = rating; });
    column->addWidget(m_bar, 0, Qt::AlignHCenter);
    column->addSpacing(10);

    auto *inputRow = new QHBoxLayout;
    inputRow->setSpacing(10);
    NetworkImageWidget *picture = avatar(options.avatarUrl, 40, content);
    picture->setObjectName(u"sheetAvatar"_s);
    picture->setShowSpinner(true);
    picture->setFallbackAsset(options.avatarFallback);
    inputRow->addWidget(picture, 0, Qt::AlignTop);

    m_field->setObjectName(u"reviewField"_s);
    m_field->setPlaceholderText(i18n::translated(u"Your Review"_s));
    m_field->setFixedHeight(qRound(12.19 * heightUnit));
    // Filled before textChanged is connected, so the initial text is not written back to the
    // controller.
    m_field->setPlainText(text());
    // The style sheet holds finished colour values, which do not follow the theme, so it is put
    // together again whenever the theme mode changes.
    const auto restyle = [this] {
        const Theme &theme = Themes::current();
        m_field->setFont(theme.titleSmall.font());
        m_field->setStyleSheet(
            u"QPlainTextEdit { background: %1; color: %2; border: 1px solid rgba(142, 153, 183, 102);"
            " border-radius: 5px; padding: 4px; }"_s.arg(theme.canvasColor.name(),
                                                         theme.colorOf(theme.titleSmall).name()));
    };
    restyle();
    observe(m_field, {&Themes::mode()}, restyle);
    // One half of a two-way link between field and controller. The lambda refers to the
    // controller's value and not to a local, so it stays usable after the constructor as long as
    // the controller outlives the sheet.
    connect(m_field, &QPlainTextEdit::textChanged, this, [this, &text] { text.set(m_field->toPlainText()); });
    // The controller empties the text after an accepted review.
    observe(m_field, {&text}, [this, &text] {
        // After a key press both sides are already equal and nothing happens. Without this test
        // setPlainText would run on typing too, sending the cursor to the start and clearing the
        // undo history.
        if (m_field->toPlainText() != text())
            m_field->setPlainText(text());
    });
    inputRow->addWidget(m_field, 1);
    column->addLayout(inputRow);
    column->addSpacing(10);

    auto *send = new RaisedButton([](const Theme &theme) { return theme.primaryColor; }, 5, 0, content);
    send->setObjectName(u"submitReviewButton"_s);
    send->setFixedSize(qRound(50 * widthUnit), qRound(5 * heightUnit));
    auto *sendRow = new QHBoxLayout(send);
    sendRow->setContentsMargins(0, 0, 0, 0);
    const bool white = options.whiteSubmitText;
    StyledLabel *sendText = themedText(i18n::translated(u"Submit Review"_s), [white](const Theme &theme) {
        return roleStyle(theme, theme.titleSmall, white ? std::optional<QColor>(Qt::white) : std::nullopt);
    });
    sendText->setAlignment(Qt::AlignCenter);
    sendRow->addWidget(sendText);
    connect(send, &QAbstractButton::clicked, this, &ReviewSheet::submit);
    // Takes the same path as the button, so the m_sending check covers both ways to submit.
    submitOnCtrlEnter(m_field, [this] { ReviewSheet::submit(); });
    column->addWidget(send, 0, Qt::AlignHCenter);
    column->addStretch();
    scroll->setWidget(content);
}

void ReviewSheet::submit()
{
    if (m_sending)
        return;
    // Has to be set before send is called: a QCoro task starts running at the call and can finish
    // inside it, as nothingToSend does. Set afterwards, the flag would stay up and block each
    // later submit.
    m_sending = true;
    send(this);
}

// Static and given a QPointer, so that nothing after the await relies on this; the pointer turns
// null once the sheet is destroyed.
QCoro::Task<> ReviewSheet::send(QPointer<ReviewSheet> sheet)
{
    // The controller closes the sheet when the review is accepted; it may be gone afterwards.
    // The task is held in a local, as GCC 12 mishandles an awaited call through std::function.
    QCoro::Task<> sending = sheet->m_submit(sheet->m_rating);
    co_await std::move(sending);
    // A sheet that is still there, for instance because there was no id to send for, can submit
    // again.
    if (sheet)
        sheet->m_sending = false;
}

// ---- The two variants ---------------------------------------------------------------------------

QWidget *reviewWidget(HomeController *home, DashboardController *dashboard, KeyValueStore &box,
                      double heightUnit, double widthUnit)
{
    const QString title = i18n::translated(u"Rate the course"_s);
    // The title and the picture's address are copied now, when the tab is built. The text and the
    // course's id are read through the controller only when the review is sent.
    const Variant variant{
        .title = title,
        .text = &home->reviewTextController,
        .missingListIsEmpty = false,
        .scrolls = true,
        .sheet = {.title = title,
                  .avatarUrl = dashboard->profileData.image.value_or(QString()),
                  .whiteSubmitText = true},
        .submit = [home](double rating) -> QCoro::Task<> {
            // Without an id, or with a JSON null in its place, no request is made and the sheet
            // stays open.
            const std::optional<Json> &id = home->courseDetails().id;
            if (!id || id->is_null())
                return nothingToSend();
            // The lambda passes on the controller's task and is no coroutine itself. That matters
            // because it is stored in the sheet: a coroutine lambda would lose its captures if the
            // sheet were destroyed during the request.
            return home->submitCourseReview(*id, home->reviewTextController(), rating);
        },
    };
    QWidget *tab = reviewTab(variant, home->courseDetails(), box, heightUnit, widthUnit);
    // With tab as the context object, the connection ends when the tab is destroyed.
    QObject::connect(home, &HomeController::reviewFormCloseRequested, tab, closeSheet);
    return tab;
}

QWidget *reviewWidget(ClassController *classes, double heightUnit, double widthUnit, KeyValueStore &box)
{
    const QString title = i18n::translated(u"Rate the class"_s);
    const Variant variant{
        .title = title,
        .text = &classes->reviewTextController,
        .missingListIsEmpty = true,
        .scrolls = false,
        .sheet = {.title = title,
                  .avatarUrl = classes->dashboardController->profileData.image.value_or(QString()),
                  .whiteSubmitText = false},
        .submit = [classes](double rating) -> QCoro::Task<> {
            // A missing id reaches the controller as a default Json value; unlike the course
            // variant, there is no early return here.
            return classes->submitCourseReview(classes->classDetails().id.value_or(Json()),
                                               classes->reviewTextController(), rating);
        },
    };
    QWidget *tab = reviewTab(variant, classes->classDetails(), box, heightUnit, widthUnit);
    QObject::connect(classes, &ClassController::reviewFormCloseRequested, tab, closeSheet);
    return tab;
}

// Differs from the other class overload in its title, the white submit text, the fallback picture
// and the source of the profile, which is the dashboard passed in and not the class controller's
// own.
QWidget *reviewWidget(ClassController *classes, DashboardController *dashboard, KeyValueStore &box,
                      double heightUnit, double widthUnit)
{
    const QString title = i18n::translated(u"Rate the course"_s);
    const Variant variant{
        .title = title,
        .text = &classes->reviewTextController,
        .missingListIsEmpty = true,
        .scrolls = false,
        .sheet = {.title = title,
                  .avatarUrl = dashboard->profileData.image.value_or(QString()),
                  .whiteSubmitText = true,
                  .avatarFallback = u"images/fcimg.png"_s},
        .submit = [classes](double rating) -> QCoro::Task<> {
            return classes->submitCourseReview(classes->classDetails().id.value_or(Json()),
                                               classes->reviewTextController(), rating);
        },
    };
    QWidget *tab = reviewTab(variant, classes->classDetails(), box, heightUnit, widthUnit);
    QObject::connect(classes, &ClassController::reviewFormCloseRequested, tab, closeSheet);
    return tab;
}
