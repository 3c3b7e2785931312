#pragma once

#include <functional>

class QAbstractButton;
class QLineEdit;
class QPlainTextEdit;

// Enter in a one-line field of a form submits it, as its button would; nothing happens while the
// button is disabled or hidden (a request in flight, a form not yet valid).
void submitOnEnter(QLineEdit *field, QAbstractButton *submit);
void submitOnEnter(QLineEdit *field, std::function<void()> submit);

// In a multi-line field Enter breaks the line, so Ctrl+Enter submits; Tab leaves the field for
// the next control instead of typing a tab.
void submitOnCtrlEnter(QPlainTextEdit *field, std::function<void()> submit);
