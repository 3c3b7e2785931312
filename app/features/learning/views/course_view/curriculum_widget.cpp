/*
 * Lists the chapters and lessons of a course and opens a lesson when its row is tapped.
 * curriculumWidget gives the shared chapter list a function that builds each row, and a tap goes
 * to openQuizLesson or openLesson. Both store the lesson's id in the course controller's
 * selectedLessonId, which the rows watch, so the outline moves without rebuilding the list. Both
 * also raise the busy overlay and must lower it again; the quiz path does so after waiting for its
 * details.
 */
#include "features/learning/views/course_view/curriculum_widget.h"

#include "config/app_config.h"
#include "config/themes.h"
#include "core/json/reader.h"
#include "core/notices/custom_snack_bar.h"
#include "core/obtain_controller.h"
#include "features/catalogue/views/curriculum_list.h"
#include "ui/kit/tap_area.h"
#include "features/learning/controllers/my_course_controller.h"
#include "features/learning/views/course_view/start_quiz_dialog.h"
#include "features/learning/views/pdf_lesson.h"
#include "features/learning/views/player/yq_player.h"
#include "features/quiz/controllers/quiz_controller.h"
#include "features/quiz/views/start_quiz_page.h"
#include "session/dashboard_controller.h"
#include "ui/navigator.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace {

// A lesson of the list: outlined in the primary colour while it is the selected lesson, with a
// focus mark for the keyboard; Enter or Space opens it like a click.
class LessonRow : public TapArea {
public:
    LessonRow(int lessonId, Rx<int> *selected)
        : m_lessonId(lessonId)
    {
        setObjectName(u"lessonRow"_s);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        // The row may outlive the course controller that owns selected (a theme change after
        // the controllers were released).
        observe(this, {selected, &Themes::mode()}, [this, selected, alive = QPointer<const RxNotifier>(selected->notifier())] {
            if (!alive)
                return;
            m_selected = m_lessonId == (*selected)();
            setProperty("selected", m_selected);
            update();
        });
        // Sets the first state, for a row built when its lesson is already the selected one.
        m_selected = m_lessonId == (*selected)();
        setProperty("selected", m_selected);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Theme &theme = Themes::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half pixel puts the 1 wide outline on whole pixels and inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (underMouse()) {
            QColor hover = theme.primaryColor;
            hover.setAlpha(20);
            painter.setPen(Qt::NoPen);
            painter.setBrush(hover);
            painter.drawRoundedRect(box, 5, 5);
        }
        if (m_selected || hasFocus()) {
            QPen pen(theme.primaryColor, 1);
            // A row that only has focus gets a dashed outline; a selected row keeps the solid one,
            // focused or not.
            if (!m_selected)
                pen.setStyle(Qt::DashLine);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box, 5, 5);
        }
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // Space is left to the base class, which already treats it as a click.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        TapArea::keyPressEvent(event);
    }

private:
    int m_lessonId;
    bool m_selected = false;
};

QWidget *lessonRow(const Lesson &lesson, MyCourseController *courses, DashboardController *dashboard,
                   double heightUnit, const BusyOverlay &overlay)
{
    auto *row = new LessonRow(my_curriculum::lessonId(lesson), &courses->selectedLessonId);
    curriculum::LessonLook look = curriculum::lessonLook(lesson);
    // Here the play button is the solid one, and a PDF tells itself from the other files.
    if (look.kind == curriculum::LessonKind::Video)
        look.icon.style = app_fonts::IconStyle::Solid;
    else if (look.kind == curriculum::LessonKind::File && lesson.host == u"PDF"_s)
        look.name = u"pdf"_s;
    row->setProperty("kind", look.name);
    // fillLessonRow also returns the label it made, and that text becomes the row's name for
    // screen readers.
    row->setAccessibleName(curriculum::fillLessonRow(row, lesson, look.icon, QMargins(10, 10, 10, 10), 8)->text());

    const bool quiz = lesson.isQuiz == 1;
    // The lambda keeps copies of the lesson and the overlay, since the references given to this
    // function may end before the click. The Task that openQuizLesson returns is dropped, which
    // does not stop it: a QCoro task starts at once and runs on by itself.
    QObject::connect(row, &QAbstractButton::clicked, row,
                     [lesson, courses, dashboard, heightUnit, overlay, quiz] {
                         if (quiz)
                             my_curriculum::openQuizLesson(lesson, courses, overlay, heightUnit);
                         else
                             my_curriculum::openLesson(lesson, courses, dashboard, overlay);
                     });
    return row;
}

} // namespace

