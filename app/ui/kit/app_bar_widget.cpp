/*
 * Builds a screen's top bar once, in the constructor, from a fixed set of options, then keeps it
 * in step with the theme, the UI locale, the sign-in state and the size of its window. Parts that
 * an option leaves out stay null, so the later methods test those pointers rather than the
 * options. Observed changes run restyle() or retranslate(), and restyle() ends by placing the
 * filter button. One event filter serves the field, its row and the window: it resizes the bar,
 * moves the filter button and, when the row only leads elsewhere, turns clicks and keys into
 * openAllCourses().
 */
#include "ui/kit/app_bar_widget.h"

#include "config/app_config.h"
#include "config/fonts.h"
#include "config/themes.h"
#include "core/i18n/translations.h"
#include "ui/kit/shell_actions.h"
#include "ui/navigator.h"
#include "ui/network_image.h"
#include "ui/kit/icon_pixmaps.h"
#include "ui/kit/reading_direction.h"
#include "ui/kit/shadow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One factory shared by every bar. Being a local static, it exists from the first call on,
// whatever the order of static initialisation. It is empty until setAllCourseViewFactory() assigns
// through the returned reference.
std::function<QWidget *()> &allCourseViewFactory()
{
    static std::function<QWidget *()> factory;
    return factory;
}

constexpr int searchRowHeight = 50;
constexpr int filterSize = 20;
constexpr int filterInset = 14;
constexpr int searchIconInset = 12;

QToolButton *iconButton(const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    return button;
}

} // namespace

