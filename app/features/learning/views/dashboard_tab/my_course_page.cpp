/*
 * Shows the student's courses as cards with a completion bar and opens the one tapped. The course
 * controller's list and the tab controller's search state feed render(), which picks the page's
 * view and the form of card: a tall one for the whole list, a compact one for search results.
 * Mouse and keyboard both end in openCourse(), a coroutine that covers the window with the busy
 * overlay while the course loads and lets one opening run at a time.
 */
#include "ui/kit/refresh_scroll_area.h"
#include "features/learning/views/dashboard_tab/my_course_page.h"

#include "ui/kit/tap_feedback.h"

#include "config/styles.h"
#include "config/themes.h"
#include "core/i18n/translations.h"
#include "core/obtain_controller.h"
#include "features/catalogue/controllers/home_controller.h"
#include "features/catalogue/views/course_details_page.h"
#include "features/learning/controllers/course_class_quiz_tab_controller.h"
#include "features/learning/controllers/my_course_controller.h"
#include "features/learning/views/course_view/open_my_course.h"
#include "ui/kit/custom_text.h"
#include "ui/kit/shadow.h"
#include "ui/navigator.h"
#include "ui/network_image.h"
#include "ui/kit/styled_label.h"
#include "core/rx.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <QtDebug>

using namespace Qt::StringLiterals;

namespace {

constexpr int listRowHeight = 220;
constexpr int radius = 5;
constexpr int searchPictureHeight = 90;
constexpr int searchMarginBelow = 10;

// Used for both the bar and its text, so they agree on odd data: 130 counts as 100 and -5 as 0.
int clampedPercentage(int percentage)
{
    return qBound(0, percentage, 100);
}

} // namespace

// ---- CompletionBar ----------------------------------------------------------------------------

CompletionBar::CompletionBar(int percentage, int height, QColor fill, QWidget *parent)
    : QWidget(parent)
    , m_percentage(percentage)
    , m_fill(std::move(fill))
{
    setObjectName(u"completionBar"_s);
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

qreal CompletionBar::fraction() const
{
    // Dividing by 100.0 keeps the fraction: 45 gives 0.45, where whole numbers would give 0.
    return clampedPercentage(m_percentage) / 100.0;
}

void CompletionBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Theme &theme = Themes::current();
    // A very light track on either theme's card.
    const QColor track = Themes::mode()() == ThemeMode::Dark ? QColor(255, 255, 255, 40) : QColor(0xEE, 0xEE, 0xEE);
    painter.fillRect(rect(), track);
    QRect done = rect();
    // A bar 145 wide at 45 percent fills 65.25, rounded to 65.
    done.setWidth(qRound(width() * fraction()));
    // In a right-to-left layout the filled part keeps its width and grows from the right edge.
    if (layoutDirection() == Qt::RightToLeft)
        done.moveRight(rect().right());
    // An invalid colour stands for the theme's primary, looked up at each paint. List cards pass
    // one and so follow the theme; search cards pass a fixed colour.
    painter.fillRect(done, m_fill.isValid() ? m_fill : theme.primaryColor);
}

// ---- MyCourseCard -----------------------------------------------------------------------------

