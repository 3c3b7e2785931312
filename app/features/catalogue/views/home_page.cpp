/*
 * Shows the catalogue's front page as four sections drawn from the HomeController's lists. The
 * constructor builds the fixed frame once: headings, links and an empty holder for each section.
 * The render methods then clear a holder and fill it with placeholders, items or a text, depending
 * on isLoading and the list. Observers on the controller call them again when the loading flag or
 * a list changes, and a language change redoes the texts and all sections. Since a render starts
 * by clearing, it can be repeated at any time. Taps lead to other pages through the Navigator, the
 * page's own stack or course_opening.
 */
#include "features/catalogue/views/home_page.h"

#include "ui/kit/link_button.h"

#include "config/app_config.h"
#include "config/themes.h"
#include "features/catalogue/controllers/home_controller.h"
#include "core/obtain_controller.h"
#include "session/site_controller.h"
#include "ui/navigator.h"
#include "ui/network_image.h"
#include "ui/kit/app_bar_widget.h"
#include "ui/kit/custom_text.h"
#include "ui/kit/loading_skeleton_item_widget.h"
#include "ui/kit/reading_direction.h"
#include "ui/kit/shadow.h"
#include "ui/kit/single_item_card_widget.h"
#include "features/catalogue/views/all_class_view.h"
#include "features/catalogue/views/all_course_view.h"
#include "ui/kit/tap_area.h"
#include "ui/kit/themed_text.h"
#include "ui/kit/refresh_scroll_area.h"
#include "ui/kit/horizontal_strip.h"
#include "ui/kit/layouts.h"
#include "features/catalogue/views/course_card.h"
#include "features/catalogue/views/course_category_page.h"
#include "features/catalogue/views/course_opening.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int sidePadding = 20;
constexpr int tileWidth = 140;
constexpr int stripHeight = 80;
constexpr int carouselHeight = 200;
constexpr int carouselGap = 18;
constexpr int tileGap = 12;
constexpr int popularRowHeight = 78;
constexpr int popularImageWidth = 88;
constexpr int placeholderCount = 4;

QString tr_(const QString &english)
{
    return app_config::stctrl()->translated(english);
}

// A rounded box of one colour; the category tiles and placeholder rows stand on it.
class RoundedBox : public QWidget {
public:
    // Takes a function rather than a colour, because paintEvent asks for the colour on each paint.
    // A box given cardColor therefore shows the current theme's colour at its next repaint.
    explicit RoundedBox(std::function<QColor()> color, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_color(std::move(color))
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color());
        painter.drawRoundedRect(QRectF(rect()), 5, 5);
    }

private:
    std::function<QColor()> m_color;
};

QColor cardColor()
{
    return Themes::current().cardColor;
}

ShimmerBlock *bar(int width, int height)
{
    auto *block = new ShimmerBlock;
    block->setFixedSize(width, height);
    return block;
}

