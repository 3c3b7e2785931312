#pragma once

#include "core/i18n/translations.h"
#include "core/rx.h"

#include <QLineEdit>
#include <QString>

#include <functional>

// Keeps an input and a controller's text in step: what the user types is written to the text,
// and a change of the text from elsewhere (a reload, a cleared form) shows in the input. Either
// side may go first; the connections end with it.
inline void bindText(QLineEdit *input, Rx<QString> &text)
{
    input->setText(text());
    QObject::connect(input, &QLineEdit::textEdited, text.notifier(),
                     [&text](const QString &typed) { text.set(typed); });
    observe(input, {&text}, [input, &text] {
        if (input->text() != text())
            input->setText(text());
    });
}

// Runs apply now and again whenever a new translation map or UI locale arrives, for as long as
// context lives: screens put their wording there so that it follows sign-in and sign-out.
inline void followWording(QObject *context, std::function<void()> apply)
{
    apply();
    observe(context, {&i18n::map(), &i18n::uiLocale()}, std::move(apply));
}