MyCourseCard::MyCourseCard(const MyCourseModel &course, Form form, QWidget *parent)
    : QAbstractButton(parent)
    , m_form(form)
    , m_picture(new NetworkImageWidget(this))
{
    setObjectName(form == Form::List ? u"myCourseCard"_s : u"myCourseSearchCard"_s);
    setFixedWidth(form == Form::List ? cardWidth : searchCardWidth);
    // A button's roles would pass to the labels inside, which would then draw in ButtonText.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setAccessibleName(course.title);
    // A search card keeps 10 pixels free at its bottom. The feedback shape, the layout margin and
    // paintEvent() each leave out the same strip; if one differs, the feedback or the contents no
    // longer fit the painted card.
    TapFeedback::attach(this)->setShape(radius, QMargins(0, 0, 0, form == Form::Search ? searchMarginBelow : 0));
    connect(this, &QAbstractButton::clicked, this, &MyCourseCard::tapped);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, form == Form::Search ? searchMarginBelow : 0);
    layout->setSpacing(0);

    m_picture->setObjectName(u"myCoursePicture"_s);
    m_picture->setCornerRadius(radius);
    m_picture->setShowSpinner(true);
    m_picture->setFallbackAsset(u"images/fcimg.png"_s);
    m_picture->setUrl(course.image);
    if (form == Form::List) {
        // The picture takes what the texts and the bar leave.
        m_picture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
        layout->addWidget(m_picture, 1);
    } else {
        m_picture->setFixedSize(searchCardWidth, searchPictureHeight);
        layout->addWidget(m_picture);
    }

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(8, 8, 8, 6);
    texts->setSpacing(4);
    StyledLabel *title = CustomText::courseTitle(course.title, this);
    title->setObjectName(u"myCourseTitle"_s);
    texts->addWidget(title);
    StyledLabel *instructor = CustomText::cardInstructor(course.assignedInstructor, this);
    instructor->setObjectName(u"myCourseInstructor"_s);
    texts->addWidget(instructor);
    if (form == Form::Search) {
        // Takes the spare height of the row, so that divider, bar and percentage line up at the
        // bottom whatever the texts above need.
        texts->addStretch();
        auto *divider = new QWidget(this);
        divider->setObjectName(u"myCourseDivider"_s);
        divider->setFixedHeight(1);
        divider->setAutoFillBackground(true);
        // The palette holds a plain colour, not a link to the theme, so it is filled once now and
        // again at each change of mode.
        const auto paintDivider = [divider] {
            QPalette palette = divider->palette();
            palette.setColor(QPalette::Window, Themes::current().dividerColor);
            divider->setPalette(palette);
        };
        observe(divider, {&Themes::mode()}, paintDivider);
        paintDivider();
        texts->addWidget(divider);
    }
    m_bar = form == Form::List
                ? new CompletionBar(course.totalCompletePercentage, 10, QColor(), this)
                : new CompletionBar(course.totalCompletePercentage, 14, AppStyles::appThemeColor, this);
    texts->addWidget(m_bar);
    // The text is set once, in the language of the moment. A language change is handled by the
    // page, whose render() hands the grid a new function for making cards.
    m_complete = new StyledLabel(completeText(course.totalCompletePercentage), [](const Theme &theme) {
        return TextStyle{theme.titleSmall.font(), theme.colorOf(theme.titleSmall)};
    });
    m_complete->setObjectName(u"myCourseComplete"_s);
    m_complete->setAlignment(Qt::AlignCenter);
    texts->addWidget(m_complete);
    layout->addLayout(texts);

    // The effect stores its colour, so a theme change has to set it; the card's own background is
    // read at paint time and needs just the update().
    QGraphicsDropShadowEffect *shadow = addShadow(this, 8, QPointF(0, 2), Themes::current().shadowColor);
    observe(this, {&Themes::mode()}, [this, shadow] {
        shadow->setColor(Themes::current().shadowColor);
        update();
    });
}

// 45 gives "45% Complete" in English, and 130 gives "100% Complete".
QString MyCourseCard::completeText(int percentage)
{
    return QString::number(clampedPercentage(percentage)) + u"% "_s + i18n::translated(u"Complete"_s);
}

void MyCourseCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Themes::current().cardColor);
    // The strip below a search card stays unpainted and shows what lies behind it.
    const int below = m_form == Form::Search ? searchMarginBelow : 0;
    painter.drawRoundedRect(QRectF(rect().adjusted(0, 0, 0, -below)), radius, radius);
}

// ---- MyCoursePage -----------------------------------------------------------------------------

