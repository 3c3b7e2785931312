/*
 * Builds the Dashboard tab from a collapsing header, a bar of tab buttons and a stack of list
 * pages. A click on a button goes to the shared tab controller, and the controller's value comes
 * back through an observer that turns the page and checks the button, so the widgets keep no
 * selection of their own. Typed search text also goes to that controller, where the pages pick up
 * the results. Wheel events bound for a list pass through an event filter first, which spends them
 * on the header's height before the list may move.
 */
#include "ui/kit/refresh_scroll_area.h"
#include "features/learning/views/dashboard_tab/course_and_class.h"

#include "config/app_config.h"
#include "config/fonts.h"
#include "config/styles.h"
#include "config/themes.h"
#include "core/i18n/translations.h"
#include "core/obtain_controller.h"
#include "features/learning/controllers/course_class_quiz_tab_controller.h"
#include "features/learning/views/dashboard_tab/my_class_view.h"
#include "features/learning/views/dashboard_tab/my_course_page.h"
#include "features/learning/views/dashboard_tab/my_quiz_view.h"
#include "ui/kit/icon_pixmaps.h"
#include "ui/kit/shadow.h"
#include "ui/network_image.h"
#include "core/rx.h"

#include <QAbstractScrollArea>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

constexpr int barHeight = 46;
constexpr int labelPixelSize = 12;
constexpr int labelPadding = 12;
constexpr int sidePadding = 20;
// With the header open at 160, the box starts 160 - 56 - 50 - 24 = 30 pixels below the logo strip
// and ends at 80 of the 104 left there, which keeps this gap of 24 under it.
constexpr int searchBoxBottomGap = 24;

// Shared by sizeHint() and paintEvent(), so that the width measured is the width drawn.
QFont tabFont()
{
    QFont font(app_fonts::avenirNext);
    font.setPixelSize(labelPixelSize);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

// ---- DashboardTabButton -----------------------------------------------------------------------

DashboardTabButton::DashboardTabButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    // The page sets the checked states from the controller's value. An auto-exclusive group would
    // refuse to uncheck its one checked button, which the click handler in CourseAndClass may have
    // to do.
    setAutoExclusive(false);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(barHeight);
    observe(this, {&Themes::mode()}, [this] { update(); });
}

QSize DashboardTabButton::sizeHint() const
{
    const QFontMetrics fm(tabFont());
    // Text 50 pixels wide asks for 50 + 2 * 12 = 74. The bar's equal stretch may give less, in
    // which case the paint code elides.
    return QSize(fm.horizontalAdvance(text()) + 2 * labelPadding, barHeight);
}

