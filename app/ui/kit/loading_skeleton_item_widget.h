#pragma once

#include <QPointer>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QWidget>

// A block filled with a translucent gradient that sweeps across it once every 3 seconds.
class ShimmerBlock : public QWidget {
    Q_OBJECT
public:
    explicit ShimmerBlock(QWidget *parent = nullptr);

    // 0 to 1: where the sweep is; runs while the block is shown.
    qreal phase() const { return m_phase; }
    bool isRunning() const { return m_animation.state() == QAbstractAnimation::Running; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation m_animation;
    qreal m_phase = 0;
};

// A 220 px high row of four shimmering placeholder cards, shown while a course or class row
// loads. Mirrored for the UI locale "ar".
class LoadingSkeletonItemWidget : public QScrollArea {
    Q_OBJECT
public:
    explicit LoadingSkeletonItemWidget(QWidget *parent = nullptr);

    static constexpr int rowHeight = 220;
    static constexpr int cardWidth = 174;
    static constexpr int cardCount = 4;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void resizeBars();

    QPointer<QWidget> m_watchedWindow;
};