AppBarWidget::AppBarWidget(AppBarOptions options, QWidget *parent)
    : QWidget(parent)
    , showSearch(options.showSearch)
    , goToSearch(options.goToSearch)
    , showBack(options.showBack)
    , showFilterBtn(options.showFilterBtn)
    , onChanged(std::move(options.onChanged))
{
    setObjectName(QStringLiteral("appBar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 15, 0, 0);
    layout->setSpacing(0);

    auto *logoRow = new QHBoxLayout;
    followReadingMargins(logoRow, this, QMargins(0, 0, 10, 0));
    logoRow->setSpacing(0);
    if (showBack) {
        m_back = iconButton(QStringLiteral("appBarBack"), this);
        m_back->setFixedSize(48, 40);
        // The page stack is looked up at the click, not here, because the bar may be put into its
        // page only after it is built.
        connect(m_back, &QToolButton::clicked, this, [this] {
            if (PageStack *stack = PageStack::of(this))
                stack->pop();
        });
        logoRow->addWidget(m_back);
    } else {
        // Stands in for the back button, so the logo does not touch the edge.
        logoRow->addSpacing(16);
    }
    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("appBarLogo"));
    logo->setFixedSize(80, 30);
    // The picture is fitted inside 80 x 30 without distortion: one of 200 x 100 becomes 60 x 30,
    // and the label's alignment keeps the spare width on one side.
    logo->setPixmap(QPixmap(assetPath(QStringLiteral("images/logo.png")))
                        .scaled(80, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    logo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    logoRow->addWidget(logo);
    logoRow->addStretch();
    m_menu = iconButton(QStringLiteral("appBarMenu"), this);
    m_menu->setFixedSize(40, 40);
    connect(m_menu, &QToolButton::clicked, this, [] {
        if (shellActions().openMenu)
            shellActions().openMenu();
    });
    logoRow->addWidget(m_menu);
    layout->addLayout(logoRow);

    if (showSearch) {
        m_searchRow = new QFrame(this);
        m_searchRow->setObjectName(QStringLiteral("searchRow"));
        m_searchRow->setFixedHeight(searchRowHeight);
        addShadow(m_searchRow, 8, QPointF(0, 1), QColor(0, 0, 0, 30));
        auto *rowLayout = new QHBoxLayout(m_searchRow);
        rowLayout->setContentsMargins(searchIconInset, 0, 0, 0);
        rowLayout->setSpacing(8);
        m_searchIcon = new QLabel(m_searchRow);
        m_searchIcon->setObjectName(QStringLiteral("searchIcon"));
        m_searchIcon->setFixedSize(28, 28);
        rowLayout->addWidget(m_searchIcon);
        m_search = new QLineEdit(m_searchRow);
        m_search->setObjectName(QStringLiteral("searchField"));
        m_search->setFixedHeight(searchRowHeight);
        m_search->setReadOnly(goToSearch);
        // With input methods off, a field that only opens another screen does not bring up an
        // on-screen keyboard.
        m_search->setAttribute(Qt::WA_InputMethodEnabled, !goToSearch);
        m_search->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
        if (goToSearch) {
            // Only the keyboard focuses it (Enter or Space then opens the search); a click opens
            // the search at once.
            m_search->setFocusPolicy(Qt::TabFocus);
            m_search->setCursor(Qt::PointingHandCursor);
        }
        m_search->installEventFilter(this);
        // The row is watched as well as the field: it receives clicks beside the text, such as
        // those on the icon, and its resizes move the filter button.
        m_searchRow->installEventFilter(this);
        // textChanged also fires when code sets the text, so onChanged hears of those changes too.
        connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (this->onChanged)
                this->onChanged(text);
        });
        rowLayout->addWidget(m_search);
        if (showFilterBtn) {
            // Made only within the search row, so showFilterBtn has no effect without showSearch.
            // The button is not added to rowLayout: it floats over the field, and
            // placeFilterButton() sets its position.
            m_filter = iconButton(QStringLiteral("filterButton"), m_searchRow);
            m_filter->setFixedSize(filterSize + 16, filterSize + 16);
            m_filter->setIconSize(QSize(filterSize, filterSize));
            connect(m_filter, &QToolButton::clicked, this, &AppBarWidget::onFilterTapped);
        }
        auto *searchLayout = new QHBoxLayout;
        searchLayout->setContentsMargins(16, 0, 16, 0);
        searchLayout->addWidget(m_searchRow);
        layout->addLayout(searchLayout);
    }
    layout->addStretch();

    // Both the accessor and the value it returns may be missing; the menu button then stays
    // visible. The lambda keeps the raw pointer, so the value must outlive the observation.
    if (const Rx<bool> *signedIn = shellActions().signedIn ? shellActions().signedIn() : nullptr) {
        observe(this, {signedIn}, [this, signedIn] { m_menu->setVisible(!(*signedIn)()); });
        m_menu->setVisible(!(*signedIn)());
    }
    observe(this, {&Themes::mode()}, [this] { restyle(); });
    // The locale matters here too, because it decides the side on which restyle() places the
    // filter button.
    observe(this, {&i18n::uiLocale()}, [this] { restyle(); });
    observe(this, {&i18n::map(), &i18n::uiLocale()}, [this] { retranslate(); });
    retranslate();
    restyle();
    updateHeight();
}

void AppBarWidget::retranslate()
{
    if (m_search)
        m_search->setPlaceholderText(i18n::translated(QStringLiteral("What do you want to learn?")));
}

void AppBarWidget::setAllCourseViewFactory(std::function<QWidget *()> factory)
{
    allCourseViewFactory() = std::move(factory);
}

// The window's height is multiplied before the integer division: 800 gives 160 with the search row
// and 80 without. A bar that is its own window must not measure itself, or each update would
// shrink it further; it takes 720 instead, giving 144 or 72.
QSize AppBarWidget::sizeHint() const
{
    const QWidget *w = window();
    const int windowWidth = w && w != this ? w->width() : QWidget::sizeHint().width();
    const int windowHeight = w && w != this ? w->height() : 720;
    return QSize(windowWidth, windowHeight * (showSearch ? 20 : 10) / 100);
}

void AppBarWidget::updateHeight()
{
    setFixedHeight(sizeHint().height());
}

// Needs the search row to exist; callers make sure of that. The object name in the selector keeps
// the border off the icon, since a QLabel is a QFrame too.
void AppBarWidget::restyleSearchRow()
{
    // The field's focus marks the whole row: a read-only field shows no cursor.
    const Theme &theme = Themes::current();
    m_searchRow->setStyleSheet(
        QStringLiteral("QFrame#searchRow { background-color: %1; border-radius: 5px; border: %2; }")
            .arg(theme.canvasColor.name(QColor::HexArgb),
                 m_search->hasFocus() ? QStringLiteral("2px solid ") + theme.primaryColor.name()
                                      : QStringLiteral("none")));
}

void AppBarWidget::restyle()
{
    const Theme &theme = Themes::current();
    const QColor iconColor = theme.iconColor;
    if (m_back)
        m_back->setIcon(icon_pixmaps::glyph(backArrowGlyph(), 20, theme.textColor));
    m_menu->setIcon(icon_pixmaps::glyph(QChar(0xf03a), 22, iconColor));
    m_menu->setIconSize(QSize(22, 22));
    if (m_back)
        m_back->setIconSize(QSize(20, 20));
    if (m_search) {
        m_search->setFont(theme.bodyMedium.font());
        m_search->setStyleSheet(
            QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; }")
                .arg(theme.colorOf(theme.bodyMedium).name(QColor::HexArgb)));
        QPalette p = m_search->palette();
        p.setColor(QPalette::PlaceholderText, theme.hintColor);
        m_search->setPalette(p);
        restyleSearchRow();
        m_searchIcon->setPixmap(icon_pixmaps::glyph(QChar(0xf002), 22, theme.hintColor).pixmap(22, 22));
        m_searchIcon->setAlignment(Qt::AlignCenter);
    }
    if (m_filter)
        m_filter->setIcon(icon_pixmaps::svg(QStringLiteral("images/filter_icon.svg"),
                                            QSize(filterSize, filterSize), iconColor));
    placeFilterButton();
    update();
}

