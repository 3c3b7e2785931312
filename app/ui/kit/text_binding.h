#pragma once

#include "core/rx.h"

#include <QLineEdit>
#include <QString>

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