// A JSON value as its text: a text as it stands, a missing one empty, anything else as JSON.
QString textOf(const Json &value)
{
    if (value.is_null())
        return QString();
    // Strings are taken out before the dump below, which would put them in quotes: the text 12
    // must give 12, not "12". A number 12 gives 12 through the dump.
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

int categoryIdOf(const Json &id)
{
    // The id may come as a number or a text: 7, 7.0 and "7" all give 7. A fraction is cut off, and
    // a text that is no whole number, a missing value or any other type gives 0.
    if (id.is_number_integer())
        return int(id.get<qint64>());
    if (id.is_number())
        return int(id.get<double>());
    if (id.is_string())
        return QString::fromStdString(id.get<std::string>()).toInt();
    return 0;
}

QWidget *categoryTile(const TopCategory &category, int index)
{
    // The tile's place in the list picks its colour, so a category changes colour when the order
    // changes.
    auto *tile = new RoundedBox([index] { return HomePage::selectColor(index); });
    tile->setObjectName(u"categoryTile"_s);
    tile->setFixedWidth(tileWidth);
    auto *layout = new QVBoxLayout(tile);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(2);
    layout->addStretch();
    layout->addWidget(CustomText::CatTitle(category.name.value_or(QString())));
    // A missing count turns into an empty text, and trimmed() then removes the space left in front
    // of the word.
    layout->addWidget(CustomText::CatSubTitle((textOf(category.courseCount) + u' ' + tr_(u"Courses"_s)).trimmed()));
    layout->addStretch();
    // The id is copied out so that the tap handler holds no reference to category, which belongs
    // to a list the controller can replace while the tile is still on screen.
    const int id = categoryIdOf(category.id);
    return tapArea(tile, [id] {
        if (Navigator *navigator = Navigator::instance())
            navigator->push(new CourseCategoryPage(id));
    });
}

QWidget *categoryPlaceholder()
{
    auto *tile = new RoundedBox(cardColor);
    tile->setObjectName(u"categoryPlaceholder"_s);
    tile->setFixedWidth(tileWidth);
    auto *layout = new QVBoxLayout(tile);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addStretch();
    layout->addWidget(bar(100, 14));
    layout->addWidget(bar(70, 10));
    layout->addStretch();
    return tile;
}

// One popular course: picture at the start, title and instructor beside it.
QWidget *popularRow(const Course &course)
{
    auto *row = new RoundedBox(cardColor);
    row->setObjectName(u"popularCourseRow"_s);
    row->setFixedHeight(popularRowHeight);
    QGraphicsDropShadowEffect *shadow = addShadow(row, 8, QPointF(0, 2), Themes::current().shadowColor);
    // The box asks for its colour when it paints, but the shadow effect stores the one it was
    // given, so a theme change has to push the new colour into it.
    observe(row, {&Themes::mode()}, [shadow] { shadow->setColor(Themes::current().shadowColor); });
    auto *layout = new QHBoxLayout(row);
    followReadingMargins(layout, row, QMargins(0, 0, 10, 0));
    layout->setSpacing(12);
    auto *picture = new NetworkImageWidget;
    picture->setObjectName(u"popularPicture"_s);
    picture->setFixedSize(popularImageWidth, popularRowHeight);
    picture->setFit(NetworkImageWidget::Fit::Contain);
    picture->setShowSpinner(true);
    picture->setFallbackAsset(u"images/fcimg.png"_s);
    picture->setUrl(course.image);
    layout->addWidget(picture);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addStretch();
    texts->addWidget(CustomText::PopularPostTitle(course.title));
    texts->addWidget(CustomText::courseTPublisher(course.assignedInstructor));
    texts->addStretch();
    // The stretch factor gives the texts all the width that the fixed 88 pixel picture leaves.
    layout->addLayout(texts, 1);
    const int id = course.id;
    return tapArea(row, [id] { course_opening::openCourse(id); });
}

QWidget *popularPlaceholder()
{
    auto *row = new RoundedBox(cardColor);
    row->setObjectName(u"popularPlaceholder"_s);
    row->setFixedHeight(popularRowHeight);
    auto *layout = new QHBoxLayout(row);
    followReadingMargins(layout, row, QMargins(0, 0, 10, 0));
    layout->setSpacing(12);
    // This block has the size of the picture in popularRow, and the row has the same fixed height,
    // so the page does not jump when the courses replace the placeholders.
    layout->addWidget(bar(popularImageWidth, popularRowHeight));
    auto *bars = new QVBoxLayout;
    bars->setSpacing(10);
    bars->addStretch();
    bars->addWidget(bar(180, 12));
    bars->addWidget(bar(110, 10));
    bars->addStretch();
    layout->addLayout(bars, 1);
    return row;
}

QVBoxLayout *sectionLayout(QWidget *holder)
{
    // The holder stays in the page for good; the render methods clear and refill only the layout
    // returned here, so the order of the sections never changes.
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    return layout;
}

} // namespace

