#pragma once

#include <QMargins>
#include <QWidget>

class QAbstractButton;

// What a clickable widget shows and answers beyond the mouse: a tint while the pointer is over it,
// a ring in the theme colour while it holds focus reached from the keyboard, the pointing hand,
// focus by Tab, and Enter (beside a button's own Space) to activate it. Drawn over the widget's
// content, so that it shows on widgets that paint themselves and on those made of children.
class TapFeedback : public QWidget {
    Q_OBJECT
public:
    // Gives button the feedback once and returns it; a later call returns the same one. A button
    // that took no focus takes it now.
    static TapFeedback *attach(QAbstractButton *button);
    // As attach, but the focus policy stays as it is: Qt's own buttons that keep out of the tab
    // chain (a line edit's clear button) stay out.
    static TapFeedback *attachKeepingFocusPolicy(QAbstractButton *button);
    // The feedback of button, or null.
    static TapFeedback *of(const QAbstractButton *button);
    // From now on every push and tool button gets the feedback as it is polished, wherever it is
    // made, so that no screen's button is left without it. Once per application object.
    static void watchButtons();

    // The part of the button the feedback covers (a card's shadow margin stays out) and the
    // corner radius of its tint and ring.
    void setShape(qreal radius, QMargins insets = {});
    // Links show the pointer by their underline instead of a tint.
    void setHoverTint(bool tint);
    // True while the ring shows: focus that came from the keyboard.
    bool showsFocus() const;
    bool showsHover() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit TapFeedback(QAbstractButton *button);
    void follow();

    QAbstractButton *m_button;
    qreal m_radius = 5;
    QMargins m_insets;
    bool m_keyboardFocus = false;
    bool m_tint = true;
};
