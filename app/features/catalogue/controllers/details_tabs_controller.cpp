/*
 * Builds translated tab labels from English ones and rebuilds them whenever the translation map
 * changes.
 */
#include "features/catalogue/controllers/details_tabs_controller.h"

#include "core/i18n/translations.h"

void DetailsTabsController::buildTabs(const QStringList &english)
{
    const bool first = m_english.isEmpty();
    m_english = english;
    const auto translate = [this] {
        QStringList labels;
        for (const QString &label : std::as_const(m_english))
            labels << i18n::translated(label);
        tabs.set(labels);
    };
    translate();
    // One observer is enough, because translate reads m_english afresh on each run.
    if (first)
        observe(this, {&i18n::map()}, translate);
    tabController.set(0);
}
