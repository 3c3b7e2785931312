/*
 * Makes the small widgets that the account forms are assembled from, and takes a page off its
 * stack. The label gets its look from a function of the theme, and the filled button restyles
 * itself when the theme mode changes. The cancel button is styled once, from a fixed colour.
 */
#include "features/account/views/account_widgets.h"

#include "ui/navigator.h"

namespace account_widgets {

StyledLabel *roleLabel(const QString &text, TextRole Theme::*role, QWidget *parent)
{
    return new StyledLabel(
        text,
        [role](const Theme &theme) {
            return TextStyle{(theme.*role).font(), theme.colorOf(theme.*role)};
        },
        parent);
}

QPushButton *filledButton(const QString &text, const QString &objectName, const QColor &background,
                          int radius, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    const auto restyle = [button, background, radius] {
        // Resolved on each run, so a button without a colour of its own picks up the new primary
        // colour after a theme switch.
        const QColor fill = background.isValid() ? background : Themes::current().primaryColor;
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                             " border-radius: %2px; padding: 10px 16px; font-size: 15px; }")
                                  .arg(fill.name(QColor::HexArgb))
                                  .arg(radius));
    };
    restyle();
    observe(button, {&Themes::mode()}, restyle);
    return button;
}

QPushButton *cancelButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QStringLiteral("cancelButton"));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                         " padding: 8px; font-size: 14px; }")
                              .arg(greyBlue.name()));
    return button;
}

void closePage(QWidget *page)
{
    // A page outside any stack gives null here, and a page covered by a dialog is not the top; in
    // both cases nothing is popped.
    if (PageStack *stack = PageStack::of(page); stack && stack->top() == page)
        stack->pop();
}

} // namespace account_widgets
