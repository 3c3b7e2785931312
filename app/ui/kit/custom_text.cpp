/*
 * Turns named styles into labels that take their look from the theme. A builder picks a base role
 * and an Override, styleOf() packs both into a resolver, and make() hands that resolver to a
 * StyledLabel. What a builder leaves unset comes from the theme, while a colour it fixes is the
 * same in each theme. Some builders then adjust the finished label, for example its line limit.
 * sellAllText() writes its own resolvers instead, and getTimeString() only formats a number.
 */
#include "ui/kit/custom_text.h"

#include "ui/kit/link_button.h"

#include "config/app_config.h"
#include "config/fonts.h"
#include "core/i18n/translations.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

enum class Base { TitleMedium, TitleSmall, Plain };

// The properties a style replaces in its base role.
struct Override {
    // An empty optional keeps the base role's value, so only what a builder has set takes effect
    // in styleOf().
    std::optional<int> size;
    std::optional<int> weight;
    std::optional<QColor> color;
    std::optional<QString> family;
    // A plain flag is enough here, as an Override can only remove the italic of its base, not add
    // one.
    bool upright = false;

    // The comma expression assigns first and then yields *this, which lets the calls be chained on
    // a temporary Override().
    Override &withSize(int v) { return size = v, *this; }
    Override &withWeight(int v) { return weight = v, *this; }
    Override &withColor(const QColor &v) { return color = v, *this; }
    Override &withFamily(const QString &v) { return family = v, *this; }
    Override &uprightOnly() { return upright = true, *this; }
};

// A named style: the base role with the listed properties replaced. A plain base is the text
// around it, which in this application is the theme's body (medium) role.
StyledLabel::Resolver styleOf(Base base, Override o)
{
    // Captures by value because the resolver outlives this call and its parameters.
    return [base, o](const Theme &theme) {
        const TextRole &role = base == Base::TitleMedium  ? theme.titleMedium
                               : base == Base::TitleSmall ? theme.titleSmall
                                                          : theme.bodyMedium;
        // The theme is const and serves other labels too, so the replacements go into a copy.
        TextRole r = role;
        if (o.size)
            r.pixelSize = *o.size;
        if (o.weight)
            r.weight = *o.weight;
        if (o.family)
            r.family = *o.family;
        if (o.upright)
            r.italic = false;
        // The colour falls back to the one for the untouched role, not for r. courseStructure(),
        // which sets only a size, thus gets titleSmall's family and weight at 14 px in the colour
        // the theme gives titleSmall.
        return TextStyle{r.font(), o.color.value_or(theme.colorOf(role))};
    };
}

StyledLabel *make(const QString &text, Base base, Override o, QWidget *parent)
{
    return new StyledLabel(text, styleOf(base, std::move(o)), parent);
}

// fromRgba() reads 0xAARRGGBB, so the leading ff makes the colour opaque.
const QColor greyBlue = QColor::fromRgba(0xff8e99b7);
const QColor white = Qt::white;

} // namespace

StyledLabel *CustomText::Texth1(const QString &text, QWidget *parent)
{
    return make(text, Base::TitleMedium, Override(), parent);
}

StyledLabel *CustomText::courseTitle(const QString &text, QWidget *parent)
{
    auto *label =
        make(text, Base::TitleMedium, Override().withSize(14).withWeight(500).uprightOnly(), parent);
    label->setMaxLines(2);
    label->setContentsMargins(0, 2, 0, 2);
    return label;
}

StyledLabel *CustomText::courseTPublisher(const QString &text, QWidget *parent)
{
    return make(text, Base::Plain, Override().withSize(11).withWeight(500).withColor(greyBlue), parent);
}

StyledLabel *CustomText::cardInstructor(const QString &text, QWidget *parent)
{
    // Built on courseTPublisher(), so a change to that style reaches both labels.
    StyledLabel *label = courseTPublisher(text, parent);
    label->setMaxLines(1);
    return label;
}

StyledLabel *CustomText::cartTotal(const QString &text, QWidget *parent)
{
    return make(text, Base::TitleMedium,
                Override().withSize(15).withWeight(600).withFamily(app_fonts::avenirNext), parent);
}

StyledLabel *CustomText::courseStructure(const QString &text, QWidget *parent)
{
    return make(text, Base::TitleSmall, Override().withSize(14), parent);
}