HomePage::HomePage(QWidget *parent)
    : QWidget(parent)
    , m_content(new QWidget)
{
    setObjectName(u"homePage"_s);
    setAutoFillBackground(true);
    AllCourseView::registerWithAppBar();
    HomeController *controller = home();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new AppBarWidget(AppBarOptions{.showSearch = true, .goToSearch = true, .showFilterBtn = true}));
    auto *scroll = new RefreshScrollArea([this] { refresh(); });
    scroll->setObjectName(u"homeScroll"_s);
    scroll->setBusy([] { return home()->isLoading(); });
    layout->addWidget(scroll, 1);

    m_content->setObjectName(u"homeContent"_s);
    auto *list = new QVBoxLayout(m_content);
    list->setContentsMargins(sidePadding, 10, sidePadding, 0);
    list->setSpacing(15);

    m_topCategories = CustomText::Texth1(QString());
    list->addWidget(m_topCategories);
    auto *categories = new QWidget;
    m_categorySection = sectionLayout(categories);
    list->addWidget(categories);

    // headingRow sets the heading member through its reference parameter. Headings start out
    // empty, so the rows must be built before retranslate runs, which writes to all four labels.
    list->addWidget(headingRow(m_featuredCourses, u"seeAllFeatured"_s, [] {
        if (Navigator *navigator = Navigator::instance())
            navigator->push(new AllCourseView);
    }));
    auto *featuredCourses = new QWidget;
    m_featuredCourseSection = sectionLayout(featuredCourses);
    list->addWidget(featuredCourses);

    list->addWidget(headingRow(m_featuredClasses, u"seeAllClass"_s, [] {
        if (Navigator *navigator = Navigator::instance())
            navigator->push(new AllClassView);
    }));
    auto *featuredClasses = new QWidget;
    m_featuredClassSection = sectionLayout(featuredClasses);
    list->addWidget(featuredClasses);

    list->addWidget(
        headingRow(m_popularCourses, u"seeAllPopular"_s, [this] { pushOnOwnStack(new AllCourseView); }));
    auto *popular = new QWidget;
    m_popularSection = sectionLayout(popular);
    list->addWidget(popular);
    list->addSpacing(80);
    list->addStretch();
    scroll->setWidget(m_content);

    SiteController *site = app_config::stctrl();
    // isLoading is watched together with the list because a section's content depends on both: the
    // flag switches between placeholders and content, the list decides between items and the empty
    // text.
    observe(this, {&controller->isLoading, &controller->topCatList}, [this] { renderCategories(); });
    // The featured carousel and the popular rows show the same popularCourseList, so one observer
    // redraws both.
    observe(this, {&controller->isLoading, &controller->popularCourseList}, [this] {
        renderFeaturedCourses();
        renderPopularCourses();
    });
    observe(this, {&controller->isLoading, &controller->popularClassList},
            [this] { renderFeaturedClasses(); });
    // The sections are drawn anew as well, because their tiles and empty texts hold words
    // translated at the time they were built.
    observe(this, {&site->lang, &site->uiLocale}, [this] {
        retranslate();
        renderAll();
    });
    // The first fill uses whatever the controller holds now, which may be a finished list, a load
    // still running or nothing.
    retranslate();
    renderAll();
}

HomeController *HomePage::home()
{
    return obtainController<HomeController>();
}

QColor HomePage::selectColor(int index)
{
    static const QRgb colors[] = {0xff569aff, 0xff6d55ff, 0xffd764ff, 0xffff9800};
    // The mask keeps the two lowest bits, so the colours repeat every four tiles: index 5 gives
    // entry 1 and index 6 gives entry 2. It works as a wrap only while the table has exactly four
    // entries.
    return QColor::fromRgba(colors[index & 3]);
}

void HomePage::refresh()
{
    // Nothing is drawn from here; the observers set up in the constructor redraw the sections as
    // the controller's flag and lists change.
    home()->onInit();
}

QWidget *HomePage::headingRow(StyledLabel *&heading, const QString &seeAllName,
                              std::function<void()> onSeeAll)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // heading is a reference to one of the label members, so this assignment is what lets
    // retranslate reach the label later.
    heading = CustomText::Texth1(QString());
    layout->addWidget(heading, 1);
    auto *link = tapArea(CustomText::sellAllText(), std::move(onSeeAll));
    // retranslate finds the link by this name. A name passed here but not listed there would keep
    // its old text after a language change.
    link->setObjectName(seeAllName);
    underlineLinkTextOnHover(link);
    layout->addWidget(link);
    return row;
}

void HomePage::pushOnOwnStack(QWidget *page)
{
    // This method takes over page and must place or delete it. The stack found from this widget
    // comes first, then tab 0 of the Navigator; with neither, the page has no parent to free it,
    // so it is deleted.
    if (PageStack *stack = PageStack::of(this))
        stack->push(page);
    else if (Navigator *navigator = Navigator::instance())
        navigator->pushOnTab(0, page);
    else
        delete page;
}

