/*
 * Builds the scrolling description of a course and the button that floats over it.
 * descriptionWidget lays out the description once and hands FloatingButtonArea two functions:
 * actionFor reduces sign-in, enrolment, price and cart to one Action, and actionButtonFor turns
 * that Action into a button with its click wired up. The Action travels between them as an int.
 * Both controllers are captured as plain pointers, so they must outlive the tab.
 */
#include "features/catalogue/views/course_description_tab.h"
#include "core/i18n/translations.h"

#include "config/main_globals.h"
#include "ui/kit/tap_area.h"
#include "ui/kit/themed_text.h"
#include "features/catalogue/views/details_page.h"
#include "features/catalogue/views/details_navigation.h"
#include "features/catalogue/views/details_values.h"
#include "features/catalogue/controllers/open_item.h"
#include "session/dashboard_controller.h"
#include "features/catalogue/controllers/home_controller.h"
#include "ui/html_view.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr QChar schoolGlyph(0xf19d);
constexpr QChar cartGlyph(0xf07a);
const QColor deepPurple = QColor::fromRgba(0xff673ab7);

enum class Action { None, Enrol, ViewCart, AddToCart, SignIn };

// The first test that matches wins, so the order matters. A signed-out visitor gets SignIn before
// the enrolled and cart flags are read, and a free course goes to Enrol without a look at the
// cart.
Action actionFor(const HomeController *home, const DashboardController *dashboard)
{
    if (!dashboard->loggedIn())
        return Action::SignIn;
    if (home->isEnrolled())
        return Action::None;
    // Tests the full price, not the discount: a course at 50 with a discountPrice of 0 still goes
    // through the cart, and coursePriceText shows 50 for it too.
    if (details::isZero(home->courseDetails().price))
        return Action::Enrol;
    if (home->isInCart())
        return Action::ViewCart;
    return Action::AddToCart;
}

StyledLabel *whiteBold(const QString &text, bool small)
{
    return themedText(text, [small](const Theme &theme) {
        return roleStyle(theme, small ? theme.titleSmall : theme.titleMedium, QColor(Qt::white), std::nullopt,
                         700);
    });
}

// A deep-purple raised button: the icon, then texts separated by the gaps.
RaisedButton *actionButton(const QString &objectName, QChar glyph, int iconSize, const QList<int> &gaps,
                           const QList<StyledLabel *> &texts)
{
    auto *button = new RaisedButton([](const Theme &) { return deepPurple; }, 12, 5);
    button->setObjectName(objectName);
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(20, 12, 20, 12);
    row->setSpacing(0);
    row->addWidget(iconLabel(glyph, iconSize, [](const Theme &) { return QColor(Qt::white); }));
    // Entry i of gaps is the space before text i, the first one setting the icon apart.
    // QList::value gives 0 past the end, so a short gaps list does no harm.
    for (int i = 0; i < texts.size(); ++i) {
        row->addSpacing(gaps.value(i));
        row->addWidget(texts.at(i));
    }
    return button;
}

// The button for action; none is an empty widget of zero size.
QWidget *actionButtonFor(Action action, HomeController *home, DashboardController *dashboard, QWidget *tab)
{
    const QString enrolLabel = i18n::translated(u"Enroll the Course"_s);
    // Read when the button is built; a later change of price shows once the button is built anew.
    const QString price = coursePriceText(home->courseDetails(), main_globals::currencySymbol());
    RaisedButton *button = nullptr;
    switch (action) {
    case Action::None:
        return details::noButton();
    case Action::Enrol:
        button = actionButton(u"enrollButton"_s, schoolGlyph, 20, {8}, {whiteBold(enrolLabel, false)});
        // With tab as the context object the connection ends when the tab does. The page is looked
        // up at the click, because descriptionWidget creates the tab without a parent.
        QObject::connect(button, &QAbstractButton::clicked, tab, [home, dashboard, tab] {
            details::enrolAndLeave(
                details::pageOf(tab), home->courseDetails(),
                [home](int id) { return home->buyNow(id); }, dashboard);
        });
        break;
    case Action::ViewCart:
        button = actionButton(u"viewCartButton"_s, cartGlyph, 20, {8},
                              {whiteBold(i18n::translated(u"View On Cart"_s), false)});
        QObject::connect(button, &QAbstractButton::clicked, tab,
                         [dashboard] { details::goToCart(dashboard); });
        break;
    case Action::AddToCart:
        button = actionButton(u"enrollCourseButton"_s, cartGlyph, 18, {6, 6},
                              {whiteBold(enrolLabel, true), whiteBold(price, true)});
        // What the backend answers is not shown; an accepted request reloads the details.
        QObject::connect(button, &QAbstractButton::clicked, tab, [home] { home->addToCart(); });
        break;
    case Action::SignIn:
        // Keeps the object name and texts of the AddToCart form, so a lookup by name finds either
        // one; the click leads to sign-in instead.
        button = actionButton(u"enrollCourseButton"_s, cartGlyph, 20, {8, 5},
                              {whiteBold(enrolLabel, false), whiteBold(price, false)});
        QObject::connect(button, &QAbstractButton::clicked, tab,
                         [dashboard] { details::goToSignIn(dashboard); });
        break;
    }
    return button;
}

