#pragma once

#include "core/controller.h"
#include "core/rx.h"

#include <QStringList>

// The three tabs of a details page: translated labels and the selected index. Each opening of
// the page registers its own, so that the selection survives reloads of the details but not the
// page.
class DetailsTabsController : public Controller {
    Q_OBJECT
public:
    // The labels in the current translation map's wording; they follow a new map.
    Rx<QStringList> tabs;
    Rx<int> tabController{0};

protected:
    void buildTabs(const QStringList &english);

private:
    QStringList m_english;
};
