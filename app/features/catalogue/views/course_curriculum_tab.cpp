#include "features/catalogue/views/course_curriculum_tab.h"

#include "config/app_config.h"
#include "core/i18n/translations.h"
#include "core/notices/custom_snack_bar.h"
#include "features/catalogue/controllers/home_controller.h"
#include "features/catalogue/views/lesson_screens.h"
#include "session/dashboard_controller.h"
#include "ui/kit/tap_area.h"
#include "ui/navigator.h"

#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace {

QWidget *lessonRow(const Lesson &lesson, DashboardController *dashboard)
{
    auto *row = new TapArea;
    curriculum::LessonLook look = curriculum::lessonLook(lesson);
    if (lesson.isLock == 1)
        look = {look.kind, {curriculum::lockGlyph, 18, app_fonts::IconStyle::Solid}, u"locked"_s};
    row->setProperty("kind", look.name);
    curriculum::fillLessonRow(row, lesson, look.icon, QMargins(0, 6, 0, 6), 5);
    QObject::connect(row, &QAbstractButton::clicked, row,
                     [lesson, dashboard] { curriculum::openLesson(lesson, dashboard); });
    return row;
}

} // namespace

namespace curriculum {

void openLesson(const Lesson &lesson, const DashboardController *dashboard)
{
    if (lesson.isLock == 1) {
        CustomSnackBar().snackBarWarning(
            i18n::translated(u"This lesson is locked. Purchase this course to get full access"_s));
        return;
    }
    Navigator *navigator = Navigator::instance();
    const QString host = lesson.host.value_or(QString());
    if (!navigator || (host != u"Youtube"_s && host != u"PDF"_s))
        return;
    const QString name = lesson.name.value_or(QString());
    const QString address = lesson.videoUrl.value_or(QString());
    if (host == u"Youtube"_s) {
        // A guest always gets the application's name, whatever profile an earlier sign-in left.
        const QString email =
            dashboard->loggedIn() ? dashboard->profileData.email.value_or(QString()) : QString();
        navigator->push(lesson_screens::yqPlayer({.videoUrl = address,
                                                  .title = name,
                                                  .watermarkText = email.isEmpty() ? u"Marvessa"_s : email,
                                                  .locale = u"ar"_s}));
    } else {
        navigator->push(
            lesson_screens::pdfViewPage({.url = app_config::rootUrl() + u'/' + address, .title = name}));
    }
}

} // namespace curriculum

QWidget *curriculumWidget(HomeController *home, DashboardController *dashboard)
{
    QScrollArea *list = curriculum::chapterList(
        home->courseDetails(), {.lessonMargins = QMargins(8, 0, 8, 0),
                                .lessonRow = [dashboard](const Lesson &lesson) { return lessonRow(lesson, dashboard); }});
    list->setObjectName(u"Tab2"_s);
    return list;
}
