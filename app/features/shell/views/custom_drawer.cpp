/*
 * Builds the side drawer as a scrolling column of card-like rows, with one layout for a signed-in
 * student and another for a guest. CustomDrawer watches the sign-in flag, the translations, the
 * locale and the theme, and build() then throws the whole content away and makes it anew, so rows
 * need no code to change their titles. The loading flag takes a lighter path: renderProfile()
 * refreshes just the avatar and the name in place. Rows are DrawerListItem buttons that keep a
 * function for drawing their icon, so a theme change can recolour them, and their clicks go to the
 * navigator, the theme service or the dashboard controller.
 */
#include "features/shell/views/custom_drawer.h"

#include "config/app_config.h"
#include "session/dashboard_controller.h"
#include "session/site_controller.h"
#include "ui/navigator.h"
#include "ui/network_image.h"
#include "services/theme_service.h"
#include "ui/kit/icon_pixmaps.h"
#include "ui/kit/styled_label.h"
#include "ui/kit/tap_feedback.h"
#include "features/account/views/account_widgets.h"
#include "features/account/views/change_password.h"
#include "features/account/views/edit_profile_page.h"
#include "features/account/views/settings_page.h"
#include "ui/kit/reading_direction.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Side in pixels of a row's icon. withAsset() asks for its SVG with a literal 22, so the two have
// to change together.
constexpr int rowIconSize = 22;
constexpr int arrowSize = 14;
constexpr int avatarSize = 90;
// Width of the white ring round the picture: 90 less 5 on both sides leaves a picture of 80 x 80.
constexpr int pictureInset = 5;
constexpr char16_t darkModeGlyph = 0xf186;
constexpr char16_t lightModeGlyph = 0xf185;
constexpr char16_t settingsGlyph = 0xf013;

// Looked up at each use and dereferenced without a null test, so the site controller must exist
// before a CustomDrawer is constructed.
SiteController *site()
{
    return app_config::stctrl();
}

} // namespace

// ---- DrawerListItem ---------------------------------------------------------------------------

DrawerListItem *DrawerListItem::withAsset(const QString &icon, const QString &title)
{
    // The asset name is captured by value because the painter outlives this call: restyle() runs
    // it again whenever the theme changes.
    return new DrawerListItem(
        [icon](const Theme &theme) { return icon_pixmaps::svg(icon, QSize(22, 22), theme.primaryColor); },
        title);
}

DrawerListItem::DrawerListItem(IconPainter icon, const QString &title, bool showArrow, QWidget *parent)
    : QAbstractButton(parent)
    , m_iconPainter(std::move(icon))
    , m_icon(new QLabel(this))
    , m_title(account_widgets::roleLabel(title, &Theme::titleSmall, this))
{
    // A button's roles would pass to the labels inside, which would then draw in ButtonText.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    // The title is drawn by a child label and the button's own text stays empty, so assistive
    // tools need the name set here.
    setAccessibleName(title);
    TapFeedback::attach(this)->setShape(4);
    setMinimumHeight(52);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(16);
    m_icon->setFixedSize(rowIconSize, rowIconSize);
    row->addWidget(m_icon);
    m_title->setObjectName(u"drawerRowTitle"_s);
    m_title->setMaxLines(1);
    m_title->setAlignment(Qt::AlignVCenter);
    alignStart(m_title);
    row->addWidget(m_title, 1);
    // Without the arrow m_arrow stays null, which is what hasArrow() reports and what restyle()
    // tests.
    if (showArrow) {
        m_arrow = new QLabel(this);
        m_arrow->setFixedSize(arrowSize, arrowSize);
        row->addWidget(m_arrow);
    }
    // The effect has to be installed before the first restyle(), which fetches it back through
    // graphicsEffect() and uses it without a null test.
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(6);
    shadow->setOffset(0, 1);
    setGraphicsEffect(shadow);

    observe(this, {&Themes::mode()}, [this] { restyle(); });
    restyle();
}

QString DrawerListItem::title() const
{
    return m_title->text();
}

