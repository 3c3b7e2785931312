#pragma once

#include <QNetworkInformation>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QStackedLayout;

// Whether the device has a network connection, as the platform reports it. The root application
// starts it; the connectivity overlay and every ConnectionCheckerWidget follow it.
class ConnectivityMonitor : public QObject {
    Q_OBJECT
public:
    // Unknown until the platform has been asked.
    enum class State { Unknown, Connected, Disconnected };
    Q_ENUM(State)

    static ConnectivityMonitor &instance();

    // Counts the connection as up until followPlatform() has the platform's answer.
    void start();
    // Loads the platform's reachability backend and follows it. Where no backend can tell (none
    // loads, or it answers "unknown"), the connection stays up so that nothing waits for it
    // forever. Loading takes milliseconds on this thread (a plug-in, D-Bus): the start calls it
    // once its first frame is shown.
    void followPlatform();

    State state() const { return m_state; }
    // Takes a reachability report: only "disconnected" counts as offline.
    void report(QNetworkInformation::Reachability reachability);

signals:
    void stateChanged(ConnectivityMonitor::State state);

private:
    void setState(State state);

    State m_state = State::Unknown;
    bool m_following = false;
};

// A small turning arc, the toolkit's circular progress indicator.
class ProgressSpinner : public QWidget {
    Q_OBJECT
public:
    // An invalid color paints in the running theme's primary colour.
    explicit ProgressSpinner(int diameter, QColor color = {}, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    QTimer m_timer;
    int m_angle = 0;
};

// Shows child while the device is online and an offline page in its place while it is not; a
// spinner before the monitor has reported anything.
class ConnectionCheckerWidget : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of child.
    explicit ConnectionCheckerWidget(QWidget *child, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    // The offline page while it shows, else null.
    QWidget *offlinePage() const { return m_offlinePage; }

private:
    void showState(ConnectivityMonitor::State state);

    QStackedLayout *m_layout;
    QWidget *m_child;
    QWidget *m_spinnerPage = nullptr;
    QPointer<QWidget> m_offlinePage;
};