void DashboardTabButton::keyPressEvent(QKeyEvent *event)
{
    // A held key clicks once: its auto-repeats go on to the base class. click() takes the same
    // route as the mouse, so the clicked handler runs for both.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void DashboardTabButton::paintEvent(QPaintEvent *)
{
    const Theme &theme = Themes::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Checked comes before hovered: the pointer over the selected tab changes nothing.
    if (isChecked()) {
        painter.fillRect(rect(), theme.indicatorColor);
    } else if (m_hovered) {
        QColor tint = theme.indicatorColor;
        tint.setAlphaF(0.12f);
        painter.fillRect(rect(), tint);
    }
    if (hasFocus()) {
        painter.setPen(QPen(isChecked() ? QColor(Qt::white) : theme.primaryColor, 2));
        painter.drawRect(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
    painter.setFont(tabFont());
    painter.setPen(isChecked() ? QColor(Qt::white) : AppStyles::unSelectedTabTextColor);
    const QRect area = rect().adjusted(labelPadding, 0, -labelPadding, 0);
    // A long translated title ends in an ellipsis: a button 100 wide leaves it 100 - 24 = 76
    // pixels.
    painter.drawText(area, Qt::AlignCenter, painter.fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

void DashboardTabButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void DashboardTabButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// ---- CourseAndClass ---------------------------------------------------------------------------

CourseAndClass::CourseAndClass(QWidget *parent)
    : QWidget(parent)
    , m_tab(obtainController<CourseClassQuizTabController>())
    , m_header(new QWidget)
    , m_logo(new QLabel(m_header))
    , m_searchClip(new QWidget(m_header))
    , m_searchBox(new QFrame(m_searchClip))
    , m_searchIcon(new QLabel(m_searchBox))
    , m_search(new QLineEdit(m_searchBox))
    , m_pages(new QStackedWidget)
{
    setObjectName(u"courseAndClass"_s);
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header->setObjectName(u"dashboardHeader"_s);
    m_header->setFixedHeight(m_extent);
    m_logo->setObjectName(u"dashboardLogo"_s);
    m_logo->setFixedSize(80, 30);
    m_logo->setPixmap(QPixmap(assetPath(u"images/logo.png"_s)).scaled(80, 30, Qt::KeepAspectRatio,
                                                                      Qt::SmoothTransformation));
    m_logo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_searchBox->setObjectName(u"dashboardSearchBox"_s);
    m_searchBox->setFixedHeight(searchBoxHeight);
    addShadow(m_searchBox, 10, QPointF(0, 2), QColor(0, 0, 0, 36));
    auto *searchRow = new QHBoxLayout(m_searchBox);
    searchRow->setContentsMargins(12, 0, 12, 0);
    searchRow->setSpacing(8);
    m_searchIcon->setObjectName(u"dashboardSearchIcon"_s);
    m_searchIcon->setFixedSize(28, 28);
    m_searchIcon->setAlignment(Qt::AlignCenter);
    searchRow->addWidget(m_searchIcon);
    m_search->setObjectName(u"dashboardSearchField"_s);
    m_search->setFixedHeight(searchBoxHeight);
    m_search->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    m_search->setClearButtonEnabled(true);
    searchRow->addWidget(m_search, 1);
    // Clearing the field with its button arrives here too, as an empty text.
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_tab->onCourseSearchTextChanged(text); });
    layout->addWidget(m_header);

    auto *bar = new QWidget;
    bar->setObjectName(u"dashboardTabs"_s);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->setSpacing(0);
    const QStringList tabNames{u"myCoursesTab"_s, u"myClassesTab"_s, u"myQuizzesTab"_s};
    for (int i = 0; i < tabNames.size(); ++i) {
        auto *button = new DashboardTabButton(bar);
        button->setObjectName(tabNames.at(i));
        barRow->addWidget(button, 1);
        // A tap animates to the tab: the controller retitles and reloads only on a real change.
        connect(button, &QAbstractButton::clicked, this, [this, i] {
            // A checkable button has already flipped itself when clicked arrives, so its state is
            // put back to what the controller says. With tab 0 current, a click on tab 2 leaves
            // button 2 unchecked until the value becomes 2, and a click on tab 0 keeps button 0
            // checked.
            m_tabs.at(i)->setChecked(m_tab->tabController && m_tab->tabController->value() == i);
            m_tab->animateTo(i);
        });
        m_tabs << button;
    }
    layout->addWidget(bar);

    // Swiping is not a way between the tabs: only the bar changes them.
    for (DashboardListPage *page :
         std::initializer_list<DashboardListPage *>{new MyCoursePage, new MyClassView, new MyQuizView}) {
        // The order of the pages must match tabNames: one index picks the button, its label and
        // the page.
        m_pages->addWidget(page);
        // A scroll area gets its wheel events at the viewport, so the filter has to sit there and
        // not on the page.
        page->scrollArea()->viewport()->installEventFilter(this);
    }
    layout->addWidget(m_pages, 1);

    // The one place that turns the page. It runs once below for the starting tab and then on
    // changes of the controller's value; without a tab controller the first page stays.
    const auto select = [this] {
        const int index = m_tab->tabController ? m_tab->tabController->value() : 0;
        m_pages->setCurrentIndex(index);
        for (int i = 0; i < m_tabs.size(); ++i)
            m_tabs.at(i)->setChecked(i == index);
    };
    if (m_tab->tabController)
        observe(this, {m_tab->tabController.get()}, select);
    select();

    observe(this, {&m_tab->tabs, &m_tab->title, &i18n::map()}, [this] { retranslate(); });
    retranslate();
    observe(this, {&Themes::mode()}, [this] { restyle(); });
    restyle();
    observe(this, {&i18n::uiLocale()}, [this] { followLocale(); });
    followLocale();
}

// Null for an index outside the stack.
DashboardListPage *CourseAndClass::page(int index) const
{
    return qobject_cast<DashboardListPage *>(m_pages->widget(index));
}

void CourseAndClass::retranslate()
{
    const QStringList labels = m_tab->tabs();
    // value() gives an empty label where the controller has fewer names than there are buttons;
    // at() would assert.
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabs.at(i)->setText(labels.value(i));
    m_search->setPlaceholderText(i18n::translated(u"Search in"_s) + u' ' + m_tab->title());
}

void CourseAndClass::restyle()
{
    const Theme &theme = Themes::current();
    m_search->setFont(theme.bodyMedium.font());
    // HexArgb keeps the colour's alpha, which a plain hex name would drop.
    m_search->setStyleSheet(u"QLineEdit { background: transparent; border: none; color: %1; }"_s.arg(
        theme.colorOf(theme.bodyMedium).name(QColor::HexArgb)));
    // The style sheet sets the colour of typed text; the placeholder's colour goes in through the
    // palette.
    QPalette palette = m_search->palette();
    palette.setColor(QPalette::PlaceholderText, theme.hintColor);
    m_search->setPalette(palette);
    // The selector names the box by its object name, so the background and rounding do not spread
    // to the icon and the field inside. Renaming the box in the constructor would lose the style.
    m_searchBox->setStyleSheet(u"QFrame#dashboardSearchBox { background-color: %1; border-radius: 5px; }"_s.arg(
        theme.canvasColor.name(QColor::HexArgb)));
    // The colour is baked into the pixmap, so a theme change needs a new one.
    m_searchIcon->setPixmap(icon_pixmaps::glyph(QChar(0xf002), 22, theme.iconColor).pixmap(28, 28));
    update();
}

void CourseAndClass::followLocale()
{
    // The direction has to be set first: placeHeader() reads it to choose the logo's side.
    setLayoutDirection(i18n::mirrored() ? Qt::RightToLeft : Qt::LeftToRight);
    placeHeader();
}

void CourseAndClass::setExtent(int extent)
{
    // Callers may overshoot: 100 - 60 = 40 becomes 56, and 116 + 60 = 176 becomes 160.
    extent = qBound(int(collapsedHeight), extent, int(expandedHeight));
    if (extent == m_extent)
        return;
    m_extent = extent;
    m_header->setFixedHeight(extent);
    // The logo and the search box are placed by hand, not by a layout, so a new height has to
    // place them again.
    placeHeader();
}

void CourseAndClass::placeHeader()
{
    const int width = m_header->width();
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    // In a header 400 wide the logo, 80 wide, starts at 20, or at 400 - 20 - 80 = 300 when
    // mirrored. Its top is (56 - 30) / 2 = 13 at any extent, as it centres on the collapsed
    // height.
    m_logo->move(mirrored ? width - sidePadding - m_logo->width() : sidePadding,
                 (collapsedHeight - m_logo->height()) / 2);
    // The search box slides up under the bar as the header collapses.
    m_searchClip->setGeometry(0, collapsedHeight, width, qMax(0, m_extent - collapsedHeight));
    // Relative to the clip, which cuts off what lies above its top. Extent 160 gives 30, 130 gives
    // 0, and 80 gives -50, where the box of 50 is wholly out of sight.
    const int boxTop = m_extent - collapsedHeight - searchBoxHeight - searchBoxBottomGap;
    m_searchBox->setGeometry(sidePadding, boxTop, qMax(0, width - 2 * sidePadding), searchBoxHeight);
    // Hiding the clip when collapsed also takes the search field out of the Tab order.
    m_searchClip->setVisible(m_extent > collapsedHeight);
}

void CourseAndClass::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeHeader();
}

bool CourseAndClass::eventFilter(QObject *watched, QEvent *event)
{
    // The header scrolls away with the list first: scrolling down collapses it before the list
    // moves, scrolling up at the list's top opens it before a pull can refresh.
    if (event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        // The angle is preferred; the pixel distance serves devices that report no angle.
        const int dy = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->pixelDelta().y();
        const auto *viewport = qobject_cast<QWidget *>(watched);
        const auto *area = viewport ? qobject_cast<QAbstractScrollArea *>(viewport->parentWidget()) : nullptr;
        if (area) {
            const QScrollBar *scroll = area->verticalScrollBar();
            // A usual notch of 120 moves the header 60, so two notches close it: 160, 100, 56. The
            // minimum of 1 keeps a tiny touchpad delta from being swallowed with no movement.
            const int step = qMax(1, qAbs(dy) / 2);
            // Returning true keeps the event from the list. At 56 this test fails and the list
            // scrolls.
            if (dy < 0 && m_extent > collapsedHeight) {
                setExtent(m_extent - step);
                return true;
            }
            // Opening waits until the list stands at its top; before that, scrolling up moves the
            // list. From 56 two notches give 116 and then 160, after which the event passes
            // through.
            if (dy > 0 && scroll->value() <= scroll->minimum() && m_extent < expandedHeight) {
                setExtent(m_extent + step);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
