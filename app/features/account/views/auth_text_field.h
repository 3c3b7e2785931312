#pragma once

#include "core/rx.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;

// The text field of the account forms: a filled single-line input with a faint outline, an icon
// or a lock at its end, and the validator's message under it.
class AuthTextField : public QWidget {
    Q_OBJECT
public:
    static inline const QColor greyBlue = QColor::fromRgba(0xff8e99b7);

    // A message for the text, or nothing when the text is fine.
    using Validator = std::function<std::optional<QString>(const QString &)>;

    // With onTapSuffix the end of the field shows a lock that runs it; otherwise icon, not
    // tappable. The validator runs once the user has first changed the text, then on each change.
    AuthTextField(Rx<QString> &controller, const QString &hintText, bool obscureText, QChar icon,
                  std::function<void()> onTapSuffix = {}, Validator validator = {},
                  QWidget *parent = nullptr);

    Rx<QString> &controller;
    const QChar icon;
    const std::function<void()> onTapSuffix;
    const Validator validator;

    QString hintText() const;
    // The hint follows the translation map, which may arrive after the field is built.
    void setHintText(const QString &hint);
    bool obscureText() const { return m_obscure; }
    void setObscureText(bool obscure);

    QLineEdit *lineEdit() const { return m_input; }
    // The validator's message as shown; empty when none shows.
    QString message() const;

private:
    void validate();
    void restyle();

    bool m_obscure;
    bool m_changed = false;
    QLineEdit *m_input;
    QAction *m_suffix;
    QLabel *m_message;
};
