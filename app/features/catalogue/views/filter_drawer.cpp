/*
 * Builds a side panel with a category box, a price box and Reset and Apply buttons. The
 * constructor lays out the widgets, then starts loadLists, which clears m_categories, requests the
 * lists and calls renderCategoryBox before and after the wait. m_categories is what the loading
 * and picking code share: while it is empty the box is disabled, and once set its order gives a
 * picked index its meaning. Picks are only stored until Apply hands the id and the price text to
 * the HomeController. Reset has the controller fetch the whole course list again and reloads the
 * panel's own lists.
 */
#include "features/catalogue/views/filter_drawer.h"

#include "core/async/while_alive.h"
#include "services/catalogue_api.h"
#include "config/app_config.h"
#include "config/fonts.h"
#include "config/themes.h"
#include "features/catalogue/controllers/home_controller.h"
#include "core/obtain_controller.h"
#include "session/site_controller.h"
#include "core/http/http_client.h"
#include "core/json/reader.h"
#include "core/notices/notice.h"
#include "ui/kit/reading_combo_box.h"
#include "ui/kit/reading_direction.h"
#include "ui/kit/styled_label.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtDebug>

using namespace Qt::StringLiterals;

namespace {

constexpr int buttonWidth = 88;
constexpr int buttonHeight = 46;
constexpr int loadedBoxHeight = 48;
const QColor resetColor = QColor::fromRgba(0xffd7598f);
const QColor noticeColor = QColor::fromRgba(0xffff5252);

SiteController *site()
{
    return app_config::stctrl();
}

void showErrorNotice(const QString &message)
{
    notices::show(Notice{.title = site()->translated(u"Error"_s),
                      .message = message,
                      .position = Notice::Position::Bottom,
                      .background = noticeColor,
                      .textColor = Qt::white,
                      .cornerRadius = 5});
}

// GET base URL + path with no headers at all; see FilterDrawer::getCategories.
template <class Record> QCoro::Task<std::optional<Record>> getList(QString path)
{
    // path is taken by value because the coroutine keeps its own copy; a reference to the caller's
    // temporary would dangle after this suspension.
    const HttpReply reply = co_await catalogue_api::filterList(path);
    if (!reply.answered()) {
        qWarning("%s: %s", qPrintable(path), qPrintable(reply.error));
        co_return std::nullopt;
    }
    // The body is parsed before the status is looked at, because an error answer carries its
    // message in the same kind of object.
    const Decoded<Json> body = reply.document();
    if (!body || !body->is_object())
        co_return std::nullopt;
    if (reply.status != 200) {
        const std::optional<QString> message = envelope::message(*body);
        if (!message)
            co_return std::nullopt;
        showErrorNotice(*message);
        // An empty record, unlike nullopt, counts as an answer: loadLists stores an empty list and
        // the category box is enabled with no items.
        co_return Record::fromJson(Json::array()).value();
    }
    Decoded<Record> list = Record::fromJson(envelope::data(*body), u"data"_s);
    if (!list) {
        qWarning("%s: %s", qPrintable(path), qPrintable(list.error().toString()));
        co_return std::nullopt;
    }
    co_return std::move(list).value();
}

QFont buttonFont()
{
    QFont font(app_fonts::avenirNext);
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    return font;
}

QPushButton *textButton(const QString &text, const QString &objectName)
{
    auto *button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(buttonFont());
    button->setStyleSheet(
        u"QPushButton { color: white; background: transparent; border: none; padding: 0 6px; }"_s);
    return button;
}

// A box of one colour, 88 x 46, holding its button centred.
QWidget *buttonBox(QPushButton *button, const QColor &color, bool buttonFillsBox)
{
    auto *box = new QWidget;
    // filterApply gives filterApplyBox here. The theme observer in the constructor spells that
    // name out in its own selector, so the two must change together.
    box->setObjectName(button->objectName() + u"Box"_s);
    box->setFixedSize(buttonWidth, buttonHeight);
    box->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the colour on the box; a bare background rule would apply to the
    // button inside as well. resetColor comes out as #ffd7598f.
    box->setStyleSheet(
        u"QWidget#%1 { background: %2; }"_s.arg(box->objectName(), color.name(QColor::HexArgb)));
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    if (buttonFillsBox) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(button);
    } else {
        layout->addWidget(button, 0, Qt::AlignCenter);
    }
    return box;
}

// The light grey box a drop-down sits in.
QWidget *choiceFrame(QComboBox *box, const QString &objectName)
{
    auto *frame = new QWidget;
    frame->setObjectName(objectName + u"Frame"_s);
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(u"QWidget#%1 { background: rgba(158, 158, 158, 51); border-radius: 5px; }"_s.arg(
        frame->objectName()));
    box->setObjectName(objectName);
    box->setFrame(false);
    box->setStyleSheet(u"QComboBox { background: transparent; border: none; padding: 0 8px; }"_s);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    return frame;
}

