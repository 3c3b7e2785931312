#pragma once

#include "core/rx.h"

#include <QLineEdit>
#include <QString>

class QAction;

// The outlined single-line input of the profile form: text and hint in the theme's medium title
// style, an icon at its end, a border in the text's colour that turns light blue with the focus.
class CustomTextField : public QLineEdit {
    Q_OBJECT
public:
    CustomTextField(Rx<QString> &controller, const QString &hintText, bool obscureText, QChar suffixIcon,
                    int maxLines, QWidget *parent = nullptr);

    Rx<QString> &controller;
    const QString hintText;
    const bool obscureText;
    const QChar suffixIcon;
    // A line edit shows one line; kept for callers that name it.
    const int maxLines;

private:
    void restyle();

    QAction *m_suffix;
};