namespace my_curriculum {

// The comparison is exact, case included. Any other host, or none, gives Nothing, and openLesson
// then only selects the lesson.
Opening openingOf(const Lesson &lesson)
{
    const QString host = lesson.host.value_or(QString());
    if (host == u"Youtube"_s)
        return Opening::Video;
    if (host == u"PDF"_s)
        return Opening::Pdf;
    return Opening::Nothing;
}

// The id is a JSON value, so it is read through its text. A missing, null or unreadable id gives
// 0.
int lessonId(const Lesson &lesson)
{
    if (!lesson.id || lesson.id->is_null())
        return 0;
    return int(json::parseInteger(json::textOf(*lesson.id)).value_or(0));
}

// For a PDF videoUrl is joined to the root address as a path, whereas openLesson hands a video's
// to the player unchanged.
QString pdfAddress(const Lesson &lesson)
{
    return app_config::rootUrl() + u'/' + lesson.videoUrl.value_or(QString());
}

// The dashboard may be null; then, or without an email, a fixed text is used so that the watermark
// is not empty.
QString watermarkText(const DashboardController *dashboard)
{
    const QString email = dashboard ? dashboard->profileData.email.value_or(QString()) : QString();
    return email.isEmpty() ? u"Marvessa"_s : email;
}

void openLesson(const Lesson &lesson, MyCourseController *courses, const DashboardController *dashboard,
                const BusyOverlay &overlay)
{
    // Every case below leaves by break, because a return inside the switch would skip overlay.down
    // and leave the overlay showing.
    overlay.up();
    courses->selectedLessonId.set(lessonId(lesson));
    Navigator *navigator = Navigator::instance();
    // A missing name is shown empty, never as the word "null".
    const QString name = lesson.name.value_or(QString());
    switch (openingOf(lesson)) {
    case Opening::Video:
        if (navigator)
            navigator->push(
                new YQPlayer(lesson.videoUrl.value_or(QString()), name, watermarkText(dashboard), u"ar"_s));
        break;
    case Opening::Pdf:
        if (!navigator)
            break;
        // A null page means that no viewer could be made, which is told to the user instead of
        // pushing it.
        if (QWidget *page = newPdfViewPage(pdfAddress(lesson), name))
            navigator->push(page);
        else
            CustomSnackBar().snackBarError(u"The document could not be loaded: PDF support is missing."_s);
        break;
    case Opening::Nothing:
        break;
    }
    overlay.down();
}

// The lesson and the overlay are taken by value because the coroutine is suspended while the quiz
// loads, and references could dangle by then. courses is used only before that point.
QCoro::Task<> openQuizLesson(Lesson lesson, MyCourseController *courses, BusyOverlay overlay,
                             double heightUnit)
{
    courses->selectedLessonId.set(lessonId(lesson));
    overlay.up();
    QuizController *quizzes = obtainController<QuizController>();
    const std::optional<qint64> quizId = lesson.quizId && !lesson.quizId->is_null()
                                             ? json::parseInteger(json::textOf(*lesson.quizId))
                                             : std::nullopt;
    // getLessonQuizDetails takes no arguments, so both ids must be set before it is called. A
    // missing or unreadable quiz id is sent on as 0.
    quizzes->lessonQuizId.set(int(quizId.value_or(0)));
    quizzes->courseId.set(courses->courseId());
    const std::optional<CourseMain> details = co_await quizzes->getLessonQuizDetails();
    // Lowered before the result is tested, so that a failed load does not leave the overlay up.
    overlay.down();
    // A quiz that did not load is not offered: the controller has shown why.
    if (!details || !overlay.owner)
        co_return;
    StartQuizDialog::Actions actions;
    // The actions keep pointers to the quiz controller, which must therefore outlive the dialog.
    // started reads quizDetails when it is called, not now.
    actions.isStartLoading = &quizzes->isStartLoading;
    actions.start = [quizzes] { return quizzes->startQuizFromLesson(); };
    actions.started = [quizzes] { StartQuizPage::open(quizzes->quizDetails()); };
    StartQuizDialog::open(quizzes->quizDetails(), heightUnit, std::move(actions));
}

} // namespace my_curriculum

QWidget *curriculumWidget(MyCourseController *courses, DashboardController *dashboard, double heightUnit,
                          const BusyOverlay &overlay)
{
    // The row function copies the overlay rather than keeping the caller's reference. The course
    // details are read once here, so a later change needs a new list.
    QScrollArea *list = curriculum::chapterList(
        courses->courseDetails(),
        {.lessonMargins = QMargins(4, 4, 4, 4), .lessonRow = [courses, dashboard, heightUnit, overlay](const Lesson &lesson) {
             return lessonRow(lesson, courses, dashboard, heightUnit, overlay);
         }});
    list->setObjectName(u"curriculumWidget"_s);
    return list;
}
