#include "features/learning/controllers/my_course_details_tab_controller.h"

#include "core/i18n/translations.h"

using namespace Qt::StringLiterals;

namespace {

QStringList tabLabels()
{
    return {i18n::translated(u"Curriculum"_s), i18n::translated(u"Files"_s), i18n::translated(u"Q/A"_s)};
}

} // namespace

MyCourseDetailsTabController::MyCourseDetailsTabController()
    : tabs(tabLabels())
{}

void MyCourseDetailsTabController::onInit()
{
    tabController = std::make_unique<Rx<int>>(CurriculumTab);
    // The controller outlives the screens: its labels follow a new map as every label does.
    observe(this, {&i18n::map()}, [this] { tabs.set(tabLabels()); });
}
