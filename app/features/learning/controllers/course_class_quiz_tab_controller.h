#pragma once

#include "core/controller.h"
#include "core/rx.h"
#include "models/cart/cart_list.h"
#include "models/course/course_main.h"
#include "models/course/my_list_models.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class ClassController;
class MyCourseController;
class QuizController;

// The signed-in student's Dashboard tab: which of the three lists shows (courses, classes,
// quizzes), the name of that list in the search hint, and each list's search results. One
// instance for the run, found through the Locator.
class CourseClassQuizTabController : public Controller {
    Q_OBJECT
public:
    enum Tab { CoursesTab = 0, ClassesTab = 1, QuizzesTab = 2 };

    // Registers (or finds) the three list controllers, whose first registration starts their
    // loads; reads the labels and the first title from the translation map.
    CourseClassQuizTabController();

    MyCourseController *myCourseController;
    ClassController *classController;
    QuizController *quizController;

    // The translated tab labels, in tab order; they follow a new translation map.
    Rx<QStringList> tabs;
    // The selected tab; none until onInit. Setting it directly only moves the selection: a tap
    // goes through animateTo, which also retitles and reloads.
    std::unique_ptr<Rx<int>> tabController;
    // The name of the shown list for the search hint: translated "courses", "classes" or "quiz".
    Rx<QString> title;

    // Snapshots of the matches, taken when the text changes while their tab shows.
    RxList<MyCourseModel> searchedCourses;
    RxList<MyClassModel> searchedClasses;
    RxList<MyQuizModel> searchedQuizzes;
    Rx<bool> isCourseSearching{false};
    Rx<bool> isClassSearching{false};
    Rx<bool> isQuizSearching{false};

    // Makes the tab selection, at the courses tab.
    void onInit() override;
    void onClose() override;

    // A tap on tab index: selects it and, when the selection really changes, names the tab in
    // the title and reloads its list. A tap on the selected tab does nothing.
    QCoro::Task<> animateTo(int index);
    // Selects tab index and names it in the title without reloading its list: after a purchase or
    // a free enrolment, whose callers reload the lists themselves.
    void show(int index);
    // The tab whose list holds item once it is the student's: a quiz, a class or else a course.
    static Tab tabHolding(const CourseMain &item);
    // The first tab, in tab order, that holds one of items (a cart just paid for); the courses
    // tab when none is known.
    static Tab tabHolding(const QList<CartList> &items);
    // Filters the list of the shown tab by text (the whole text of the search field): courses by
    // title, classes and quizzes by title or instructor, ignoring case. An empty text ends that
    // tab's search.
    QCoro::Task<> onCourseSearchTextChanged(QString text);

private:
    void retranslate();
    QString titleFor(int index) const;

};
