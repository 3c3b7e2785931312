#pragma once

#include "core/time/clock.h"

#include <QScrollArea>

#include <functional>

// A vertically scrolling page body with the desktop's form of pull to refresh: F5 anywhere in
// the page, or scrolling on past the top. The action returns at once; the page shows its own
// loading state.
class RefreshScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit RefreshScrollArea(std::function<void()> onRefresh, QWidget *parent = nullptr);

    // How far the wheel must be turned past the top (in eighths of a degree) to refresh.
    static constexpr int pullDistance = 360;

    // The pull indicator while the wheel is pulling past the top, else null.
    QWidget *indicator() const;
    // While busy answers true (the last refresh still loading), pulls and F5 start nothing.
    void setBusy(std::function<bool()> busy);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void setPull(int pull);

    std::function<void()> m_onRefresh;
    QWidget *m_indicator;
    int m_pull = 0;
    bool m_latched = false;
    timing::Timer m_pause;
    std::function<bool()> m_busy;
};
