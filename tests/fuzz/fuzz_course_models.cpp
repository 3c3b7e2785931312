/*
 * Tries one input on the course, category, lesson and review decoders. The raw bytes go first to
 * topCategoryFromJson, so it also meets text that is not JSON; the other decoders start from the
 * parsed value.
 */
#include "decoders.h"

#include "models/course/all_categories.h"
#include "models/course/chapter.h"
#include "models/course/comment.h"
#include "models/course/course_main.h"
#include "models/course/course_model.h"
#include "models/course/enroll.h"
#include "models/course/file_element.h"
#include "models/course/lesson.h"
#include "models/course/level.h"
#include "models/course/my_list_models.h"
#include "models/course/review.h"
#include "models/course/top_category.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    topCategoryFromJson(fuzz::bytes(data, size));
    const Decoded<Json> j = fuzz::parsed(data, size);
    if (!j)
        return 0;
    // A value that suits one type may be wrong for the next, and an error is then a good result.
    // An array such as [{},{}] is tried whole and again as a list of two records.
    FUZZ_DECODE(AllCategory, *j);
    FUZZ_DECODE(CategoryList, *j);
    FUZZ_DECODE(Chapter, *j);
    FUZZ_DECODE(Comment, *j);
    FUZZ_DECODE(CourseLevel, *j);
    FUZZ_DECODE(CourseMain, *j);
    FUZZ_DECODE(Course, *j);
    FUZZ_DECODE(Enroll, *j);
    FUZZ_DECODE(FileElement, *j);
    FUZZ_DECODE(Lesson, *j);
    FUZZ_DECODE(Level, *j);
    FUZZ_DECODE(LevelList, *j);
    FUZZ_DECODE(MyCourseModel, *j);
    FUZZ_DECODE(MyClassModel, *j);
    FUZZ_DECODE(MyQuizModel, *j);
    FUZZ_DECODE(Review, *j);
    FUZZ_DECODE(TopCategory, *j);
    return 0;
}
