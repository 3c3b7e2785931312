/*
 * Builds a page with one centred title that is translated again when the site's language changes,
 * and a factory function that makes such a page for the cart.
 */
#include "features/shell/views/placeholders.h"

#include "config/app_config.h"
#include "session/site_controller.h"
#include "ui/kit/styled_label.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PlaceholderPage::PlaceholderPage(const QString &titleKey, QWidget *parent)
    : QWidget(parent)
    , m_titleKey(titleKey)
    , m_title(new StyledLabel(QString(), [](const Theme &theme) {
        // Computed from the theme passed in, so no font or colour is fixed at construction.
        return TextStyle{theme.titleMedium.font(), theme.colorOf(theme.titleMedium)};
    }))
{
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_title->setObjectName(u"placeholderTitle"_s);
    m_title->setAlignment(Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(m_title);
    layout->addStretch();

    SiteController *site = app_config::stctrl();
    // Each lookup starts from the stored key, never from the text shown, which may already be a
    // translation.
    const auto retitle = [this, site] { m_title->setText(site->translated(m_titleKey)); };
    observe(this, {&site->lang}, retitle);
    retitle();
}

QString PlaceholderPage::title() const
{
    return m_title->text();
}

namespace placeholders {

namespace {

// The page is returned without a parent, so the caller has to give it one.
QWidget *page(const QString &titleKey, const QString &objectName)
{
    auto *placeholder = new PlaceholderPage(titleKey);
    placeholder->setObjectName(objectName);
    return placeholder;
}

} // namespace

QWidget *cartPage()
{
    return page(u"Cart"_s, u"cartPage"_s);
}

} // namespace placeholders
