#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QList>
#include <QMargins>
#include <QVariantAnimation>
#include <QWidget>
#include <chrono>
#include <functional>

class QGraphicsDropShadowEffect;
class QLabel;
class QVBoxLayout;

// The look and animation of a CustomExpansionTileCard; the defaults are what every list uses.
struct ExpansionTileCardOptions {
    bool initiallyExpanded = false;
    int borderRadius = 8;
    double elevation = 2;
    double initialElevation = 0;
    QColor shadowColor = QColor::fromRgba(0xffaaaaaa);
    QMargins initialPadding;
    QMargins finalPadding{0, 0, 0, 6};
    QMargins contentPadding{16, 0, 16, 0};
    std::chrono::milliseconds duration{200};
    QEasingCurve elevationCurve = easeOut();
    QEasingCurve heightFactorCurve = easeIn();
    QEasingCurve turnsCurve = easeIn();
    QEasingCurve paddingCurve = easeIn();
    // Accepted for completeness; the card draws no colour animation.
    QEasingCurve colorCurve = easeIn();
    // The card's identity in the page storage; cards without one remember nothing.
    QString storageKey;

    static QEasingCurve easeIn();
    static QEasingCurve easeOut();
};

// A card with a header row that unfolds its children below it and folds them again, in an
// animation of options.duration. Its state survives being built again in the same page.
class CustomExpansionTileCard : public QWidget {
    Q_OBJECT
public:
    using ChildrenFactory = std::function<QList<QWidget *>()>;

    CustomExpansionTileCard(QWidget *title, QList<QWidget *> children,
                            std::function<void(bool)> onExpansionChanged,
                            ExpansionTileCardOptions options = {}, QWidget *parent = nullptr);

    // The children are made by makeChildren when the card first opens, in place of those given
    // to the constructor, so that a card that stays closed costs only its header.
    void setChildrenFactory(ChildrenFactory makeChildren);
    ~CustomExpansionTileCard() override;

    const ExpansionTileCardOptions options;

    bool isExpanded() const { return m_isExpanded; }
    void toggleExpansion();

    // The controller's value, 0 collapsed to 1 expanded, and the animations derived from it.
    qreal controllerValue() const { return m_value; }
    qreal heightFactor() const;
    qreal iconTurns() const;
    qreal elevationValue() const;
    QMargins padding() const;
    // The children's column while it is built (expanded or still closing), else null.
    QWidget *childrenWidget() const { return m_body; }
    QWidget *header() const { return m_header; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void _setExpansion(bool expanded);
    void _buildChildren();
    void buildBody();
    void dropBody();
    void applyHeaderStyle();
    void restoreRemembered();

    std::function<void(bool)> m_onExpansionChanged;
    QWidget *m_titleContent;
    QList<QWidget *> m_children;
    ChildrenFactory m_makeChildren;
    bool m_isExpanded = false;
    bool m_restored = false;
    qreal m_value = 0;
    QVariantAnimation m_controller;

    QWidget *m_surface = nullptr;
    QGraphicsDropShadowEffect *m_shadow = nullptr;
    QWidget *m_header = nullptr;
    QLabel *m_chevron = nullptr;
    QWidget *m_clip = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_outer = nullptr;
};