StyledLabel *CustomText::PopularPostTitle(const QString &text, QWidget *parent)
{
    auto *label = make(text, Base::TitleMedium,
                       Override().withSize(14).withWeight(500).withFamily(app_fonts::avenirNext), parent);
    label->setMaxLines(1);
    return label;
}

StyledLabel *CustomText::CatTitle(const QString &text, QWidget *parent)
{
    auto *label = make(
        text, Base::Plain,
        Override().withSize(16).withWeight(600).withColor(white).withFamily(app_fonts::avenirNext), parent);
    // A tile is 140 px wide: a longer name ends in an ellipsis rather than a cut letter.
    label->setMaxLines(1);
    return label;
}

StyledLabel *CustomText::CatSubTitle(const QString &text, QWidget *parent)
{
    return make(text, Base::Plain, Override().withSize(11).withWeight(600).withColor(white), parent);
}

StyledLabel *CustomText::couponError(const QString &text, QWidget *parent)
{
    return make(text, Base::Plain,
                Override()
                    .withSize(13)
                    .withWeight(600)
                    .withColor(QColor::fromRgba(0xffbc2020))
                    .withFamily(app_fonts::avenirNext),
                parent);
}

StyledLabel *CustomText::couponTotal(const QString &text, QWidget *parent)
{
    // Shares size, weight and family with couponError(); only the colour differs, green in place
    // of red.
    return make(text, Base::Plain,
                Override()
                    .withSize(13)
                    .withWeight(600)
                    .withColor(QColor::fromRgba(0xff23bc20))
                    .withFamily(app_fonts::avenirNext),
                parent);
}

StyledLabel *CustomText::cartMoney(const QString &text, QWidget *parent)
{
    return make(text, Base::TitleMedium,
                Override()
                    .withSize(13)
                    .withWeight(600)
                    .withColor(QColor::fromRgba(0xffd7598f))
                    .withFamily(app_fonts::avenirNext),
                parent);
}

StyledLabel *CustomText::cartTitle(const QString &text, QWidget *parent)
{
    // No colour is set, so this one follows the theme, unlike cartMoney() with its fixed pink.
    return make(text, Base::TitleMedium,
                Override().withSize(13).withWeight(400).withFamily(app_fonts::avenirNext), parent);
}

StyledLabel *CustomText::courseDescriptionTitle(const QString &text, QWidget *parent)
{
    auto *label = make(
        text, Base::Plain,
        Override().withSize(22).withWeight(600).withColor(white).withFamily(app_fonts::avenirNext), parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

StyledLabel *CustomText::courseDescriptionPublisher(const QString &text, QWidget *parent)
{
    return make(text, Base::Plain, Override().withSize(16).withWeight(500).withColor(white), parent);
}

QWidget *CustomText::sellAllText(QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // This stretch and the one after the arrow share the spare width equally, which centres the
    // label and the arrow.
    layout->addStretch();

    // Created without a parent; addWidget() below gives it to row, because the layout is installed
    // there.
    auto *label =
        new StyledLabel(i18n::translated(QStringLiteral("See All")), [](const Theme &theme) {
            return TextStyle{theme.titleSmall.font(), theme.primaryColor};
        });
    label->setWordWrap(false);
    label->setContentsMargins(0, 3, 0, 0);
    markLinkText(label);
    layout->addWidget(label);

    // The arrow points to the end side: right, or left when the screens are mirrored.
    auto *arrow = new StyledLabel(QString(QChar(i18n::mirrored() ? 0xf060 : 0xf061)), [](const Theme &theme) {
        // The colour is resolved from the theme, as the label's is, but the arrow's direction is
        // chosen once, when the row is built.
        return TextStyle{app_fonts::iconFont(app_fonts::IconStyle::Solid, 14), theme.primaryColor};
    });
    arrow->setWordWrap(false);
    layout->addWidget(arrow);
    layout->addStretch();
    return row;
}

QString CustomText::getTimeString(qint64 n)
{
    // Pads with zeros to at least two digits and cuts nothing: 5 gives "05", 100 gives "100".
    const auto part = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    // Integer division drops the remainder that the modulo then shows: 65 gives 1 and 5, hence
    // "01:05"; 0 gives "00:00".
    return part(n / 60) + QLatin1Char(':') + part(n % 60);
}
