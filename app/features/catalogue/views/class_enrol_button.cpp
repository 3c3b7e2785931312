/*
 * Chooses and builds the docked button of the Schedule tab. formFor reduces the sign-in,
 * enrolment, price and cart state to one Form, and enrolButton turns that Form into a widget whose
 * click starts the matching action. dockClassEnrolButton joins the two through the button area,
 * passing the Form as an int.
 */
#include "core/i18n/translations.h"
#include "features/catalogue/views/class_enrol_button.h"

#include "config/main_globals.h"
#include "ui/kit/tap_area.h"
#include "ui/kit/themed_text.h"
#include "features/catalogue/views/details_page.h"
#include "features/catalogue/views/details_navigation.h"
#include "features/catalogue/views/details_values.h"
#include "features/catalogue/controllers/open_item.h"
#include "features/catalogue/controllers/class_controller.h"
#include "session/dashboard_controller.h"
#include "core/obtain_controller.h"

#include <QCoroTask>
#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QColor guestButtonColor = QColor::fromRgba(0xffd7598f);

enum class Form { None, Enrol, ViewCart, AddToCart, SignIn };

// The order of the tests decides. Signing in comes first, so a guest gets the sign-in form
// whatever the enrolled and cart flags say; a free class is offered for enrolment even if it is in
// the cart. Only the full price counts as free here: price 50 with discount 0 still leads to the
// cart forms.
Form formFor(const ClassController *classes, const DashboardController *dashboard)
{
    if (!dashboard->loggedIn())
        return Form::SignIn;
    if (classes->isEnrolled())
        return Form::None;
    if (details::isZero(classes->classDetails().price))
        return Form::Enrol;
    if (classes->isInCart())
        return Form::ViewCart;
    return Form::AddToCart;
}

StyledLabel *whiteText(const QString &text, bool medium)
{
    return themedText(text, [medium](const Theme &theme) {
        return roleStyle(theme, medium ? theme.titleMedium : theme.titleSmall, QColor(Qt::white));
    });
}

// The raised button's fill and corners, with content centred in padding.
RaisedButton *raised(const QString &objectName, const QColor &fill, QList<QWidget *> content)
{
    // An invalid fill, such as QColor(), means the theme's button colour, looked up from the theme
    // passed in; a valid one stays the same in all themes.
    auto *button = new RaisedButton(
        [fill](const Theme &theme) { return fill.isValid() ? fill : theme.buttonColor; }, 4, 2);
    button->setObjectName(objectName);
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(0);
    row->addStretch();
    // The stretches on both sides keep the content together in the middle when the button is wider
    // than it needs.
    for (QWidget *item : content)
        row->addWidget(item);
    row->addStretch();
    return button;
}

// Builds the widget for one form. The labels are fixed from the details as they are now, while the
// click handlers use the captured controllers, so these must outlive the button area.
QWidget *enrolButton(Form form, ClassController *classes, DashboardController *dashboard, QWidget *area,
                     double heightUnit, double widthUnit)
{
    const CourseMain &item = classes->classDetails();
    const QString currencyText = main_globals::currencyText();
    RaisedButton *button = nullptr;
    switch (form) {
    case Form::None:
        return details::noButton();
    case Form::Enrol:
        button = raised(u"enrollButton"_s, QColor(),
                        {whiteText(i18n::translated(u"Enroll the Class"_s), false)});
        // The area is the connection's context, so the handler is dropped with it. The details are
        // read again at the click, not taken from the time of building.
        QObject::connect(button, &QAbstractButton::clicked, area, [classes, dashboard, area] {
            details::enrolAndLeave(
                details::pageOf(area), classes->classDetails(),
                [classes](int id) { return classes->buyNow(id); }, dashboard);
        });
        break;
    case Form::ViewCart: {
        StyledLabel *label = themedText(i18n::translated(u"View On Cart"_s), [](const Theme &) {
            QFont font(app_fonts::avenirNext);
            font.setPixelSize(15);
            font.setWeight(QFont::Medium);
            return TextStyle{font, QColor(Qt::white)};
        });
        label->setContentsMargins(0, 2, 0, 2); // line height 1.3
        button = raised(u"viewCartButton"_s, QColor(), {label});
        QObject::connect(button, &QAbstractButton::clicked, area,
                         [dashboard] { details::goToCart(dashboard); });
        break;
    }
    case Form::AddToCart: {
        auto *gap = new QWidget;
        gap->setFixedWidth(5);
        button = raised(u"enrollCourseButton"_s, QColor(),
                        {whiteText(i18n::translated(u"Enroll the Course"_s), false), gap,
                         whiteText(classPriceLabel(item, false, currencyText), true)});
        // What the backend answers is not shown; an accepted request reloads the details.
        QObject::connect(button, &QAbstractButton::clicked, area, [classes] { classes->addToCart(); });
        break;
    }
    case Form::SignIn: {
        auto *gap = new QWidget;
        gap->setFixedWidth(5);
        button = raised(u"enrollCourseButton"_s, guestButtonColor,
                        {whiteText(i18n::translated(u"Enroll the Course"_s), false), gap,
                         whiteText(classPriceLabel(item, true, currencyText), true)});
        // Drops the padding set by raised(): this button has a fixed size in screen units, and the
        // padding would take room from its text.
        button->layout()->setContentsMargins(0, 0, 0, 0);
        button->setFixedSize(qRound(42 * widthUnit), qRound(5 * heightUnit));
        QObject::connect(button, &QAbstractButton::clicked, area,
                         [dashboard] { details::goToSignIn(dashboard); });
        break;
    }
    }
    return button;
}

} // namespace

// With currency "$", price 50 and discount 30 this gives "$ 30"; with discount 0 or none it gives
// "$ 50". For a price of 0 a guest gets an empty text, a signed-in student the labelled zero.
QString classPriceLabel(const CourseMain &details, bool guest, const QString &currencyText)
{
    const auto labelled = [&currencyText](const std::optional<Json> &amount) {
        return currencyText + u' ' + details::amountText(amount);
    };
    // An absent discount, a JSON null and a zero all count as no discount. The order matters: the
    // value is dereferenced only after it is known to be there.
    const bool discounted =
        details.discountPrice && !details.discountPrice->is_null() && !details::isZero(details.discountPrice);
    if (discounted)
        return labelled(details.discountPrice);
    if (guest && (!details.price || details.price->is_null() || details::isZero(details.price)))
        return {};
    return labelled(details.price);
}

void dockClassEnrolButton(FloatingButtonArea *area, ClassController *classes, DashboardController *dashboard,
                          double heightUnit, double widthUnit)
{
    // The second function names the form for the current state and the third builds its button.
    // Both capture pointers and plain numbers by value, since they are kept and run after this
    // function has returned.
    area->followState(
        {&classes->isEnrolled, &classes->isInCart, &dashboard->loggedIn},
        [classes, dashboard] { return int(formFor(classes, dashboard)); },
        [=](int form) { return enrolButton(Form(form), classes, dashboard, area, heightUnit, widthUnit); });
}
