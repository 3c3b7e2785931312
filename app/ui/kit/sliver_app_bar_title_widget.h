#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

class CollapsingHeaderView;

// Shows its child only while the enclosing collapsing top bar is fully collapsed, and at once
// when there is no such bar.
class SliverAppBarTitleWidget : public QWidget {
    Q_OBJECT
public:
    explicit SliverAppBarTitleWidget(QWidget *child, QWidget *parent = nullptr);

    QWidget *const child;

    bool isChildVisible() const { return m_visible.value_or(false); }

protected:
    bool event(QEvent *event) override;

private:
    void _addListener();
    void _removeListener();
    void _positionListener();

    QPointer<CollapsingHeaderView> m_position;
    std::optional<bool> m_visible;
};