// Redraws what was rendered for one particular theme: the icon and arrow pixmaps and the shadow
// colour. The row's title and the choice of icon stay as the constructor got them.
void DrawerListItem::restyle()
{
    const Theme &theme = Themes::current();
    m_icon->setPixmap(m_iconPainter(theme).pixmap(rowIconSize, rowIconSize));
    if (m_arrow)
        m_arrow->setPixmap(icon_pixmaps::glyphPixmap(forwardChevronGlyph(), arrowSize, theme.iconColor));
    // The static cast holds as long as the constructor's drop shadow remains this widget's
    // graphics effect.
    auto *shadow = static_cast<QGraphicsDropShadowEffect *>(graphicsEffect());
    // A light shadow; the dark theme has none.
    QColor shadowColor = theme.shadowColor;
    // A theme shadow with some opacity is set to alpha 60 of 255, about a quarter; a fully
    // transparent one stays at 0, so no shadow appears.
    if (shadowColor.alpha() > 0)
        shadowColor.setAlpha(60);
    shadow->setColor(shadowColor);
    update();
}

// Paints just the card; the icon, title and arrow are child labels drawn on top. The colour is
// read at paint time, so the update() in restyle() is enough to change it.
void DrawerListItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Themes::current().cardColor);
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
}

// ---- ProfileAvatar ----------------------------------------------------------------------------

ProfileAvatar::ProfileAvatar(QWidget *parent)
    : QWidget(parent)
    , m_network(new NetworkImageWidget(this))
{
    setObjectName(u"drawerAvatar"_s);
    setFixedSize(avatarSize, avatarSize);
    // Needs the fixed size set just before, since it derives from rect(): a 90 x 90 widget gives
    // the picture the area from (5, 5) with a side of 80.
    m_network->setGeometry(rect().adjusted(pictureInset, pictureInset, -pictureInset, -pictureInset));
    m_network->setCircular(true);
    m_network->setShowSpinner(true);
    m_network->setFallbackAsset(u"images/profile.jpg"_s);
    m_network->hide();
}

// Switches to the asset picture. The network widget is hidden but keeps its URL, so a later
// showUrl() with the same address can show it without setting it again.
void ProfileAvatar::showAsset(const QString &assetName)
{
    m_asset = assetName;
    m_assetPixmap = QPixmap(assetPath(assetName));
    m_network->hide();
    update();
}

void ProfileAvatar::showUrl(const QString &url)
{
    // Clearing the asset pixmap stops paintEvent() after the white disc, so no old asset shows
    // behind the network picture, and makes asset() return an empty string.
    m_asset.clear();
    m_assetPixmap = QPixmap();
    // Profile refreshes often bring the same address; skipping setUrl() then leaves the picture
    // already there alone.
    if (m_network->url() != QUrl(url))
        m_network->setUrl(url);
    m_network->show();
    update();
}

void ProfileAvatar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(rect());
    // Null while a network picture is shown, as the child widget then draws inside the ring, and
    // also when the asset could not be loaded.
    if (m_assetPixmap.isNull())
        return;
    const QRectF inner = QRectF(rect()).adjusted(pictureInset, pictureInset, -pictureInset, -pictureInset);
    QPainterPath circle;
    circle.addEllipse(inner);
    painter.setClipPath(circle);
    // Scaled to cover the circle.
    const QSizeF covered = QSizeF(m_assetPixmap.size()).scaled(inner.size(), Qt::KeepAspectRatioByExpanding);
    // Centres the scaled picture so that the excess is cut off equally on both sides. A 200 x 100
    // asset grows to 160 x 80 for the circle of 80; the centre is (45, 45), so it is drawn from x
    // = -35, y = 5, and the clip hides the rest.
    const QRectF target(inner.center() - QPointF(covered.width() / 2, covered.height() / 2), covered);
    painter.drawPixmap(target, m_assetPixmap, QRectF(m_assetPixmap.rect()));
}

// ---- CustomDrawer -----------------------------------------------------------------------------

