#pragma once

#include "ui/kit/styled_label.h"

#include <QAbstractButton>

// A text that opens something: drawn in the theme colour and underlined while the pointer is over
// it, with the pointing hand; taken by Tab and activated by Enter or Space like any button.
class LinkButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit LinkButton(const QString &text = QString(), int pixelSize = 16, QWidget *parent = nullptr);

    // The shown text (QAbstractButton's own text is kept for accessibility).
    void setLinkText(const QString &text);
    QString linkText() const;
    void setAlignment(Qt::Alignment alignment);
    StyledLabel *label() const { return m_label; }

    // As wide as the text on one line; narrower places wrap it (height for width).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    StyledLabel *m_label;
};

// Underlines the texts marked with markLinkText inside button while the pointer is over it, for
// clickable areas that hold a link's text among other content ("See All" and its arrow).
void underlineLinkTextOnHover(QAbstractButton *button);
void markLinkText(StyledLabel *label);