void AppBarWidget::placeFilterButton()
{
    if (!m_searchRow)
        return;
    // The field's end is the right side, or the left for the UI locale "ar" alone, whatever
    // the layout direction; the search icon keeps to the other end, clear of the filter.
    const bool mirrored = i18n::mirrored();
    // Placed by absolute sides here, so the row must not be mirrored again by the window.
    m_searchRow->setLayoutDirection(Qt::LeftToRight);
    // The 12 pixel inset goes to the icon's end; the other end has none, so the field reaches the
    // row's edge beneath the filter button.
    if (auto *row = qobject_cast<QBoxLayout *>(m_searchRow->layout())) {
        row->setDirection(mirrored ? QBoxLayout::RightToLeft : QBoxLayout::LeftToRight);
        row->setContentsMargins(mirrored ? 0 : searchIconInset, 0, mirrored ? searchIconInset : 0, 0);
    }
    if (!m_filter)
        return;
    // With a 50 pixel row and a 36 pixel button, y is 7.
    const int y = (m_searchRow->height() - m_filter->height()) / 2;
    // The button is 8 pixels larger than its icon on each side, so taking 8 off the inset leaves
    // the icon itself 14 from the edge. In a row 343 wide x is 301, or 6 when mirrored.
    const int x = mirrored ? filterInset - 8 : m_searchRow->width() - m_filter->width() - filterInset + 8;
    m_filter->move(x, y);
    m_filter->raise();
    if (m_search) {
        // Keep the text clear of the button on whichever side it sits.
        const bool filterOnLeft = mirrored;
        // The button's 36 pixels plus the 6 between it and the edge: 42.
        const int room = m_filter->width() + filterInset - 8;
        m_search->setTextMargins(filterOnLeft ? room : 0, 0, filterOnLeft ? 0 : room, 0);
    }
}

void AppBarWidget::openAllCourses()
{
    PageStack *stack = PageStack::of(this);
    // Checked before the factory runs, so no page is built without a stack to take it. The factory
    // may also return null, and then nothing is pushed.
    if (!stack || !allCourseViewFactory())
        return;
    if (QWidget *page = allCourseViewFactory()())
        stack->push(page);
}

void AppBarWidget::onFilterTapped()
{
    if (goToSearch) {
        openAllCourses();
        return;
    }
    if (m_search)
        m_search->clearFocus();
    // Focus may lie elsewhere in the window than in this bar's field, so it is dropped there too
    // before the filter opens.
    if (QWidget *focused = window()->focusWidget())
        focused->clearFocus();
    if (shellActions().openFilter)
        shellActions().openFilter();
}

bool AppBarWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Resize) {
        updateHeight();
        // False lets the window go on to handle its own resize; the bar only listens.
        return false;
    }
    if (watched == m_searchRow && event->type() == QEvent::Resize) {
        placeFilterButton();
        return false;
    }
    if (watched == m_search && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        restyleSearchRow();
    // Other keys, Tab among them, pass through, so the keyboard can still leave the field.
    if (watched == m_search && goToSearch && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            openAllCourses();
            return true;
        }
    }
    if ((watched == m_search || watched == m_searchRow) && goToSearch &&
        event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        openAllCourses();
        // Consuming the release stops it at the field. Otherwise it could travel on to the row,
        // its parent, which is watched too, and push a second page.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void AppBarWidget::showEvent(QShowEvent *event)
{
    // The bar's height follows the window it is shown in.
    if (window() != m_watchedWindow) {
        // The bar may be shown again in another window, so the old one is let go first. The
        // QPointer turns null by itself if that window has been destroyed.
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window() != this ? window() : nullptr;
        if (m_watchedWindow)
            m_watchedWindow->installEventFilter(this);
    }
    updateHeight();
    placeFilterButton();
    QWidget::showEvent(event);
}

void AppBarWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        placeFilterButton();
    QWidget::changeEvent(event);
}

void AppBarWidget::paintEvent(QPaintEvent *)
{
    // The theme's bar background is transparent in both themes; nothing to fill.
}
