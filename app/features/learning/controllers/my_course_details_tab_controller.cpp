#include "features/learning/controllers/my_course_details_tab_controller.h"

#include "config/app_config.h"
#include "session/site_controller.h"

using namespace Qt::StringLiterals;

namespace {

QStringList tabLabels()
{
    const SiteController *site = app_config::stctrl();
    return {site->translated(u"Curriculum"_s), site->translated(u"Files"_s), site->translated(u"Q/A"_s)};
}

} // namespace

MyCourseDetailsTabController::MyCourseDetailsTabController()
    : tabs(tabLabels())
{}

void MyCourseDetailsTabController::onInit()
{
    tabController = std::make_unique<Rx<int>>(CurriculumTab);
}
