/*
 * Drives another program over a local socket with one JSON object per line. Each helper builds a
 * request with a "cmd" and hands it to call(), which numbers it, writes it and reads lines until
 * the one with that number is in. connectTo() has to succeed first, as call() refuses to send
 * without a connection. waitHidden() and waitStill() repeat find() from this side, while wait()
 * hands its time limit to the program. Bytes after the wanted line stay buffered for the next
 * call.
 */
#include "automation_client.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <optional>

bool AutomationClient::connectTo(const QString &socketPath, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // connectToServer() refuses a socket that is not unconnected, so whatever the last round
        // left is dropped first.
        m_socket.abort();
        m_socket.connectToServer(socketPath);
        // The wait also ends when the attempt is refused; isConnected() tells the two apart.
        if (QTest::qWaitFor([&] { return m_socket.state() != QLocalSocket::ConnectingState; }, 1000) &&
            isConnected())
            return true;
        QTest::qWait(100);
    }
    return false;
}

QJsonObject AutomationClient::call(const QJsonObject &request, int timeoutMs)
{
    const auto failed = [](const QString &error) {
        return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
    };
    if (!isConnected())
        return failed(QStringLiteral("not connected"));
    // Each request carries its own number: the late answer of one that ran out of time is passed
    // over, never taken for the answer of the next.
    const qint64 seq = ++m_lastSeq;
    QJsonObject numbered = request;
    numbered.insert(QStringLiteral("seq"), seq);
    m_socket.write(QJsonDocument(numbered).toJson(QJsonDocument::Compact) + '\n');
    m_socket.flush();
    std::optional<QJsonObject> answer;
    (void)QTest::qWaitFor(
        [&] {
            m_buffer += m_socket.readAll();
            for (qsizetype end = m_buffer.indexOf('\n'); end >= 0 && !answer; end = m_buffer.indexOf('\n')) {
                const QByteArray line = m_buffer.left(end);
                m_buffer.remove(0, end + 1);
                const QJsonDocument document = QJsonDocument::fromJson(line);
                // A missing number reads as -1, which never matches, since seq starts at 1.
                if (!document.isObject())
                    answer = failed(QStringLiteral("not JSON: ") + QString::fromUtf8(line));
                else if (document.object().value(u"seq").toInteger(-1) == seq)
                    answer = document.object();
            }
            return answer || !isConnected();
        },
        timeoutMs);
    if (!answer)
        return failed(isConnected() ? QStringLiteral("no answer in time")
                                    : QStringLiteral("connection lost"));
    answer->remove(QStringLiteral("seq"));
    return *answer;
}

namespace {

QJsonObject named(const char *command, const QString &name, const QString &containing)
{
    QJsonObject request{{"cmd", command}, {"name", name}};
    if (!containing.isEmpty())
        request.insert("containing", containing);
    return request;
}

} // namespace

QJsonObject AutomationClient::find(const QString &name, const QString &containing)
{
    return call(named("find", name, containing));
}

QJsonObject AutomationClient::click(const QString &name, const QString &containing)
{
    return call(named("click", name, containing));
}

QJsonObject AutomationClient::type(const QString &name, const QString &text)
{
    return call({{"cmd", "type"}, {"name", name}, {"text", text}});
}

QString AutomationClient::text(const QString &name)
{
    return call({{"cmd", "text"}, {"name", name}}).value(u"text").toString();
}

QJsonObject AutomationClient::wait(const QString &name, int timeoutMs, const QString &containing)
{
    QJsonObject request = named("wait", name, containing);
    request.insert("timeout", timeoutMs);
    // The program gets timeoutMs and this side 5 s more, so that its answer about a timeout can
    // still arrive: 10000 becomes 15000.
    return call(request, timeoutMs + 5000);
}

QJsonValue AutomationClient::property(const QString &name, const QString &property)
{
    const QJsonObject answer = call({{"cmd", "property"}, {"name", name}, {"property", property}});
    // Undefined keeps a failed call apart from a property whose value is null.
    return answer.value(u"ok").toBool() ? answer.value(u"value") : QJsonValue(QJsonValue::Undefined);
}

QJsonObject AutomationClient::page(const QString &name, const QString &script)
{
    QJsonObject request{{"cmd", "page"}, {"name", name}};
    if (!script.isEmpty())
        request.insert("script", script);
    return call(request);
}

bool AutomationClient::waitHidden(const QString &name, int timeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            const QJsonObject answer = find(name);
            // The failures call() builds have no "visible"; without the "ok" check a lost
            // connection would count as hidden.
            return answer.value(u"ok").toBool() && !answer.value(u"visible").toBool();
        },
        timeoutMs);
}

bool AutomationClient::waitStill(const QString &name, int timeoutMs, const QString &containing)
{
    QJsonValue last;
    int still = 0;
    return QTest::qWaitFor(
        [&] {
            const QJsonValue box = find(name, containing).value(u"geometry");
            // Three equal readings in a row are needed: boxes A, B, B, B give still 0, 0, 1, 2.
            still = box == last ? still + 1 : 0;
            last = box;
            return still >= 2;
        },
        timeoutMs);
}

QJsonObject AutomationClient::grab(const QString &path)
{
    return call({{"cmd", "grab"}, {"path", path}});
}

QStringList AutomationClient::visibleNames()
{
    QStringList names;
    for (const QJsonValue &name : call({{"cmd", "list"}}).value(u"names").toArray())
        names << name.toString();
    return names;
}

QJsonObject AutomationClient::back()
{
    return call({{"cmd", "back"}});
}