void HomePage::retranslate()
{
    m_topCategories->setText(tr_(u"Top Categories"_s));
    m_featuredCourses->setText(tr_(u"Featured Courses"_s));
    m_featuredClasses->setText(tr_(u"Featured Class"_s));
    m_popularCourses->setText(tr_(u"Popular Courses"_s));
    // Child widgets take over the direction unless they set their own, so setting it on the
    // content widget turns the sections below it as well.
    m_content->setLayoutDirection(app_config::stctrl()->mirrored() ? Qt::RightToLeft : Qt::LeftToRight);
    // The "See All" links carry their own translated text.
    for (const QString &name : {u"seeAllFeatured"_s, u"seeAllClass"_s, u"seeAllPopular"_s}) {
        if (auto *link = m_content->findChild<QAbstractButton *>(name)) {
            // Only the label inside the link is replaced. The link itself stays, and with it the
            // name and the tap handler given in headingRow.
            clearLayout(link->layout());
            link->layout()->addWidget(CustomText::sellAllText());
        }
    }
}

void HomePage::renderAll()
{
    renderCategories();
    renderFeaturedCourses();
    renderFeaturedClasses();
    renderPopularCourses();
}

void HomePage::renderCategories()
{
    clearLayout(m_categorySection);
    HomeController *controller = home();
    auto *strip = new HorizontalStrip(stripHeight, tileGap);
    strip->setObjectName(u"categoryStrip"_s);
    QList<QWidget *> tiles;
    if (controller->isLoading()) {
        for (int i = 0; i < placeholderCount; ++i)
            tiles.append(categoryPlaceholder());
    } else if (controller->topCatList.isEmpty()) {
        // The strip has no parent until it is added to the section, so this branch must delete it
        // or it would leak.
        delete strip;
        m_categorySection->addWidget(emptyText(u"No categories available"_s));
        return;
    } else {
        // Tiles are made by index because categoryTile needs the position for its colour.
        for (int i = 0; i < int(controller->topCatList.size()); ++i)
            tiles.append(categoryTile(controller->topCatList.at(i), i));
    }
    strip->setItems(tiles);
    m_categorySection->addWidget(strip);
}

void HomePage::renderFeaturedCourses()
{
    // The id is copied out of course in the card maker, since the tap can come long after the list
    // has been replaced.
    renderCarousel(m_featuredCourseSection, home()->popularCourseList(), u"No course available"_s,
                   u"featuredCourses"_s, [](const Course &course) {
                       const int id = course.id;
                       return courseCard(course, true, [id] { course_opening::openCourse(id); });
                   });
}

void HomePage::renderFeaturedClasses()
{
    renderCarousel(m_featuredClassSection, home()->popularClassList(), u"لا توجد حصص مباشرة متاحة"_s,
                   u"featuredClasses"_s, [](const Course &entry) {
                       const int id = entry.id;
                       auto *card = new SingleItemCardWidget(
                           true, entry.image, entry.title, entry.assignedInstructor,
                           [id] { course_opening::openClass(id); }, entry.price, entry.discountPrice);
                       card->setObjectName(u"classCard"_s);
                       return card;
                   });
}

void HomePage::renderCarousel(QVBoxLayout *section, const QList<Course> &list, const QString &nothingText,
                              const QString &name, const std::function<QWidget *(const Course &)> &makeCard)
{
    // Clearing comes before any of the three outcomes, so old cards never stay beside a skeleton
    // or a text.
    clearLayout(section);
    // Loading is tested before the list, so during a reload the skeleton shows even if the old
    // courses are still there.
    if (home()->isLoading()) {
        section->addWidget(new LoadingSkeletonItemWidget);
        return;
    }
    if (list.isEmpty()) {
        section->addWidget(emptyText(nothingText));
        return;
    }
    auto *strip = new HorizontalStrip(carouselHeight, carouselGap);
    strip->setObjectName(name);
    QList<QWidget *> cards;
    for (const Course &entry : list)
        cards.append(makeCard(entry));
    // makeCard has to return a new widget for each entry, as the strip is given all of them here
    // and the next render clears them with the section.
    strip->setItems(cards);
    section->addWidget(strip);
}

void HomePage::renderPopularCourses()
{
    clearLayout(m_popularSection);
    HomeController *controller = home();
    // Same order of tests as renderCarousel, but the rows go straight into the section, one below
    // the other, with four placeholder rows while loading.
    if (controller->isLoading()) {
        for (int i = 0; i < placeholderCount; ++i)
            m_popularSection->addWidget(popularPlaceholder());
        return;
    }
    if (controller->popularCourseList.isEmpty()) {
        m_popularSection->addWidget(emptyText(u"No course available"_s));
        return;
    }
    for (const Course &course : controller->popularCourseList)
        m_popularSection->addWidget(popularRow(course));
}
