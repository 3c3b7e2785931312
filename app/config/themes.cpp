#include "config/themes.h"

#include "config/fonts.h"
#include "config/styles.h"

#include <QGuiApplication>

namespace {

QColor withAlpha(const QColor &color, qreal alpha)
{
    QColor c = color;
    c.setAlphaF(float(alpha));
    return c;
}

// Translucent colours read the same as what they look like over the base canvas, for the places
// (window background, palette roles) that cannot blend.
QColor over(const QColor &top, const QColor &below)
{
    const qreal a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + below.redF() * (1 - a)),
                            float(top.greenF() * a + below.greenF() * (1 - a)),
                            float(top.blueF() * a + below.blueF() * (1 - a)));
}

TextRole role(int size, int weight, bool italic, std::optional<QColor> color, const QString &family = {})
{
    return TextRole{size, weight, italic, std::move(color), family};
}

Theme makeLight()
{
    Theme t;
    t.mode = ThemeMode::Light;
    // The standard light base.
    t.canvasColor = QColor::fromRgba(0xfffafafa);
    t.textColor = withAlpha(Qt::black, 0.87);
    t.hintColor = withAlpha(Qt::black, 0.6);
    t.dividerColor = QColor::fromRgba(0x1f000000);

    t.primaryColor = AppStyles::appThemeColor;
    t.scaffoldBackgroundColor = Qt::white;
    t.pageBackground = Qt::white;
    t.unselectedWidgetColor = Qt::black;
    t.buttonColor = t.primaryColor;
    t.buttonForegroundColor = t.primaryColor;
    t.indicatorColor = t.primaryColor;
    t.iconColor = QColor::fromRgba(0xff6a779a);
    t.shadowColor = withAlpha(AppStyles::unSelectedTabTextColor, 0.3);
    t.appBarBackgroundColor = Qt::transparent;
    t.cardColor = Qt::white;

    const QColor black = Qt::black;
    t.displayLarge = role(72, 700, false, black);
    t.titleLarge = role(36, 400, true, black);
    t.titleMedium = role(16, 400, false, black, app_fonts::avenirNext);
    t.titleSmall = role(14, 400, false, black, app_fonts::avenirNext);
    t.bodyLarge = role(18, 400, false, black, app_fonts::avenirNext);
    t.bodyMedium = role(14, 400, false, std::nullopt, app_fonts::avenirNext);
    t.labelLarge = role(14, 400, false, black, app_fonts::avenirNext);
    return t;
}

Theme makeDark()
{
    Theme t;
    t.mode = ThemeMode::Dark;
    // The standard dark base.
    t.canvasColor = QColor::fromRgba(0xff303030);
    t.textColor = Qt::white;
    t.hintColor = withAlpha(Qt::white, 0.6);
    t.dividerColor = QColor::fromRgba(0x1fffffff);

    t.primaryColor = AppStyles::appThemeColorDark;
    t.scaffoldBackgroundColor = withAlpha(Qt::black, 0.54);
    t.pageBackground = over(t.scaffoldBackgroundColor, t.canvasColor);
    // Light on the dark pages and cards: black would leave an unselected radio unseen.
    t.unselectedWidgetColor = withAlpha(Qt::white, 0.7);
    t.buttonColor = AppStyles::appThemeColorDark;
    t.buttonForegroundColor = AppStyles::appThemeColorDark;
    t.indicatorColor = AppStyles::appThemeColorDark;
    t.iconColor = QColor::fromRgba(0xff8e99b7);
    t.shadowColor = Qt::transparent;
    t.appBarBackgroundColor = Qt::transparent;
    t.cardColor = withAlpha(Qt::black, 0.45);

    const QColor white = Qt::white;
    t.displayLarge = role(72, 700, false, std::nullopt);
    t.titleLarge = role(36, 400, true, std::nullopt);
    t.titleMedium = role(16, 400, false, white, app_fonts::avenirNext);
    t.titleSmall = role(14, 400, false, std::nullopt, app_fonts::avenirNext);
    t.bodyLarge = role(18, 400, false, white, app_fonts::avenirNext);
    t.bodyMedium = role(14, 400, false, std::nullopt, app_fonts::avenirNext);
    t.labelLarge = role(14, 400, false, white, app_fonts::avenirNext);
    return t;
}