QHBoxLayout *choiceRow(StyledLabel *label, QWidget *frame)
{
    auto *row = new QHBoxLayout;
    followReadingMargins(row, label, QMargins(16, 0, 6, 0));
    row->addWidget(label);
    row->addStretch();
    row->addSpacing(10);
    row->addWidget(frame);
    row->addSpacing(10);
    return row;
}

StyledLabel *roleLabel(const QString &text, TextRole Theme::*role)
{
    // The callback keeps the pointer to member, not a finished style, so the label can be styled
    // from whichever Theme it is handed.
    return new StyledLabel(text, [role](const Theme &theme) {
        return TextStyle{(theme.*role).font(), theme.colorOf(theme.*role)};
    });
}

} // namespace

FilterDrawer::FilterDrawer(QWidget *parent)
    : QWidget(parent)
    , m_home(obtainController<HomeController>())
    , m_categoryBox(new ReadingComboBox)
    , m_priceBox(new ReadingComboBox)
{
    setObjectName(u"filterDrawer"_s);
    // Both frames must be built before renderCategoryBox or loadLists runs: those end in
    // resizeBoxes, which uses these pointers, and they have no value until here.
    m_categoryFrame = choiceFrame(m_categoryBox, u"categoryBox"_s);
    m_priceFrame = choiceFrame(m_priceBox, u"priceBox"_s);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);

    auto *content = new QWidget;
    auto *list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    list->addSpacing(55);
    auto *title = roleLabel(site()->translated(u"Filter Courses"_s), &Theme::titleMedium);
    title->setContentsMargins(16, 0, 16, 0);
    list->addWidget(title);
    list->addSpacing(20);
    list->addLayout(
        choiceRow(roleLabel(site()->translated(u"Category"_s), &Theme::titleSmall), m_categoryFrame));
    list->addSpacing(20);
    list->addLayout(choiceRow(roleLabel(site()->translated(u"Price"_s), &Theme::titleSmall), m_priceFrame));

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch();
    QPushButton *reset = textButton(site()->translated(u"Reset"_s), u"filterReset"_s);
    connect(reset, &QPushButton::clicked, this, &FilterDrawer::reset);
    buttons->addWidget(buttonBox(reset, resetColor, true));
    QPushButton *apply = textButton(site()->translated(u"Apply"_s), u"filterApply"_s);
    connect(apply, &QPushButton::clicked, this, &FilterDrawer::apply);
    QWidget *applyBox = buttonBox(apply, Themes::current().primaryColor, false);
    buttons->addWidget(applyBox);
    buttons->addStretch();
    list->addLayout(buttons);
    list->addSpacing(125);
    list->addStretch();
    scroll->setWidget(content);

    for (const Price &choice : price)
        m_priceBox->addItem(choice.name);
    m_priceBox->setPlaceholderText(priceHint());
    // Adding the first item to an empty QComboBox selects it, so the index goes back to -1 to show
    // the hint.
    m_priceBox->setCurrentIndex(-1);
    // activated fires when the user picks an item, not on clear or setCurrentIndex, so
    // renderCategoryBox can rebuild its box without calling chooseCategory.
    connect(m_priceBox, &QComboBox::activated, this, &FilterDrawer::choosePrice);
    connect(m_categoryBox, &QComboBox::activated, this, &FilterDrawer::chooseCategory);

    observe(this, {&Themes::mode()}, [this, applyBox] {
        applyBox->setStyleSheet(u"QWidget#filterApplyBox { background: %1; }"_s.arg(
            Themes::current().primaryColor.name(QColor::HexArgb)));
        update();
    });
    renderCategoryBox();
    loadLists();
}

QCoro::Task<std::optional<CategoryList>> FilterDrawer::getCategories()
{
    return getList<CategoryList>(u"/categories"_s);
}

QCoro::Task<std::optional<LevelList>> FilterDrawer::getLevels()
{
    return getList<LevelList>(u"/levels"_s);
}

QCoro::Task<std::optional<LanguageList>> FilterDrawer::getLanguages()
{
    return getList<LanguageList>(u"/languages"_s);
}

std::optional<int> FilterDrawer::getCode(const QList<AllCategory> &categories, const QString &name)
{
    // An empty optional never equals a string, so a category without a name is passed over even
    // when name is empty.
    for (const AllCategory &category : categories) {
        if (category.name == name)
            return category.id;
    }
    return std::nullopt;
}

