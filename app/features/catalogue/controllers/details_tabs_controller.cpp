#include "features/catalogue/controllers/details_tabs_controller.h"

#include "core/i18n/translations.h"

void DetailsTabsController::buildTabs(const QStringList &english)
{
    tabs.clear();
    for (const QString &label : english)
        tabs << i18n::translated(label);
    tabController.set(0);
}