MyCoursePage::MyCoursePage(QWidget *parent)
    : DashboardListPage(u"myCourse"_s, listRowHeight, parent)
    , m_courses(obtainController<MyCourseController>())
{
    obtainController<HomeController>();
    m_tab = obtainController<CourseClassQuizTabController>();
    // The grid's list, recognised by the enclosing page's nested scrolling.
    scrollArea()->setProperty("visibilityKey", u"MyCourseKey"_s);

    const auto retitle = [this] { title()->setText(i18n::translated(u"My Courses"_s)); };
    // Rendering again renews the empty and no-result texts as well as the translated word on the
    // cards.
    observe(this, {&i18n::map()}, [this, retitle] {
        retitle();
        render();
    });
    retitle();
    // These four values are what render() decides by; a new condition there needs its value added
    // here.
    observe(this, {&m_courses->isLoading, &m_courses->myCourses, &m_tab->isCourseSearching, &m_tab->searchedCourses},
            [this] { render(); });
    render();
}

// Loading comes first, then an empty list, then the search. A search therefore shows its results
// or the no-result text only when there are courses to search in.
void MyCoursePage::render()
{
    qDebug().noquote() << "myCoursesController.myCourses.length ::: " << m_courses->myCourses.size();
    const QString nothing = i18n::translated(u"No Course found"_s);
    if (m_courses->isLoading()) {
        showSpinner();
    } else if (m_courses->myCourses.isEmpty()) {
        showEmpty(nothing);
    } else if (m_tab->isCourseSearching() && !m_tab->searchedCourses.isEmpty()) {
        // A copy: the grid makes its cards later, from the list as it was shown.
        const QList<MyCourseModel> shown = m_tab->searchedCourses();
        showSearchResults(int(shown.size()), [this, shown](int index) {
            return card(shown.at(index), MyCourseCard::Form::Search);
        });
    } else if (m_tab->isCourseSearching()) {
        showNoResult(nothing);
    } else {
        const QList<MyCourseModel> shown = m_courses->myCourses();
        showWholeList(int(shown.size()), [this, shown](int index) {
            return card(shown.at(index), MyCourseCard::Form::List);
        });
    }
}

QWidget *MyCoursePage::card(const MyCourseModel &course, MyCourseCard::Form form)
{
    auto *card = new MyCourseCard(course, form);
    const int id = course.id;
    // The card reports mouse clicks, while the frame handles Enter and Space when it has the
    // focus; both call the same method. The id is copied because the course reference does not
    // outlive this call.
    connect(card, &MyCourseCard::tapped, this, [this, id] { openCourse(id); });
    return new CardFrame(card, [this, id] { openCourse(id); });
}

// Search rows take 30 percent of the window's height, but at least 180: a window 800 high gives
// 240, one 500 high gives 150 and so 180. A page not yet placed in a window counts as 720 and gets
// 216. A changed result makes showSearchResults() build a new grid.
int MyCoursePage::searchRowHeight() const
{
    const QWidget *w = window();
    const int screenHeight = w && w != this ? w->height() : 720;
    return qMax(180, screenHeight * 30 / 100);
}

void MyCoursePage::refresh()
{
    // A pull during a load is dropped, so the list is not emptied and fetched twice.
    if (m_courses->isLoading())
        return;
    m_courses->myCourses.set({});
    m_courses->fetchMyCourse();
}

QCoro::Task<> MyCoursePage::openCourse(int id)
{
    // A second tap while a course is still opening ends here; otherwise two loads would run and
    // the screen could open twice.
    if (m_opening)
        co_return;
    m_opening = true;
    // The page may be deleted while the coroutine waits, so the code that runs after the wait
    // checks this pointer before it touches a member.
    QPointer<MyCoursePage> self(this);
    if (Navigator *navigator = Navigator::instance())
        navigator->showBusy(defaultLoadingWidget());
    // Runs when the coroutine ends, by an exception too, so the overlay does not stay up and the
    // page accepts taps again. The overlay is taken down even if the page has gone, as the
    // navigator is asked for anew and does not depend on it.
    const auto done = qScopeGuard([self] {
        if (self)
            self->m_opening = false;
        if (Navigator *navigator = Navigator::instance())
            navigator->hideBusy();
    });

    // A failed load still opens the screen, which then shows the empty course.
    co_await learning::openMyCourse(id);
}
