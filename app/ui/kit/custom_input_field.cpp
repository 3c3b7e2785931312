/*
 * Builds a line edit bound to a caller's Rx string and styles it from the current theme. The
 * constructor sets what no theme affects, then calls restyle(), which also runs as the observer of
 * Themes::mode().
 */
#include "ui/kit/custom_input_field.h"

#include "config/themes.h"
#include "ui/kit/text_binding.h"
#include "ui/kit/icon_pixmaps.h"

#include <QAction>

namespace {

const QColor focusedBorder = QColor::fromRgba(0xff03a9f4);
constexpr int iconSize = 20;

} // namespace

CustomTextField::CustomTextField(Rx<QString> &controller, const QString &hintText, bool obscureText,
                                 QChar suffixIcon, int maxLines, QWidget *parent)
    : QLineEdit(parent)
    , controller(controller)
    , hintText(hintText)
    , obscureText(obscureText)
    , suffixIcon(suffixIcon)
    , maxLines(maxLines)
{
    setPlaceholderText(hintText);
    setEchoMode(obscureText ? QLineEdit::Password : QLineEdit::Normal);
    setInputMethodHints(Qt::ImhNoPredictiveText);
    setMinimumHeight(52);
    // Added with an empty icon because restyle() supplies the themed one; the action must exist
    // before the first restyle() call below.
    m_suffix = addAction(QIcon(), QLineEdit::TrailingPosition);
    bindText(this, controller);
    restyle();
    observe(this, {&Themes::mode()}, [this] { restyle(); });
}

void CustomTextField::restyle()
{
    const Theme &theme = Themes::current();
    const QColor text = theme.titleMedium.colorOr(Qt::white);
    setFont(theme.titleMedium.font());
    QPalette colours = palette();
    colours.setColor(QPalette::Text, text);
    colours.setColor(QPalette::PlaceholderText, text);
    setPalette(colours);
    // %1 fills both the border and the text colour. HexArgb keeps the alpha of a translucent theme
    // colour, which the default name() would drop.
    setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 10px; padding: 0 12px;"
                                 " background: transparent; color: %1; }"
                                 "QLineEdit:focus { border-color: %2; }")
                      .arg(text.name(QColor::HexArgb), focusedBorder.name()));
    m_suffix->setIcon(icon_pixmaps::glyph(suffixIcon, iconSize, theme.iconColor));
}