QCoro::Task<> FilterDrawer::loadLists()
{
    // Once per opening and on Reset; a resize does not ask again.
    const quint64 generation = ++m_generation;
    // Dropping the old list first keeps the box empty and disabled while the request runs, so no
    // index can be picked from a list about to be replaced.
    m_categories.reset();
    renderCategoryBox();
    // QCoro tasks start when called, so the three requests are begun before the wait below. The
    // levels and languages are not awaited and their results are dropped.
    QCoro::Task<std::optional<CategoryList>> categories = getCategories();
    getLevels();
    getLanguages();
    const std::optional<CategoryList> list = co_await async::whileAlive(this, std::move(categories));
    // If Reset is pressed while the first load waits, m_generation goes from 1 to 2. The first
    // load resumes holding 1 and leaves, so a late old answer cannot replace the newer one.
    if (generation != m_generation)
        co_return;
    // Without an answer m_categories stays empty and the box stays disabled until another load
    // succeeds.
    if (list)
        m_categories = list->categories.value_or(QList<AllCategory>());
    renderCategoryBox();
}

void FilterDrawer::renderCategoryBox()
{
    m_categoryBox->clear();
    m_categoryBox->setEnabled(m_categories.has_value());
    m_categoryBox->setPlaceholderText(m_categories ? categoryHint() : QString());
    if (m_categories) {
        // A nameless category still gets a blank item, which keeps box indexes equal to list
        // indexes; chooseCategory relies on that.
        for (const AllCategory &category : *m_categories)
            m_categoryBox->addItem(category.name.value_or(QString()));
    }
    // The pick is restored by name, since a reload may change the order. findText gives -1 for a
    // name not in the box, which leaves nothing selected.
    m_categoryBox->setCurrentIndex(m_categoryName ? m_categoryBox->findText(*m_categoryName) : -1);
    resizeBoxes();
}

void FilterDrawer::chooseCategory(int index)
{
    if (!m_categories || index < 0 || index >= m_categories->size())
        return;
    const QString name = m_categories->at(index).name.value_or(QString());
    m_categoryName = name;
    // A category without a name (or an id) filters nothing out.
    m_categoryId = getCode(*m_categories, name).value_or(0);
    qInfo("Filter category: %s (%d)", qPrintable(name), m_categoryId);
    m_categoryBox->setCurrentIndex(index);
}

void FilterDrawer::choosePrice(int index)
{
    if (index < 0 || index >= price.size())
        return;
    // Indexes follow the order of price, so 0 stores "Paid" and 1 stores "Free".
    m_chosenPrice = price.at(index).name;
    m_priceText = *m_chosenPrice;
}

QString FilterDrawer::categoryHint() const
{
    return site()->lang.get(u"Select Category"_s).value_or(u"Select Catetory"_s);
}

QString FilterDrawer::priceHint() const
{
    return site()->lang.get(u"Price"_s).value_or(u"Select Price"_s);
}

void FilterDrawer::apply()
{
    m_home->scaffoldKey.closeEndDrawer();
    // With nothing picked this passes id 0 and an empty price text.
    m_home->filterCourse(m_categoryId, m_priceText);
}

void FilterDrawer::reset()
{
    m_home->scaffoldKey.closeEndDrawer();
    // The list, title and filter flag are set before the fetch starts, so these lines cannot
    // overwrite what it brings.
    m_home->allCourseList.set({});
    m_home->allCourseTitle.set(site()->translated(u"All Courses"_s));
    m_home->isFiltered.set(false);
    m_home->fetchAllCourse();
    loadLists();
}

void FilterDrawer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    resizeBoxes();
}

void FilterDrawer::resizeBoxes()
{
    // The boxes are sized by the window, as the panel itself is.
    const QWidget *screen = window();
    // window() returns the panel itself when it is a top-level widget; a fixed 1280 x 720 is used
    // then.
    const QSize size = screen && screen != this ? screen->size() : QSize(1280, 720);
    const int width = size.width() * 45 / 100;
    // In a 1280 x 720 window both frames are 576 wide. The category frame is 43 high without a
    // list (720 * 6 / 100, rounded down) and 48 with one, so this must run again whenever
    // m_categories changes.
    m_categoryFrame->setFixedSize(width, m_categories ? loadedBoxHeight : size.height() * 6 / 100);
    m_priceFrame->setFixedSize(width, loadedBoxHeight);
}

void FilterDrawer::paintEvent(QPaintEvent *)
{
    // The colour is read at paint time, so the theme observer only needs to call update() to
    // refresh it.
    QPainter(this).fillRect(rect(), Themes::current().pageBackground);
}
