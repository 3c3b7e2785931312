/*
 * Stores two factories rather than ready pages: each call makes a new widget without a parent for
 * the caller to take over, the PDF one from the lesson's url and title.
 */
#include "features/learning/views/learning_screens.h"

#include "features/catalogue/views/course_opening.h"
#include "features/catalogue/views/lesson_screens.h"
#include "features/learning/views/course_view/my_course_details_view.h"
#include "features/learning/views/pdf/pdf_view_page.h"

namespace learning_screens {

void install()
{
    course_opening::setEnrolledCourseScreen([] { return new MyCourseDetailsView; });
    lesson_screens::setPdfScreen(
        [](const lesson_screens::PdfLesson &lesson) { return new PDFViewPage(lesson.url, lesson.title); });
}

} // namespace learning_screens
