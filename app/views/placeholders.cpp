/*
 * Provides simple pages that show only a centred, translated title, with a top bar on some of
 * them. The factory functions differ just in title key, object name and bar options, and go
 * through page() to build a PlaceholderPage. The page keeps the key, not the translated text, so
 * that it can translate the title again when the site's language changes.
 */
#include "views/placeholders.h"

#include "config/app_config.h"
#include "controllers/site_controller.h"
#include "utils/widgets/app_bar_widget.h"
#include "utils/widgets/styled_label.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PlaceholderPage::PlaceholderPage(const QString &titleKey, bool withTopBar, bool showBack, QWidget *parent)
    : QWidget(parent)
    , m_titleKey(titleKey)
    , m_title(new StyledLabel(QString(), [](const Theme &theme) {
        return TextStyle{theme.titleMedium.font(), theme.colorOf(theme.titleMedium)};
    }))
{
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (withTopBar)
        layout->addWidget(new AppBarWidget(false, false, showBack, false));
    m_title->setObjectName(u"placeholderTitle"_s);
    m_title->setAlignment(Qt::AlignCenter);
    // Equal stretches above and below hold the title at mid-height of the space left under the
    // bar.
    layout->addStretch();
    layout->addWidget(m_title);
    layout->addStretch();

    SiteController *site = app_config::stctrl();
    const auto retitle = [this, site] { m_title->setText(site->translated(m_titleKey)); };
    observe(this, {&site->lang}, retitle);
    // Fills the label, created empty, at once instead of at the first language change.
    retitle();
}

QString PlaceholderPage::title() const
{
    return m_title->text();
}

namespace placeholders {

namespace {

// The page is returned without a parent. showBack counts only together with withTopBar, since the
// back button belongs to the bar.
QWidget *page(const QString &titleKey, const QString &objectName, bool withTopBar, bool showBack)
{
    auto *placeholder = new PlaceholderPage(titleKey, withTopBar, showBack);
    placeholder->setObjectName(objectName);
    return placeholder;
}

} // namespace

// The home page keeps its top bar: a guest opens the side drawer with its menu button.
QWidget *homePage()
{
    return page(u"Home"_s, u"homePage"_s, true, false);
}

QWidget *cartPage()
{
    return page(u"Cart"_s, u"cartPage"_s, false, false);
}

QWidget *courseAndClass()
{
    return page(u"Dashboard"_s, u"courseAndClass"_s, false, false);
}

QWidget *editProfile()
{
    return page(u"Edit Profile"_s, u"editProfile"_s, true, true);
}

QWidget *changePassword()
{
    return page(u"Change Password"_s, u"changePassword"_s, true, true);
}

QWidget *settingsPage()
{
    return page(u"Settings"_s, u"settingsPage"_s, true, true);
}

} // namespace placeholders
