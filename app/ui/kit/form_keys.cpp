/*
 * Connects the Enter keys of text fields to a submit action: through returnPressed for a line
 * edit, through an event filter for a multi-line field.
 */
#include "ui/kit/form_keys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

class CtrlEnterFilter : public QObject {
public:
    CtrlEnterFilter(QPlainTextEdit *field, std::function<void()> submit)
        : QObject(field)
        , m_submit(std::move(submit))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter on the keypad carries KeypadModifier, so that bit is masked out; any other extra
        // modifier, as in Ctrl+Shift+Enter, lets the key through to the field.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::ControlModifier) {
            // Repeats are swallowed without submitting, so a held key submits once.
            if (!key->isAutoRepeat())
                m_submit();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_submit;
};

} // namespace

void submitOnEnter(QLineEdit *field, QAbstractButton *submit)
{
    // With the button as context object the connection ends when either widget is destroyed, so
    // the captured pointer stays valid.
    QObject::connect(field, &QLineEdit::returnPressed, submit, [submit] {
        if (submit->isEnabled() && submit->isVisibleTo(submit->window()))
            submit->click();
    });
}

void submitOnEnter(QLineEdit *field, std::function<void()> submit)
{
    QObject::connect(field, &QLineEdit::returnPressed, field, std::move(submit));
}

void submitOnCtrlEnter(QPlainTextEdit *field, std::function<void()> submit)
{
    field->setTabChangesFocus(true);
    // The filter is a child of the field and is deleted with it.
    field->installEventFilter(new CtrlEnterFilter(field, std::move(submit)));
}
