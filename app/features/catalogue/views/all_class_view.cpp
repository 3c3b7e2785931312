/*
 * Shows the catalogue's classes as cards in the grid inherited from SearchableGridView, with a
 * title and a filter drawer. List, loading flag and title live in ClassController; observers copy
 * them into the widgets, so refresh() changes the controller and then starts a fetch. The title is
 * kept there as translated text, so the view remembers the wordings it last used to recognise it
 * after a language change. A strip along the end edge turns a sideways drag into opening the
 * drawer.
 */
#include "features/catalogue/views/all_class_view.h"

#include "config/app_config.h"
#include "core/i18n/translations.h"
#include "config/themes.h"
#include "features/catalogue/controllers/class_controller.h"
#include "core/obtain_controller.h"
#include "session/site_controller.h"
#include "ui/navigator.h"
#include "ui/network_image.h"
#include "ui/kit/custom_text.h"
#include "ui/kit/shadow.h"
#include "ui/kit/single_item_card_widget.h"
#include "ui/kit/styled_label.h"
#include "features/catalogue/views/course_opening.h"
#include "features/catalogue/views/filter_drawer.h"
#include "ui/kit/tap_feedback.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int itemHeight = 185;
constexpr int cardWidth = 174;
constexpr int pictureHeight = 90;
constexpr qreal drawerWidthFactor = 0.9;
// Serves both as the strip's width and as the margin kept free in the body, so the two stay equal
// when it changes.
constexpr int edgeWidth = 12;
// Twice the strip's width, so a drag that counts has left the strip: a plain click with a small
// slip opens nothing.
constexpr int dragDistance = 24;

QString allClassTitle()
{
    return app_config::stctrl()->translated(u"All Class"_s);
}

// One class as a button: picture with price badge on top, title and instructor below. The whole
// card takes the tap.
class ClassCard : public QAbstractButton {
public:
    ClassCard(const Course &entry, std::function<void()> onTap)
    {
        setObjectName(u"classCard"_s);
        setFixedWidth(cardWidth);
        // A button's roles would pass to the labels inside, which would then draw in ButtonText.
        setBackgroundRole(QPalette::Window);
        setForegroundRole(QPalette::WindowText);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        // The button has no text of its own, so screen readers need the title as its name.
        setAccessibleName(entry.title);
        TapFeedback::attach(this);
        // An empty function is not connected, since calling it on a click would throw.
        if (onTap)
            connect(this, &QAbstractButton::clicked, this, std::move(onTap));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 8);
        layout->setSpacing(0);

        auto *picture = new NetworkImageWidget;
        picture->setObjectName(u"classPicture"_s);
        picture->setFixedSize(cardWidth, pictureHeight);
        picture->setCornerRadius(5);
        picture->setShowSpinner(true);
        picture->setFallbackAsset(u"images/fcimg_class.png"_s);
        picture->setUrl(entry.image);
        layout->addWidget(picture);

        // The badge is a child of the picture and in no layout, so it lies over the image and has
        // to be sized and placed by hand.
        auto *badge = new QLabel(AllClassView::priceBadgeText(entry), picture);
        badge->setObjectName(u"classPriceBadge"_s);
        badge->setTextFormat(Qt::PlainText);
        badge->setAlignment(Qt::AlignCenter);
        badge->setStyleSheet(
            u"QLabel { background: #d7598f; color: white; font-size: 12px; padding: 0 4px; }"_s);
        // 40 x 20, wider only when the amount needs it.
        badge->setMinimumSize(40, 20);
        badge->setFixedHeight(20);
        // The size must be settled before the move, which uses the width: a badge 60 wide goes to
        // x = 174 - 60 = 114, one at the minimum of 40 to x = 134.
        badge->adjustSize();
        // At the picture's end: its left edge under Arabic.
        badge->move(i18n::mirrored() ? 0 : cardWidth - badge->width(), 0);

        auto *texts = new QVBoxLayout;
        texts->setContentsMargins(8, 6, 8, 0);
        texts->setSpacing(2);
        texts->addWidget(CustomText::courseTitle(entry.title));
        texts->addWidget(CustomText::cardInstructor(entry.assignedInstructor));
        texts->addStretch();
        layout->addLayout(texts, 1);
        addShadow(this, 8, QPointF(0, 2), QColor(158, 158, 158, 90));
    }

protected:
    // Draws only the card's background; the child widgets paint themselves on top. The radius of 5
    // matches the picture's corners.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Themes::current().cardColor);
        painter.drawRoundedRect(QRectF(rect()), 5, 5);
    }
};

