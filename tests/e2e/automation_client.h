#pragma once

// The test side of the program's automation socket (app/core/automation.h). Calls wait while
// running the caller's event loop, so the same client drives a program in another process or
// widgets in the test's own.

#include <QJsonObject>
#include <QLocalSocket>
#include <QString>
#include <QStringList>

class AutomationClient {
public:
    // Connects, retrying while the program has not started listening yet.
    bool connectTo(const QString &socketPath, int timeoutMs = 20000);
    bool isConnected() const { return m_socket.state() == QLocalSocket::ConnectedState; }

    // Sends one command and returns its answer; a lost connection or a missing answer comes back
    // as {"ok": false, "error": ...} too.
    QJsonObject call(const QJsonObject &request, int timeoutMs = 15000);

    // containing, when given, narrows a name to the widgets that show that text.
    QJsonObject find(const QString &name, const QString &containing = {});
    // Whether a widget of that name exists, shown or not.
    bool exists(const QString &name) { return find(name).value(u"found").toBool(); }
    bool isVisible(const QString &name, const QString &containing = {})
    {
        return find(name, containing).value(u"visible").toBool();
    }
    QJsonObject click(const QString &name, const QString &containing = {});
    QJsonObject type(const QString &name, const QString &text);
    QString text(const QString &name);
    QJsonObject wait(const QString &name, int timeoutMs = 10000, const QString &containing = {});
    // Polls until no widget of that name is visible.
    bool waitHidden(const QString &name, int timeoutMs = 10000);
    // Polls until the shown widget's geometry holds still (an opening sheet or card has stopped).
    bool waitStill(const QString &name, int timeoutMs = 10000, const QString &containing = {});
    // The widget's Qt property; an invalid value when it has none.
    QJsonValue property(const QString &name, const QString &property);
    // The address of the web page shown in the widget and, with a script, its result there.
    QJsonObject page(const QString &name, const QString &script = {});
    QJsonObject grab(const QString &path);
    QStringList visibleNames();
    QJsonObject back();

private:
    QLocalSocket m_socket;
    QByteArray m_buffer;
    qint64 m_lastSeq = 0;
};
