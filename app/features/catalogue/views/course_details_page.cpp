/*
 * Assembles the course details page from a picture header and three tabs, and supplies the pulsing
 * circle that serves as busy indicator. The page watches HomeController's loading flag and course
 * details and rebuilds its content when they change. prepareBuild fetches the dashboard and tab
 * controllers that buildContent passes on to the tab bar and the tabs, so it has to run first. The
 * header works on its own copy of the course, while the busy overlay is a separate child laid over
 * the whole page.
 */
#include "features/catalogue/views/course_details_page.h"

#include "core/i18n/translations.h"
#include "session/dashboard_controller.h"
#include "features/catalogue/controllers/home_controller.h"
#include "core/obtain_controller.h"
#include "core/json/reader.h"
#include "core/storage/key_value_store.h"
#include "ui/navigator.h"
#include "ui/network_image.h"
#include "ui/kit/custom_text.h"
#include "ui/kit/sliver_app_bar_title_widget.h"
#include "ui/kit/star_counter_widget.h"
#include "features/catalogue/views/course_curriculum_tab.h"
#include "features/catalogue/views/course_description_tab.h"
#include "features/catalogue/views/review_widget.h"
#include "ui/kit/tap_area.h"
#include "ui/kit/themed_text.h"
#include "features/catalogue/controllers/details_tabs_controller.h"
#include "features/catalogue/views/details_tabs.h"
#include "features/catalogue/views/details_page.h"
#include "features/catalogue/views/details_values.h"
#include "config/themes.h"
#include "ui/kit/styled_label.h"
#include "ui/kit/reading_direction.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QColor starColor = QColor::fromRgba(0xffffcf23);

void goBack()
{
    if (Navigator *navigator = Navigator::instance())
        navigator->back();
}

// Black at 70 % over the picture.
class Veil : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // An alpha of 179 out of 255 is the 70 %.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 179)); }
};

// Swallows every click while the page's busy overlay is up.
class OverlayBarrier : public QWidget {
public:
    explicit OverlayBarrier(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"loaderOverlay"_s);
        auto *centre = new QVBoxLayout(this);
        centre->addWidget(defaultLoadingWidget(this), 0, Qt::AlignCenter);
    }

protected:
    // A mouse event that a widget ignores travels on to its parent, here the page, so press and
    // release are both accepted.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
};

} // namespace

// ---- CourseDetailsTabController -----------------------------------------------------------------

void CourseDetailsTabController::onInit()
{
    DetailsTabsController::onInit();
    // buildContent lists the tab names and the tab widgets in this same order, so a change here
    // has to be made there too.
    buildTabs({u"Description"_s, u"Curriculum"_s, u"Reviews"_s});
}

// ---- CourseDetailsFlexilbleSpaceBar -------------------------------------------------------------

CourseDetailsFlexilbleSpaceBar::CourseDetailsFlexilbleSpaceBar(const CourseMain &course, double heightUnit,
                                                               QWidget *parent)
    : QWidget(parent)
    , course(course)
{
    setObjectName(u"detailsSpaceBar"_s);
    // The image and the veil share cell 0,0 and so cover the same area; the veil is created second
    // and therefore lies on top. The texts belong to the veil's own column, where a stretch above
    // and one below centre them vertically.
    auto *stack = new QGridLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);

    auto *image = new NetworkImageWidget(this);
    image->setObjectName(u"detailsImage"_s);
    image->setFit(NetworkImageWidget::Fit::Cover);
    image->setFallbackAsset(u"images/fcimg_class.png"_s);
    image->setUrl(course.image.value_or(QString()));
    stack->addWidget(image, 0, 0);

    auto *veil = new Veil(this);
    stack->addWidget(veil, 0, 0);
    auto *column = new QVBoxLayout(veil);
    column->setContentsMargins(26, 0, 26, 0);
    column->setSpacing(0);
    column->addStretch();

    // Every line of the header keeps to the start side, the right under a mirrored UI, whatever
    // the direction of its own text: an Arabic title must not pull its line to the other side.
    const bool mirrored = i18n::mirrored();
    // Qt swaps left and right by itself in a right-to-left widget, and AlignAbsolute switches that
    // off. Without it the mirrored case, AlignRight under RightToLeft, would be flipped back to
    // the left.
    const Qt::Alignment start = Qt::AlignAbsolute | (mirrored ? Qt::AlignRight : Qt::AlignLeft);
    veil->setLayoutDirection(mirrored ? Qt::RightToLeft : Qt::LeftToRight);

    auto *back = new TapArea(veil);
    back->setObjectName(u"detailsBackRow"_s);
    auto *backRow = new QHBoxLayout(back);
    backRow->setContentsMargins(0, 0, 0, 0);
    backRow->setSpacing(4);
    backRow->addWidget(iconLabel(backArrowGlyph(), 18, [](const Theme &) { return QColor(Qt::white); }));
    backRow->addWidget(themedText(i18n::translated(u"Back"_s), [](const Theme &theme) {
        return roleStyle(theme, theme.bodyMedium, QColor(Qt::white), 15, 500);
    }));
    connect(back, &QAbstractButton::clicked, this, &goBack);
    column->addWidget(back, 0, start);
    column->addSpacing(15);

    StyledLabel *title = CustomText::courseDescriptionTitle(course.title.value_or(QString()), veil);
    title->setObjectName(u"detailsTitle"_s);
    title->setAlignment(start | Qt::AlignVCenter);
    column->addWidget(title);

    auto *stars = new StarCounterWidget(details::ratingOf(course.review), 10, starColor, veil);
    stars->setObjectName(u"detailsStars"_s);
    column->addWidget(stars, 0, start);
    column->addSpacing(qRound(heightUnit));
    StyledLabel *reviews = CustomText::courseDescriptionPublisher(ratingLine(course), veil);
    reviews->setObjectName(u"detailsRatingLine"_s);
    reviews->setAlignment(start | Qt::AlignVCenter);
    column->addWidget(reviews);
    column->addStretch();
}