QString rgba(const QColor &c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

} // namespace

QFont TextRole::font() const
{
    QFont f = family.isEmpty() ? QGuiApplication::font() : QFont(family);
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    f.setItalic(italic);
    return f;
}

QPalette Theme::palette() const
{
    QPalette p;
    const QColor opaqueCard = over(cardColor, pageBackground);
    p.setColor(QPalette::Window, pageBackground);
    p.setColor(QPalette::WindowText, textColor);
    p.setColor(QPalette::Base, opaqueCard);
    p.setColor(QPalette::AlternateBase, canvasColor);
    p.setColor(QPalette::Text, textColor);
    p.setColor(QPalette::PlaceholderText, hintColor);
    p.setColor(QPalette::Button, opaqueCard);
    p.setColor(QPalette::ButtonText, textColor);
    p.setColor(QPalette::Highlight, primaryColor);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, primaryColor);
    p.setColor(QPalette::ToolTipBase, canvasColor);
    p.setColor(QPalette::ToolTipText, textColor);
    p.setColor(QPalette::Shadow, shadowColor);
    p.setColor(QPalette::Mid, dividerColor);
    p.setColor(QPalette::Disabled, QPalette::Text, hintColor);
    p.setColor(QPalette::Disabled, QPalette::WindowText, hintColor);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, hintColor);
    return p;
}

QString Theme::styleSheet() const
{
    // Raised buttons draw their text in the fill colour, as the theme defines; screens that want
    // another foreground style their own buttons.
    return QStringLiteral("QLineEdit, QTextEdit, QPlainTextEdit { border: none; }\n"
                          // Buttons show keyboard focus by the ring of their tap feedback; the
                          // style's own dotted frame would draw a second one inside it.
                          "QPushButton, QToolButton { outline: none; }\n"
                          "QPushButton[raised=\"true\"] { background-color: %1; color: %2; border: none;"
                          " border-radius: 4px; padding: 8px 16px; }\n"
                          // The highlighted entry of a drop-down list: white on the theme colour,
                          // readable in both themes (a styled combo box otherwise draws it white
                          // on white).
                          "QComboBox QAbstractItemView { background-color: %3; color: %4;"
                          " selection-background-color: %5; selection-color: #ffffff; outline: none; }\n"
                          // Radios ring in the colour of unselected controls, chosen ones in the
                          // theme colour with a dot; the style's own ring follows the window
                          // colour, which leaves it black on the dark theme's cards.
                          "QRadioButton::indicator { width: 14px; height: 14px; border: 2px solid %6;"
                          " border-radius: 9px; background: transparent; }\n"
                          "QRadioButton::indicator:checked { border-color: %5; background: qradialgradient("
                          "cx: 0.5, cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5, stop: 0 %5, stop: 0.55 %5,"
                          " stop: 0.6 transparent, stop: 1 transparent); }\n"
                          "QRadioButton::indicator:focus { border-color: %5; }\n")
        .arg(rgba(buttonColor), rgba(buttonForegroundColor), rgba(over(cardColor, pageBackground)),
             rgba(textColor), rgba(primaryColor), rgba(unselectedWidgetColor));
}

const Theme &Themes::light()
{
    static const Theme theme = makeLight();
    return theme;
}

const Theme &Themes::dark()
{
    static const Theme theme = makeDark();
    return theme;
}

std::function<void(const Theme &)> &Themes::styleApplier()
{
    static std::function<void(const Theme &)> applier;
    return applier;
}

Rx<ThemeMode> &Themes::mode()
{
    static Rx<ThemeMode> running{ThemeMode::Light};
    return running;
}

void Themes::apply(ThemeMode newMode)
{
    if (styleApplier())
        styleApplier()(of(newMode));
    // Observers restyle also when the mode is unchanged: the first apply at start must reach them.
    mode().update([newMode](ThemeMode &m) { m = newMode; });
}
