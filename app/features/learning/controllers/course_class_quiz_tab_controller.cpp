/*
 * Holds the state of a screen with tabs for courses, classes and quizzes: the current tab, its
 * title and a separate search for each tab. show and animateTo both change tab and title, but only
 * animateTo goes on to reload the tab's list. A search covers the current tab alone and leaves the
 * results of the others as they are. The tab value exists from onInit to onClose; outside that
 * time switching and searching do nothing.
 */
#include "features/learning/controllers/course_class_quiz_tab_controller.h"

#include "core/i18n/translations.h"
#include "core/obtain_controller.h"
#include "features/catalogue/controllers/class_controller.h"
#include "features/learning/controllers/my_course_controller.h"
#include "features/quiz/controllers/quiz_controller.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QStringList tabLabels()
{
    return {i18n::translated(u"Courses"_s), i18n::translated(u"Classes"_s), i18n::translated(u"Quiz"_s)};
}

// A plain substring test on both texts upper-cased; no trimming, no word splitting.
bool containsIgnoringCase(const QString &haystack, const QString &upperNeedle)
{
    return haystack.toUpper().contains(upperNeedle);
}

// One tab's search: the flag goes up and the results are emptied, then each match of the list
// as it is now is appended in order; an empty text ends the search.
template <typename T, typename Match>
void search(Rx<bool> &isSearching, RxList<T> &results, const QList<T> &list, const QString &text, Match matches)
{
    isSearching.set(true);
    results.set({});
    if (text.isEmpty()) {
        // The flag goes down only here. A search without matches leaves it up with empty results,
        // which tells "nothing found" apart from "not searching".
        isSearching.set(false);
        return;
    }
    const QString needle = text.toUpper();
    for (const T &entry : list) {
        if (matches(entry, needle))
            results.append(entry);
    }
}

} // namespace

CourseClassQuizTabController::CourseClassQuizTabController()
    : myCourseController(obtainController<MyCourseController>())
    , classController(obtainController<ClassController>())
    , quizController(obtainController<QuizController>())
    , tabs(tabLabels())
    , title(i18n::translated(u"courses"_s))
{}

void CourseClassQuizTabController::onInit()
{
    tabController = std::make_unique<Rx<int>>(CoursesTab);
    // The labels and the title a controller holds follow a new translation map, like every label.
    observe(this, {&i18n::map()}, [this] { retranslate(); });
}

void CourseClassQuizTabController::onClose()
{
    tabController.reset();
}

void CourseClassQuizTabController::retranslate()
{
    tabs.set(tabLabels());
    // The labels can be renewed at any time, but the title depends on the current tab, which is
    // there only between onInit and onClose.
    if (tabController)
        title.set(titleFor(tabController->value()));
}

QString CourseClassQuizTabController::titleFor(int index) const
{
    switch (index) {
    case ClassesTab:
        return i18n::translated(u"classes"_s);
    case QuizzesTab:
        return i18n::translated(u"quiz"_s);
    default:
        return i18n::translated(u"courses"_s);
    }
}

void CourseClassQuizTabController::show(int index)
{
    // Indices outside the three tabs are dropped, so the default case of titleFor cannot give them
    // the courses title.
    if (!tabController || index < CoursesTab || index > QuizzesTab)
        return;
    tabController->set(index);
    title.set(titleFor(index));
}

CourseClassQuizTabController::Tab CourseClassQuizTabController::tabHolding(const CourseMain &item)
{
    // The quiz is tested first, so an item that carries both a quiz and class data belongs to the
    // quizzes.
    if (item.quiz)
        return QuizzesTab;
    return item.classData ? ClassesTab : CoursesTab;
}

CourseClassQuizTabController::Tab CourseClassQuizTabController::tabHolding(const QList<CartList> &items)
{
    // Starts at the last tab so that std::min can only move it forward: a quiz and a class
    // together give ClassesTab. This relies on the Tab values rising from courses through classes
    // to quizzes. known separates a list of quizzes only from one where no entry has a course,
    // which gives CoursesTab.
    Tab first = QuizzesTab;
    bool known = false;
    for (const CartList &item : items) {
        if (!item.course)
            continue;
        first = std::min(first, tabHolding(*item.course));
        known = true;
    }
    return known ? first : CoursesTab;
}

QCoro::Task<> CourseClassQuizTabController::animateTo(int index)
{
    // Choosing the tab that is already open ends here too, without a reload.
    if (!tabController || index < CoursesTab || index > QuizzesTab || tabController->value() == index)
        co_return;
    // Tab and title change before the await, so the screen switches at once and does not wait for
    // the list.
    tabController->set(index);
    title.set(titleFor(index));
    // The reload merges into its list; the search results stay as they were taken.
    switch (index) {
    case CoursesTab:
        co_await myCourseController->fetchMyCourse();
        break;
    case ClassesTab:
        co_await classController->fetchAllMyClass();
        break;
    case QuizzesTab:
        co_await quizController->fetchAllMyQuiz();
        break;
    }
}

QCoro::Task<> CourseClassQuizTabController::onCourseSearchTextChanged(QString text)
{
    if (!tabController)
        co_return;
    switch (tabController->value()) {
    case CoursesTab:
        // Courses are matched by title alone, while classes and quizzes are also matched by their
        // instructor.
        search(isCourseSearching, searchedCourses, myCourseController->myCourses(), text,
               [](const MyCourseModel &course, const QString &needle) {
                   return containsIgnoringCase(course.title, needle);
               });
        break;
    case ClassesTab:
        search(isClassSearching, searchedClasses, classController->myClassList(), text,
               [](const MyClassModel &entry, const QString &needle) {
                   return containsIgnoringCase(entry.title, needle) ||
                          containsIgnoringCase(entry.assignedInstructor, needle);
               });
        break;
    case QuizzesTab:
        search(isQuizSearching, searchedQuizzes, quizController->myQuizzes(), text,
               [](const MyQuizModel &quiz, const QString &needle) {
                   return containsIgnoringCase(quiz.title, needle) ||
                          containsIgnoringCase(quiz.assignedInstructor, needle);
               });
        break;
    }
    // Nothing is awaited on the way, so the results are complete by the time the call returns.
    co_return;
}