CustomDrawer::CustomDrawer(QWidget *parent)
    : QWidget(parent)
    , m_dashboard(site()->dashboardController)
{
    setObjectName(u"customDrawer"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // A change in one of these replaces all rows, because titles, theme glyph and layout are fixed
    // when the rows are made.
    observe(this, {&m_dashboard->loggedIn, &site()->lang, &site()->uiLocale, &Themes::mode()}, [this] { build(); });
    // Loading touches the avatar and the name alone, so the rows and the scroll position survive a
    // profile refresh.
    observe(this, {&m_dashboard->isLoading}, [this] { renderProfile(); });
    build();
}

// Replaces the drawer's content with one made for the current state. The avatar and name pointers
// are cleared first: they point into the old content, and the guest layout leaves them null so
// that renderProfile() has nothing to do.
void CustomDrawer::build()
{
    m_signedIn = m_dashboard->loggedIn();
    m_avatar = nullptr;
    m_name = nullptr;
    if (m_content) {
        m_content->hide();
        // Deleted later, not at once, because the rebuild may be running inside the click of an
        // old row, such as the theme row. Hiding it first takes it out of the layout's space
        // meanwhile.
        m_content->deleteLater();
    }

    auto *area = new QScrollArea;
    area->setObjectName(u"drawerList"_s);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(12, 12, 12, 12);
    rows->setSpacing(10);
    if (m_signedIn)
        buildSignedIn(rows);
    else
        buildGuest(rows);
    rows->addStretch();
    area->setWidget(list);
    area->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which turns the background filling of its widget on.
    list->setAutoFillBackground(false);

    m_content = area;
    layout()->addWidget(area);
}

// Adds header, picture, name and action rows from top to bottom. m_avatar and m_name must both be
// set before renderProfile() is called, or it returns without filling them.
void CustomDrawer::buildSignedIn(QVBoxLayout *rows)
{
    auto *header = new QHBoxLayout;
    header->addWidget(backButton());
    header->addWidget(titleLabel(site()->translated(u"Account"_s), u"drawerTitle"_s), 1);
    rows->addLayout(header);

    m_avatar = new ProfileAvatar;
    rows->addWidget(m_avatar, 0, Qt::AlignHCenter);
    m_name = account_widgets::roleLabel(QString(), &Theme::titleSmall);
    m_name->setObjectName(u"drawerName"_s);
    m_name->setAlignment(Qt::AlignCenter);
    rows->addWidget(m_name);
    renderProfile();

    // Taken once for both page rows; the clicks test it, so without a navigator they do nothing.
    Navigator *navigator = Navigator::instance();
    DrawerListItem *editProfile = DrawerListItem::withAsset(u"images/icon_person.svg"_s,
                                                                     site()->translated(u"Edit Profile"_s));
    editProfile->setObjectName(u"drawerEditProfile"_s);
    // Opened above the drawer, which stays open beneath.
    connect(editProfile, &DrawerListItem::clicked, this, [navigator] {
        if (navigator)
            navigator->push(new EditProfile);
    });
    rows->addWidget(editProfile);

    DrawerListItem *changePassword = DrawerListItem::withAsset(
        u"images/icon_key.svg"_s, site()->translated(u"Change Password"_s));
    changePassword->setObjectName(u"drawerChangePassword"_s);
    connect(changePassword, &DrawerListItem::clicked, this, [navigator] {
        if (navigator)
            navigator->push(new ChangePassword);
    });
    rows->addWidget(changePassword);

    rows->addWidget(themeRow(false));
    rows->addWidget(settingsRow());

    DrawerListItem *signOut =
        DrawerListItem::withAsset(u"images/icon_signout.svg"_s, site()->translated(u"Sign Out"_s));
    signOut->setObjectName(u"drawerSignOut"_s);
    // Signing out does not close the drawer here; the guest layout comes from build() once the
    // observed loggedIn flag changes.
    DashboardController *dashboard = m_dashboard;
    connect(signOut, &DrawerListItem::clicked, this, [dashboard] { dashboard->removeToken(); });
    rows->addWidget(signOut);
}

void CustomDrawer::buildGuest(QVBoxLayout *rows)
{
    rows->addWidget(backButton(), 0, Qt::AlignLeading);
    rows->addWidget(titleLabel(site()->translated(u"Account"_s), u"drawerTitle"_s));
    // Kept in a local and not in m_avatar, so the end of a profile load does not replace the guest
    // picture.
    auto *avatar = new ProfileAvatar;
    avatar->showAsset(u"images/fcimg.png"_s);
    rows->addWidget(avatar, 0, Qt::AlignHCenter);
    rows->addWidget(titleLabel(site()->translated(u"Please Log in"_s), u"drawerPleaseLogIn"_s));
    rows->addWidget(themeRow(true));
    rows->addWidget(settingsRow());
}

// Shows one of three states: the placeholder with an empty name while loading, the default picture
// when the profile has no image, or else the image's URL. A missing image and an empty one are
// treated alike. Does nothing in the guest layout.
void CustomDrawer::renderProfile()
{
    if (!m_avatar || !m_name)
        return;
    if (m_dashboard->isLoading()) {
        m_avatar->showAsset(u"images/fcimg.png"_s);
        m_name->setText(QString());
        return;
    }
    const User &profile = m_dashboard->profileData;
    const QString image = profile.image.value_or(QString());
    if (image.isEmpty())
        m_avatar->showAsset(u"images/profile.jpg"_s);
    else
        m_avatar->showUrl(image);
    m_name->setText(profile.name.value_or(QString()));
}

QWidget *CustomDrawer::backButton()
{
    auto *button = new QToolButton;
    button->setObjectName(u"drawerBack"_s);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(40, 40);
    button->setIconSize(QSize(20, 20));
    button->setStyleSheet(u"QToolButton { border: none; background: transparent; }"_s);
    // Rendered once in the current theme's colour; a theme change brings a new button through
    // build().
    button->setIcon(icon_pixmaps::glyph(backArrowGlyph(), 20, Themes::current().iconColor));
    connect(button, &QToolButton::clicked, this, [] {
        if (Navigator *navigator = Navigator::instance())
            navigator->closeDrawer();
    });
    return button;
}

// The glyph stands for the theme in use while the title names the one a tap switches to: in dark
// mode the dark glyph goes with "Light Theme". Both are settled here, so the row relies on build()
// running again when the mode changes.
QWidget *CustomDrawer::themeRow(bool showArrow)
{
    const bool dark = Themes::mode()() == ThemeMode::Dark;
    const QChar glyph(dark ? darkModeGlyph : lightModeGlyph);
    auto *row = new DrawerListItem(
        [glyph](const Theme &theme) {
            return icon_pixmaps::glyph(glyph, rowIconSize, theme.primaryColor, app_fonts::IconStyle::Regular);
        },
        site()->translated(dark ? u"Light Theme"_s : u"Dark Theme"_s), showArrow);
    row->setObjectName(u"drawerTheme"_s);
    connect(row, &DrawerListItem::clicked, this, [] { ThemeService().switchTheme(); });
    return row;
}

QWidget *CustomDrawer::settingsRow()
{
    auto *row = new DrawerListItem(
        [](const Theme &theme) {
            return icon_pixmaps::glyph(QChar(settingsGlyph), rowIconSize, theme.primaryColor);
        },
        site()->translated(u"Settings"_s));
    row->setObjectName(u"drawerSettings"_s);
    connect(row, &DrawerListItem::clicked, this, [] {
        Navigator *navigator = Navigator::instance();
        if (!navigator)
            return;
        // Closed before the push, unlike the Edit Profile row. The shell answers the closing by
        // choosing a tab, so the tab beneath the settings page can change too. The handler uses
        // nothing of the drawer after this call.
        navigator->closeDrawer();
        navigator->push(new SettingsPage);
    });
    return row;
}

StyledLabel *CustomDrawer::titleLabel(const QString &text, const QString &objectName)
{
    StyledLabel *label = account_widgets::roleLabel(text, &Theme::titleMedium);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignVCenter);
    alignStart(label);
    return label;
}
