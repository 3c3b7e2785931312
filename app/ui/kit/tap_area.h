#pragma once

// Clickable areas (with the tap feedback's hover tint, focus ring and Enter) and rounded boxes in
// the running theme's colours.

#include "config/themes.h"

#include <QAbstractButton>
#include <QColor>

#include <functional>

// A clickable area around whatever its layout holds; it draws nothing itself. Clicks come from
// the mouse's press and release, as on a button.
class TapArea : public QAbstractButton {
    Q_OBJECT
public:
    explicit TapArea(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A button of rounded fill with a shadow under it, holding its content in its layout.
class RaisedButton : public TapArea {
    Q_OBJECT
public:
    using Fill = std::function<QColor(const Theme &)>;

    RaisedButton(Fill fill, qreal radius, qreal elevation, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Fill m_fill;
    qreal m_radius;
};

// A box of rounded corners filled with a colour of the running theme.
class RoundedBox : public QWidget {
    Q_OBJECT
public:
    RoundedBox(RaisedButton::Fill fill, qreal radius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RaisedButton::Fill m_fill;
    qreal m_radius;
};

// A clickable area around content that runs onTap, for links and tiles that are not buttons. It
// takes the content's size policy.
QAbstractButton *tapArea(QWidget *content, std::function<void()> onTap);