// A thin strip along the end edge: dragging from it towards the middle opens the drawer.
class EdgeDragStrip : public QWidget {
public:
    EdgeDragStrip(QWidget *parent, std::function<void()> onDrag)
        : QWidget(parent)
        , m_onDrag(std::move(onDrag))
    {
        setObjectName(u"endEdge"_s);
        setCursor(Qt::SizeHorCursor);
        // The strip is in no layout, so it watches its parent to follow size and direction
        // changes.
        parent->installEventFilter(this);
        place();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() &&
            (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange))
            place();
        // The event is only observed; returning true would keep the resize from the page itself.
        return false;
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // Remembers where a left press began, in the strip's own coordinates. Another button
        // clears the start, so its moves are ignored.
        m_start = event->button() == Qt::LeftButton ? std::optional(event->position().x()) : std::nullopt;
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_start)
            return;
        const qreal moved = event->position().x() - *m_start;
        // The pull must go towards the middle: leftwards normally, rightwards under a
        // right-to-left layout. Pressed at x = 10, the drag fires at x = -14, where -moved reaches
        // 24. The widget still gets these moves outside its bounds because the press grabbed the
        // mouse.
        if ((isRightToLeft() ? moved : -moved) >= dragDistance) {
            // Cleared before the callback, so one drag opens the drawer once, however far it goes
            // on.
            m_start.reset();
            m_onDrag();
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        m_start.reset();
        event->accept();
    }

private:
    void place()
    {
        const QWidget *page = parentWidget();
        // On a page 400 wide the strip starts at x = 388, or at 0 when mirrored.
        setGeometry(isRightToLeft() ? 0 : page->width() - edgeWidth, 0, edgeWidth, page->height());
        // Siblings added later would otherwise lie above the strip and take its presses.
        raise();
    }

    std::function<void()> m_onDrag;
    std::optional<qreal> m_start;
};

} // namespace

AllClassView::AllClassView(QWidget *parent)
    : SearchableGridView(u"allClass"_s, false, itemHeight, parent)
    , m_classes(obtainController<ClassController>())
{
    // The end edge is kept free for the drawer's drag, clear of the scroll bar.
    body()->setContentsMargins(0, 0, edgeWidth, 0);
    // The view owns the strip as its parent, so no pointer is kept.
    new EdgeDragStrip(this, [this] { openFilterDrawer(); });

    observe(this, {&m_classes->classTitle}, [this] { title()->setText(m_classes->classTitle()); });
    rememberTitles();
    observe(this, {&i18n::map(), &i18n::uiLocale()}, [this] {
        // The controller holds the title as text; the earlier wordings tell which one it is.
        const QString shown = m_classes->classTitle();
        // Compared with the wording of the previous language, because the controller already has
        // the new one to give. A title that is neither wording and not empty stays as it is.
        if (shown == m_myClassWording)
            m_classes->classTitle.set(i18n::translated(u"My Class"_s));
        else if (shown == m_allClassWording || shown.isEmpty())
            m_classes->classTitle.set(allClassTitle());
        // Must come after the comparison; it prepares for the next language change.
        rememberTitles();
    });
    observe(this, {&m_classes->isLoading, &m_classes->allClassList}, [this] { renderItems(); });
    build();
    // Set directly, so the label is right even if build() left the controller's title unchanged.
    title()->setText(m_classes->classTitle());
    renderItems();
}

QString AllClassView::priceBadgeText(const Course &entry)
{
    // Only a price above zero is shown as an amount; zero or less gives the word for free. The
    // discount price plays no part.
    if (entry.price > 0)
        return i18n::leftToRight(SingleItemCardWidget::priceText(entry.price) + u" دج"_s);
    return app_config::stctrl()->translated(u"Free"_s);
}

const QList<Course> &AllClassView::wholeList() const
{
    return m_classes->allClassList();
}

bool AllClassView::isListLoading() const
{
    return m_classes->isLoading();
}

QWidget *AllClassView::card(const Course &entry)
{
    // The tap handler keeps the id alone, as the entry may be gone from the list by the time of
    // the tap.
    const int id = entry.id;
    return new ClassCard(entry, [id] { course_opening::openClass(id); });
}

void AllClassView::rememberTitles()
{
    // Must use the same call that sets the title, or the text comparison after a language change
    // would fail.
    m_allClassWording = allClassTitle();
    m_myClassWording = i18n::translated(u"My Class"_s);
}

void AllClassView::build()
{
    m_classes->classTitle.set(allClassTitle());
}

void AllClassView::refresh()
{
    // The old entries, title and filter mark are cleared before the fetch starts, so nothing set
    // by the fetch is overwritten here.
    m_classes->allClassList.set({});
    m_classes->classTitle.set(allClassTitle());
    m_classes->isFiltered.set(false);
    m_classes->fetchAllClass();
}

void AllClassView::openFilterDrawer()
{
    if (Navigator *navigator = Navigator::instance())
        navigator->openDrawer(new FilterDrawer, drawerWidthFactor);
}