QString CourseDetailsFlexilbleSpaceBar::ratingLine(const CourseMain &course)
{
    // A missing review list leaves the count blank, while an empty one gives 0. With 12 reviews
    // the untranslated line ends in "based on 12 review".
    const QString count = course.reviews ? QString::number(course.reviews->size()) : QString();
    return u"("_s + details::amountText(course.review) + u") "_s + i18n::translated(u"based on"_s) + u' ' +
           count + u' ' + i18n::translated(u"review"_s);
}

// ---- defaultLoadingWidget -----------------------------------------------------------------------

PulsingCircle::PulsingCircle(int diameter, QWidget *parent)
    : QWidget(parent)
    , m_diameter(diameter)
{
    setObjectName(u"defaultLoadingWidget"_s);
    setFixedSize(diameter, diameter);
    m_pulse.setStartValue(0.0);
    m_pulse.setEndValue(1.0);
    m_pulse.setDuration(1000);
    // Repeats without end; showEvent and hideEvent decide when it runs.
    m_pulse.setLoopCount(-1);
    m_pulse.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&m_pulse, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void PulsingCircle::paintEvent(QPaintEvent *)
{
    // One value drives size and opacity in opposite directions. For a diameter of 30, the easing
    // curve gives 0.0625 after 250 ms, so the radius is about 0.9 and the opacity about 0.94; at
    // 500 ms they are 7.5 and 0.5. At 1 the circle is fully transparent, which hides the jump back
    // to the start of the next round.
    const qreal progress = m_pulse.currentValue().toReal();
    QColor color = Themes::current().primaryColor;
    color.setAlphaF(float(1 - progress));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const qreal radius = m_diameter / 2.0 * progress;
    painter.drawEllipse(QPointF(width() / 2.0, height() / 2.0), radius, radius);
}

void PulsingCircle::showEvent(QShowEvent *)
{
    // The animation runs while the circle is shown, so a hidden one causes no timer work or
    // repaints. Starting after a stop begins again from 0.
    m_pulse.start();
}

void PulsingCircle::hideEvent(QHideEvent *)
{
    m_pulse.stop();
}

QWidget *defaultLoadingWidget(QWidget *parent)
{
    return new PulsingCircle(30, parent);
}

// ---- CourseDetailsPage --------------------------------------------------------------------------

CourseDetailsPage::CourseDetailsPage(QWidget *parent)
    : DetailsPage(parent)
    , m_home(obtainController<HomeController>())
    , m_box(KeyValueStore::defaultStore())
    , m_overlay(new OverlayBarrier(this))
{
    setObjectName(u"courseDetailsPage"_s);
    // A child created before its parent is shown would appear along with it, so the overlay has to
    // be hidden explicitly.
    m_overlay->hide();
    rebuildOn({&m_home->isCourseLoading, &m_home->courseDetails});
}

void CourseDetailsPage::showLoaderOverlay()
{
    // The overlay is in no layout, so its size is set by hand here and in resizeEvent. raise puts
    // it in front of siblings that were added after it.
    m_overlay->setGeometry(rect());
    m_overlay->show();
    m_overlay->raise();
}

void CourseDetailsPage::hideLoaderOverlay()
{
    m_overlay->hide();
}

bool CourseDetailsPage::isLoaderOverlayShown() const
{
    // isVisible also needs visible ancestors, so this is false while the page itself is hidden,
    // even after showLoaderOverlay.
    return m_overlay->isVisible();
}

void CourseDetailsPage::resizeEvent(QResizeEvent *event)
{
    DetailsPage::resizeEvent(event);
    m_overlay->setGeometry(rect());
}

// Both pointers are null until this has run, and buildContent passes them on without a check. The
// tab controller is obtained in a scope tied to this page, whereas the dashboard controller is
// requested without one.
void CourseDetailsPage::prepareBuild()
{
    m_dashboard = obtainController<DashboardController>();
    m_tabs = obtainController<CourseDetailsTabController>(Locator::Scope::page(this));
}

bool CourseDetailsPage::isLoading() const
{
    return m_home->isCourseLoading();
}

DetailsScrollView *CourseDetailsPage::buildContent(double heightUnit, double widthUnit)
{
    // A reference into the controller, good for the duration of the build; the header takes a copy
    // because it keeps the course as a member.
    const CourseMain &course = m_home->courseDetails();

    QWidget *titleRow = collapsedTitleWithBack(course.title.value_or(QString()));

    // The names, the widgets below and the tabs built in onInit are matched by position.
    auto *tabBar = new DetailsTabBar(m_tabs, {u"descriptionTab"_s, u"curriculumTab"_s, u"reviewsTab"_s});
    tabBar->setObjectName(u"courseDetailsTabs"_s);
    QStackedWidget *views =
        tabViews(m_tabs, {descriptionWidget(m_home, m_dashboard, heightUnit, widthUnit),
                          curriculumWidget(m_home, m_dashboard),
                          reviewWidget(m_home, m_dashboard, m_box, heightUnit, widthUnit)});

    return new DetailsScrollView(new SliverAppBarTitleWidget(titleRow),
                                 new CourseDetailsFlexilbleSpaceBar(course, heightUnit), tabBar, views);
}
