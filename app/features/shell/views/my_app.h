#pragma once

#include "ui/kit/connection_checker_widget.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class Locator;
class Navigator;
class NoticeHost;
class QLabel;
class QParallelAnimationGroup;
class QPropertyAnimation;

// The first registration of the controllers, made when the application element is built. The
// factories run on first lookup; later builds leave the registered instances in place.
class DashboardBinding {
public:
    static void dependencies(Locator &locator);
    static void dependencies();
    // What the shared widgets ask of the shell and the catalogue (ui/kit/shell_actions.h).
    static void installShellActions();
};

// A bar at the top centre over the whole application that tells about the connection: red with
// a spinner and "Retrying" while offline, then green with a check mark and "Back Online", which
// slides away two seconds after it appeared.
class ConnectivityOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds backOnlineShown{2000};

    explicit ConnectivityOverlay(QWidget *parent);

    // The text of the bar; empty while no bar is up or on its way.
    QString text() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow(ConnectivityMonitor::State state);
    void showBar(bool offline);
    void slide(bool in);
    QPoint shownPosition() const;

    QLabel *m_icon;
    ProgressSpinner *m_spinner;
    QLabel *m_text;
    QColor m_background;
    bool m_offlineShown = false;
    bool m_leaving = false;
    QTimer *m_hideTimer;
    QPropertyAnimation *m_moveAnimation;
    QPropertyAnimation *m_fadeAnimation;
    QParallelAnimationGroup *m_animation;
};

// The root application element: the theme from the stored choice, the initial binding, the
// page navigator with the splash screen as first page, the notices, and the connectivity overlay.
class MyApp : public QWidget {
    Q_OBJECT
public:
    explicit MyApp(QWidget *parent = nullptr);

    static inline const QString title = QStringLiteral("Marvessa ");

    Navigator *navigator() const { return m_navigator; }
    NoticeHost *notices() const { return m_notices; }
    ConnectivityOverlay *connectivityOverlay() const { return m_overlay; }

private:
    NoticeHost *m_notices;
    Navigator *m_navigator;
    ConnectivityOverlay *m_overlay;
};

// Shows its child unchanged and can throw the whole UI away and build it again from a new MyApp.
// Controllers, their state, the translation map and the UI locale outlive a restart.
class RestartApp : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of child.
    explicit RestartApp(QWidget *child, QWidget *parent = nullptr);
    ~RestartApp() override;

    QWidget *child() const { return m_child; }

    // Replaces the running UI with a new MyApp; does nothing while no RestartApp exists.
    static void restartApp();
    // The RestartApp that shows the UI, or null.
    static RestartApp *instance();

private:
    void setChild(QWidget *child);

    QPointer<QWidget> m_child;
};