// heightUnit scales the gap at the top: a unit of 8 gives 24 pixels. The NA line is for a missing
// text; an empty string still goes to the HtmlView.
QWidget *descriptionBlock(const CourseMain &course, double heightUnit)
{
    auto *block = new QWidget;
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, qRound(3 * heightUnit), 0, 0);
    if (!course.about) {
        StyledLabel *none = themedText(u"NA"_s, [](const Theme &theme) {
            return roleStyle(theme, theme.bodyMedium, QColor(Qt::black));
        });
        none->setObjectName(u"descriptionMissing"_s);
        column->addWidget(none);
    } else {
        auto *html = new HtmlView(block);
        html->setObjectName(u"descriptionHtml"_s);
        html->setFitContent(true);
        // HtmlView is not a themed label, so its font and text colour must be set again when the
        // theme mode changes. The direct call gives it its first look before the HTML goes in.
        const auto restyle = [html] {
            const Theme &theme = Themes::current();
            html->setFont(theme.titleSmall.font());
            QPalette p = html->palette();
            p.setColor(QPalette::Text, theme.colorOf(theme.titleSmall));
            html->setPalette(p);
        };
        restyle();
        observe(html, {&Themes::mode()}, restyle);
        html->setHtml(*course.about);
        column->addWidget(html);
    }
    // Takes up spare height, so a short description stays at the top.
    column->addStretch();
    return block;
}

} // namespace

// A discount that is absent, JSON null or 0 falls back to the price, and a price in the same state
// yields an empty string. Price 50 with discount 30 shows 30; with discount 0 it shows 50.
QString coursePriceText(const CourseMain &course, const QString &currencySymbol)
{
    const std::optional<Json> &discount = course.discountPrice;
    if (!discount || discount->is_null() || details::isZero(discount)) {
        if (!course.price || course.price->is_null() || details::isZero(course.price))
            return {};
        return i18n::leftToRight(details::amountText(course.price) + u' ' + currencySymbol);
    }
    return i18n::leftToRight(details::amountText(discount) + u' ' + currencySymbol);
}

QWidget *descriptionWidget(HomeController *home, DashboardController *dashboard, double heightUnit,
                           double widthUnit)
{
    Q_UNUSED(widthUnit); // the block spans the tab, which is as wide as the window
    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"descriptionScroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    QWidget *block = descriptionBlock(home->courseDetails(), heightUnit);
    block->setAutoFillBackground(false);
    scroll->setWidget(block);

    auto *tab = new FloatingButtonArea(scroll, 16);
    tab->setObjectName(u"Tab1"_s);
    // The price that actionFor reads is not among the followed values. CourseDetailsPage covers it
    // by rebuilding its content, this tab included, when courseDetails changes.
    tab->followState(
        {&home->isEnrolled, &home->isInCart, &dashboard->loggedIn},
        [home, dashboard] { return int(actionFor(home, dashboard)); },
        [home, dashboard, tab](int form) { return actionButtonFor(Action(form), home, dashboard, tab); });
    return tab;
}
