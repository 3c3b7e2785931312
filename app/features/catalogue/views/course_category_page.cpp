/*
 * Shows one category's courses, switching a stacked body between a spinner, a card grid and a text
 * for an empty result. The constructor builds all three bodies, starts observing the controller,
 * draws its present state and only then asks for the courses. From there render() alone decides
 * what is shown, and runs again when the loading flag, the course list, the translations or the
 * locale change.
 */
#include "features/catalogue/views/course_category_page.h"

#include "features/catalogue/controllers/course_by_category_id_new_controller.h"
#include "features/catalogue/controllers/home_controller.h"
#include "core/i18n/translations.h"
#include "core/obtain_controller.h"
#include "ui/kit/connection_checker_widget.h"
#include "ui/kit/app_bar_widget.h"
#include "ui/kit/custom_text.h"
#include "ui/kit/single_item_card_widget.h"
#include "features/catalogue/views/all_course_view.h"
#include "ui/kit/card_grid.h"
#include "features/catalogue/views/course_card.h"
#include "features/catalogue/views/course_opening.h"

#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int itemHeight = 210;

// Indexes into the stacked layout, so the order must match that of the addWidget calls in the
// constructor.
enum Body { Loading, Grid, Empty };

} // namespace

CourseCategoryPage::CourseCategoryPage(int categoryId, QWidget *parent)
    : QWidget(parent)
    , categoryId(categoryId)
    , m_controller(obtainController<CourseByCategoryIdNewController>())
    , m_home(obtainController<HomeController>())
    , m_body(new QStackedLayout)
    , m_grid(new CardGrid(itemHeight))
{
    setObjectName(u"courseCategoryPage"_s);
    setAutoFillBackground(true);
    AllCourseView::registerWithAppBar();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new AppBarWidget(AppBarOptions{.showSearch = true, .goToSearch = true, .showBack = true, .showFilterBtn = true}));
    layout->addLayout(m_body, 1);

    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    auto *spinner = new ProgressSpinner(36);
    spinner->setObjectName(u"categoryLoading"_s);
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    m_body->addWidget(loading);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto *gridPage = new QWidget;
    auto *gridLayout = new QVBoxLayout(gridPage);
    gridLayout->setContentsMargins(20, 10, 20, 20);
    m_grid->setObjectName(u"categoryGrid"_s);
    // The grid must sit inside the scroll area: it makes cards only for the rows which that area
    // shows.
    gridLayout->addWidget(m_grid);
    gridLayout->addStretch();
    scroll->setWidget(gridPage);
    m_body->addWidget(scroll);

    auto *empty = new QLabel(u"No Data Available"_s);
    empty->setObjectName(u"categoryEmpty"_s);
    empty->setAlignment(Qt::AlignCenter);
    m_body->addWidget(empty);

    observe(this, {&m_controller->isLoading, &m_controller->courseList}, [this] { render(); });
    // The cards' price words follow a new map.
    observe(this, {&i18n::map(), &i18n::uiLocale()}, [this] { render(); });
    // Gives the page its first body from whatever the controller holds now. The observers are
    // already in place, so changes made by the fetch below reach render().
    render();
    // Once per opening: a resize or a theme switch does not ask again.
    m_controller->fetchCourses(categoryId);
}

void CourseCategoryPage::render()
{
    // Loading is tested first, so an empty list is not reported as "No Data Available" while an
    // answer is still awaited. The grid keeps its cards meanwhile.
    if (m_controller->isLoading()) {
        m_body->setCurrentIndex(Loading);
        return;
    }
    if (m_controller->courseList.isEmpty()) {
        // Drops the cards of the earlier list, which would otherwise live on behind the empty
        // text.
        m_grid->setItems(0, {});
        m_body->setCurrentIndex(Empty);
        return;
    }
    // The factory runs later, as rows scroll into view, so it keeps its own list; a reference to
    // the controller's could change under it. QList shares its data, so the copy is cheap.
    const QList<Course> courses = m_controller->courseList();
    m_grid->setItems(int(courses.size()), [courses](int index) {
        const int id = courses.at(index).id;
        return courseCard(courses.at(index), false, [id] { course_opening::openCourse(id); });
    });
    m_body->setCurrentIndex(Grid);
}
