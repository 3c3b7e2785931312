#include "ui/automation.h"
#include "ui/automation_tree.h"
#include "ui/navigator.h"

#include "engine/app_api.h"
#include "engine/services/web_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace automation {
namespace {

QHash<QString, ScreenOpener> &screenOpeners()
{
    static QHash<QString, ScreenOpener> openers;
    return openers;
}

constexpr int defaultWaitMs = 10000;
constexpr int longestWaitMs = 120000;
constexpr int pollMs = 50;
// A client that sends this much without a line break is not speaking the protocol.
constexpr qsizetype longestLine = 1 << 20;

// The widget and, recursively, its children; each once, even where a window is also a child.
QList<QWidget *> allWidgets()
{
    QList<QWidget *> widgets;
    QSet<QWidget *> seen;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->parentWidget())
            continue; // reached through its parent
        for (QWidget *widget : QList<QWidget *>{top} + top->findChildren<QWidget *>()) {
            if (!seen.contains(widget)) {
                seen.insert(widget);
                widgets.append(widget);
            }
        }
    }
    return widgets;
}

// A password field answers with what it shows, never with the password.
QString textOf(QWidget *widget)
{
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return line->displayText();
    for (const char *property : {"plainText", "text", "currentText"}) {
        const QVariant value = widget->property(property);
        if (value.isValid() && value.canConvert<QString>())
            return value.toString();
    }
    return QString();
}

// Whether the widget or one of the labels, buttons and fields inside it shows the text; a widget
// that paints its own text counts by its accessible name.
bool shows(QWidget *widget, const QString &text)
{
    if (textOf(widget).contains(text) || widget->accessibleName().contains(text))
        return true;
    const QList<QWidget *> inside = widget->findChildren<QWidget *>();
    return std::any_of(inside.begin(), inside.end(), [&](QWidget *child) {
        if (!child->isVisibleTo(widget))
            return false;
        const bool showsText = qobject_cast<QLabel *>(child) || qobject_cast<QAbstractButton *>(child) ||
                               qobject_cast<QLineEdit *>(child);
        return (showsText && textOf(child).contains(text)) || child->accessibleName().contains(text);
    });
}

// Visible widgets first, each group in tree order; with containing, only those showing that text.
QList<QWidget *> widgetsNamed(const QString &name, const QString &containing = {})
{
    QList<QWidget *> visible, hidden;
    for (QWidget *widget : allWidgets()) {
        if (widget->objectName() == name && (containing.isEmpty() || shows(widget, containing)))
            (widget->isVisible() ? visible : hidden).append(widget);
    }
    return visible + hidden;
}

QWidget *visibleWidgetNamed(const QString &name, const QString &containing = {})
{
    const QList<QWidget *> found = widgetsNamed(name, containing);
    return !found.isEmpty() && found.first()->isVisible() ? found.first() : nullptr;
}

QString containingOf(const QJsonObject &request)
{
    return request.value(QStringLiteral("containing")).toString();
}

// The browser view of a page: the widget itself or the first one inside it.
engine::WebView *webViewIn(QWidget *widget)
{
    if (auto *view = dynamic_cast<engine::WebView *>(widget))
        return view;
    for (QWidget *child : widget->findChildren<QWidget *>()) {
        if (auto *view = dynamic_cast<engine::WebView *>(child))
            return view;
    }
    return nullptr;
}

bool isPopup(const QWidget *top)
{
    const Qt::WindowType type = top->windowType();
    return type == Qt::Popup || type == Qt::ToolTip;
}

// The window a user would be looking at; a menu open over it counts as part of it.
QWidget *applicationWindow()
{
    if (QWidget *active = QApplication::activeWindow(); active && active->isVisible() && !isPopup(active))
        return active;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && !isPopup(top))
            return top;
    }
    return nullptr;
}

QJsonObject refusal(const QString &error)
{
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
}

QJsonObject success(QJsonObject fields = {})
{
    fields.insert(QStringLiteral("ok"), true);
    return fields;
}

// True when something took the press.
bool sendKey(QWidget *target, int key, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    const bool taken = QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
    return taken;
}

// One client connection. Commands run one at a time, in the order they arrived.
class Session : public QObject {
public:
    explicit Session(QLocalSocket *socket)
        : QObject(socket)
        , m_socket(socket)
    {
        connect(socket, &QLocalSocket::readyRead, this, &Session::runLines);
        m_waitTimer.setInterval(pollMs);
        connect(&m_waitTimer, &QTimer::timeout, this, &Session::checkWait);
    }

private:
    using Handler = void (Session::*)(const QJsonObject &);

    void runLines()
    {
        m_buffer += m_socket->readAll();
        qsizetype end;
        while (!m_busy && (end = m_buffer.indexOf('\n')) >= 0) {
            const QByteArray line = m_buffer.left(end).trimmed();
            m_buffer.remove(0, end + 1);
            if (!line.isEmpty())
                run(line);
        }
        if (m_buffer.size() > longestLine) {
            m_buffer.clear();
            finish(refusal(QStringLiteral("line too long")));
            m_socket->disconnectFromServer();
        }
    }

    void run(const QByteArray &line)
    {
        static const QHash<QString, Handler> handlers = {
            {QStringLiteral("find"), &Session::find}, {QStringLiteral("click"), &Session::click},
            {QStringLiteral("type"), &Session::type}, {QStringLiteral("text"), &Session::text},
            {QStringLiteral("wait"), &Session::wait}, {QStringLiteral("grab"), &Session::grab},
            {QStringLiteral("list"), &Session::list}, {QStringLiteral("back"), &Session::back},
            {QStringLiteral("open"), &Session::open}, {QStringLiteral("property"), &Session::property},
            {QStringLiteral("page"), &Session::page}, {QStringLiteral("tree"), &Session::tree},
            {QStringLiteral("resize"), &Session::resize},
        };
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        if (!document.isObject())
            return finish(refusal(QStringLiteral("not a JSON object")));
        const QJsonObject request = document.object();
        // Echoed in the answer: a client that gave up waiting tells the late answer from its own.
        m_seq = request.value(QStringLiteral("seq"));
        const QString command = request.value(QStringLiteral("cmd")).toString();
        const Handler handler = handlers.value(command);
        if (!handler)
            return finish(refusal(QStringLiteral("unknown command \"%1\"").arg(command)));
        m_busy = true;
        ++m_serial;
        (this->*handler)(request);
    }

    void finish(QJsonObject answer)
    {
        if (!m_seq.isUndefined())
            answer.insert(QStringLiteral("seq"), std::exchange(m_seq, QJsonValue(QJsonValue::Undefined)));
        m_socket->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
        m_busy = false;
        // Lines that arrived while a command was waiting are read from the event loop, never
        // from inside a handler.
        if (!m_buffer.isEmpty())
            QMetaObject::invokeMethod(this, &Session::runLines, Qt::QueuedConnection);
    }

    // The widget a command names, or null after refusing the command.
    QWidget *target(const QJsonObject &request, bool mustBeUsable)
    {
        const QString name = request.value(QStringLiteral("name")).toString();
        if (name.isEmpty()) {
            finish(refusal(QStringLiteral("\"name\" missing")));
            return nullptr;
        }
        const QString containing = containingOf(request);
        const QList<QWidget *> found = widgetsNamed(name, containing);
        QString problem;
        if (found.isEmpty())
            problem = containing.isEmpty()
                          ? QStringLiteral("no widget named %1")
                          : QStringLiteral("no widget named %1 showing \"%2\"").arg(u"%1", containing);
        else if (mustBeUsable && !found.first()->isVisible())
            problem = QStringLiteral("%1 is not visible");
        else if (mustBeUsable && !found.first()->isEnabled())
            problem = QStringLiteral("%1 is disabled");
        if (!problem.isEmpty()) {
            finish(refusal(problem.arg(name)));
            return nullptr;
        }
        return found.first();
    }

    void find(const QJsonObject &request)
    {
        const QString name = request.value(QStringLiteral("name")).toString();
        const QList<QWidget *> found = widgetsNamed(name, containingOf(request));
        if (name.isEmpty() || found.isEmpty())
            return finish(success({{QStringLiteral("found"), false}}));
        QWidget *widget = found.first();
        const QRect box(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
        const auto visibleCount =
            std::count_if(found.begin(), found.end(), [](QWidget *w) { return w->isVisible(); });
        finish(success({
            {QStringLiteral("found"), true},
            {QStringLiteral("visible"), widget->isVisible()},
            {QStringLiteral("count"), qint64(visibleCount)},
            {QStringLiteral("class"), QString::fromLatin1(widget->metaObject()->className())},
            {QStringLiteral("geometry"), QJsonArray{box.x(), box.y(), box.width(), box.height()}},
        }));
    }

    void click(const QJsonObject &request)
    {
        // A menu's item is no widget: it is pressed where the menu draws it.
        if (QAction *action = menuActionNamed(request.value(QStringLiteral("name")).toString()))
            return clickMenuAction(action);
        QWidget *widget = target(request, true);
        if (!widget)
            return;
        if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            // From the event loop, with the answer queued behind it: a click that opens a menu or
            // a modal dialog runs that one's own loop, which then sends the answer at once.
            QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
            QMetaObject::invokeMethod(
                this, [this] { finish(success()); }, Qt::QueuedConnection);
            return;
        }
        // A user scrolls a row into view before tapping it.
        for (QWidget *outer = widget->parentWidget(); outer; outer = outer->parentWidget()) {
            if (auto *scroll = qobject_cast<QScrollArea *>(outer); scroll && scroll->widget())
                scroll->ensureWidgetVisible(widget, 0, 0);
        }
        const bool right = request.value(QStringLiteral("button")).toString() == u"right";
        pressAt(widget, widget->rect().center(), right ? Qt::RightButton : Qt::LeftButton);
    }

    // Delivered through the window, so the press lands on whatever lies on top at that point,
    // exactly as a user's would. Answered once both events have been handled, or from the loop
    // of a menu or modal dialog the press opened.
    void pressAt(QWidget *widget, QPoint point, Qt::MouseButton button = Qt::LeftButton)
    {
        QObject *receiver = widget;
        QPoint position = point;
        if (QWindow *window = widget->window()->windowHandle()) {
            receiver = window;
            position = widget->mapTo(widget->window(), point);
        }
        const QPointF global = widget->mapToGlobal(QPointF(point));
        QCoreApplication::postEvent(receiver, new QMouseEvent(QEvent::MouseButtonPress, position, position,
                                                              global, button, button, Qt::NoModifier));
        QCoreApplication::postEvent(receiver, new QMouseEvent(QEvent::MouseButtonRelease, position, position,
                                                              global, button, Qt::NoButton, Qt::NoModifier));
        QMetaObject::invokeMethod(
            this, [this] { finish(success()); }, Qt::QueuedConnection);
    }

    static QAction *menuActionNamed(const QString &name)
    {
        if (name.isEmpty())
            return nullptr;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *menu = qobject_cast<QMenu *>(top);
            if (!menu || !menu->isVisible())
                continue;
            for (QAction *action : menu->actions()) {
                if (action->objectName() == name && action->isVisible())
                    return action;
            }
        }
        return nullptr;
    }

    void clickMenuAction(QAction *action)
    {
        if (!action->isEnabled())
            return finish(refusal(QStringLiteral("%1 is disabled").arg(action->objectName())));
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *menu = qobject_cast<QMenu *>(top);
            if (menu && menu->isVisible() && menu->actions().contains(action))
                return pressAt(menu, menu->actionGeometry(action).center());
        }
    }

    void type(const QJsonObject &request)
    {
        QWidget *widget = target(request, true);
        if (!widget)
            return;
        auto *line = qobject_cast<QLineEdit *>(widget);
        auto *rich = qobject_cast<QTextEdit *>(widget);
        auto *plain = qobject_cast<QPlainTextEdit *>(widget);
        if (!line && !rich && !plain)
            return finish(refusal(QStringLiteral("%1 is not a text field").arg(widget->objectName())));
        if (line ? line->isReadOnly() : rich ? rich->isReadOnly() : plain->isReadOnly())
            return finish(refusal(QStringLiteral("%1 is read-only").arg(widget->objectName())));

        widget->setFocus(Qt::MouseFocusReason);
        if (line)
            line->selectAll();
        else if (rich)
            rich->selectAll();
        else
            plain->selectAll();
        // Key by key, so that the field and whoever watches it see a user's edit.
        const QString typed = request.value(QStringLiteral("text")).toString();
        if (typed.isEmpty())
            sendKey(widget, Qt::Key_Delete);
        for (const char32_t codePoint : typed.toUcs4()) {
            if (codePoint == U'\n')
                sendKey(widget, Qt::Key_Return, QStringLiteral("\r"));
            else
                sendKey(widget, Qt::Key_unknown, QString::fromUcs4(&codePoint, 1));
        }
        finish(success({{QStringLiteral("text"), textOf(widget)}}));
    }

    void text(const QJsonObject &request)
    {
        QWidget *widget = target(request, false);
        if (!widget)
            return;
        const bool hasText = qobject_cast<QLineEdit *>(widget) || widget->property("plainText").isValid() ||
                             widget->property("text").isValid() || widget->property("currentText").isValid();
        if (!hasText)
            return finish(refusal(QStringLiteral("%1 has no text").arg(widget->objectName())));
        finish(success({{QStringLiteral("text"), textOf(widget)}}));
    }

    void wait(const QJsonObject &request)
    {
        m_waitName = request.value(QStringLiteral("name")).toString();
        m_waitContaining = containingOf(request);
        if (m_waitName.isEmpty())
            return finish(refusal(QStringLiteral("\"name\" missing")));
        m_waitMs =
            std::clamp(request.value(QStringLiteral("timeout")).toInt(defaultWaitMs), 0, longestWaitMs);
        m_deadline.setRemainingTime(m_waitMs);
        checkWait();
        if (m_busy)
            m_waitTimer.start();
    }

    void checkWait()
    {
        const bool menuItem = m_waitContaining.isEmpty() && menuActionNamed(m_waitName);
        if (menuItem || visibleWidgetNamed(m_waitName, m_waitContaining)) {
            m_waitTimer.stop();
            finish(success());
        } else if (m_deadline.hasExpired()) {
            m_waitTimer.stop();
            finish(refusal(QStringLiteral("%1 not visible after %2 ms").arg(m_waitName).arg(m_waitMs)));
        }
    }

    void grab(const QJsonObject &request)
    {
        const QString path = request.value(QStringLiteral("path")).toString();
        if (!QDir::isAbsolutePath(path))
            return finish(refusal(QStringLiteral("\"path\" must be an absolute file path")));
        QWidget *window = applicationWindow();
        if (request.contains(QStringLiteral("name"))) {
            QWidget *widget = target(request, false);
            if (!widget)
                return;
            window = widget->window();
        }
        if (!window)
            return finish(refusal(QStringLiteral("no window on screen")));
        const QPixmap picture = pictureOf(window);
        // A PNG unless the path ends in ".bmp": a timed grab is written uncompressed, in the same
        // short time whatever the window shows (a PNG takes 30 to 45 ms by the screen's content).
        const char *format = path.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive) ? "BMP" : "PNG";
        if (!picture.save(path, format))
            return finish(refusal(QStringLiteral("cannot write %1").arg(path)));
        finish(success({{QStringLiteral("path"), path},
                        {QStringLiteral("width"), picture.width()},
                        {QStringLiteral("height"), picture.height()}}));
    }

    void list(const QJsonObject &)
    {
        QStringList names;
        for (QWidget *widget : allWidgets()) {
            const QString name = widget->objectName();
            if (widget->isVisible() && !name.isEmpty() && !name.startsWith(u"qt_") && !names.contains(name))
                names.append(name);
        }
        finish(success({{QStringLiteral("names"), QJsonArray::fromStringList(names)}}));
    }

    void back(const QJsonObject &)
    {
        // An open menu takes the key before anything under it, as it takes a user's.
        QWidget *receiver = QApplication::activePopupWidget();
        if (!receiver)
            receiver = QApplication::focusWidget();
        if (!receiver)
            receiver = applicationWindow();
        if (!receiver)
            return finish(refusal(QStringLiteral("no window on screen")));
        const bool taken = sendKey(receiver, Qt::Key_Escape);
        // Where the key went and what took it, for a driver to tell why a back step did nothing.
        const QString name = receiver->objectName();
        QString where = QString::fromLatin1(receiver->metaObject()->className()) +
                        (name.isEmpty() ? QString() : u' ' + name) +
                        (receiver->window() == applicationWindow() ? QString() : QStringLiteral(" (another window)")) +
                        (taken ? QStringLiteral(", taken") : QStringLiteral(", not taken"));
        int windows = 0;
        for (QWidget *top : QApplication::topLevelWidgets())
            windows += top->isVisible() && !isPopup(top);
        if (windows != 1)
            where += QStringLiteral(", %1 windows shown").arg(windows);
        if (Navigator *navigator = Navigator::instance(); navigator && navigator->rootStack()) {
            QWidget *top = navigator->rootStack()->top();
            where += QStringLiteral(", the navigator's top %1 of %2%3%4")
                         .arg(top ? QString::fromLatin1(top->metaObject()->className()) : QStringLiteral("none"))
                         .arg(navigator->rootStack()->depth())
                         .arg(navigator->isBusy() ? QStringLiteral(", busy") : QString())
                         .arg(navigator->isDrawerOpen() ? QStringLiteral(", a drawer open") : QString());
        }
        finish(success({{QStringLiteral("receiver"), where}}));
    }

    void tree(const QJsonObject &)
    {
        QWidget *window = applicationWindow();
        if (!window)
            return finish(refusal(QStringLiteral("no window on screen")));
        finish(success(describeWindow(window)));
    }

    // The window's size, as a user dragging its border would set it.
    void resize(const QJsonObject &request)
    {
        QWidget *window = applicationWindow();
        if (!window)
            return finish(refusal(QStringLiteral("no window on screen")));
        const QSize size(request.value(QStringLiteral("width")).toInt(),
                         request.value(QStringLiteral("height")).toInt());
        if (size.width() < 1 || size.height() < 1)
            return finish(refusal(QStringLiteral("\"width\" and \"height\" must be positive")));
        window->resize(size);
        finish(success({{QStringLiteral("width"), window->width()}, {QStringLiteral("height"), window->height()}}));
    }

    // A read-only look at a property the widget publishes for tests (a player's position).
    void property(const QJsonObject &request)
    {
        QWidget *widget = target(request, false);
        if (!widget)
            return;
        const QString name = request.value(QStringLiteral("property")).toString();
        const QVariant value = name.isEmpty() ? QVariant() : widget->property(qPrintable(name));
        if (!value.isValid())
            return finish(
                refusal(QStringLiteral("%1 has no property \"%2\"").arg(widget->objectName(), name)));
        finish(success({{QStringLiteral("value"), QJsonValue::fromVariant(value)}}));
    }

    // The address of the browser view in the widget and, with "script", what the script gives
    // in its page: how a test reads and follows the pages of the fake's outside services.
    void page(const QJsonObject &request)
    {
        QWidget *widget = target(request, true);
        if (!widget)
            return;
        engine::WebView *view = webViewIn(widget);
        if (!view)
            return finish(refusal(QStringLiteral("%1 shows no web page").arg(widget->objectName())));
        QJsonObject answer{{QStringLiteral("url"), view->url().toString()}};
        const QString script = request.value(QStringLiteral("script")).toString();
        if (script.isEmpty())
            return finish(success(answer));
        QPointer<Session> self(this);
        const quint64 serial = m_serial;
        const auto pending = [self, serial] { return self && self->m_busy && self->m_serial == serial; };
        view->runJavaScript(script, [self, pending, answer](const QVariant &result) mutable {
            if (!pending())
                return;
            answer.insert(QStringLiteral("result"), QJsonValue::fromVariant(result));
            self->finish(success(answer));
        });
        // The engine drops the result of a script whose page goes away or navigates; the
        // answer must come all the same, and a late result must not answer a later command.
        QTimer::singleShot(defaultWaitMs, this, [self, pending] {
            if (pending())
                self->finish(refusal(QStringLiteral("the page gave no result")));
        });
    }

    void open(const QJsonObject &request)
    {
        const QString name = request.value(QStringLiteral("screen")).toString();
        const ScreenOpener opener = screenOpeners().value(name);
        if (!opener)
            return finish(refusal(QStringLiteral("no screen \"%1\" to open").arg(name)));
        const QString problem = opener(request);
        finish(problem.isEmpty() ? success() : refusal(problem));
    }

    QLocalSocket *m_socket;
    QByteArray m_buffer;
    bool m_busy = false;
    quint64 m_serial = 0; // counts the commands run, so a late timer knows its own
    QJsonValue m_seq{QJsonValue::Undefined}; // the running command's "seq", if it gave one
    QTimer m_waitTimer;
    QDeadlineTimer m_deadline;
    QString m_waitName;
    QString m_waitContaining;
    int m_waitMs = 0;
};

QPointer<QLocalServer> g_server;

} // namespace

bool registerScreen(const QString &name, ScreenOpener opener)
{
    screenOpeners().insert(name, std::move(opener));
    return true;
}

bool startIfRequested()
{
    const QString name = qEnvironmentVariable(socketVariable);
    if (name.isEmpty())
        return false;
    if (g_server)
        return true;
    // Owned by the engine's view so that it closes, and removes its socket file, with the view.
    QObject *owner = engine::view();
    auto *server = new QLocalServer(owner ? owner : qApp);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        std::fprintf(stderr, "automation: cannot listen on %s: %s\n", qPrintable(name),
                     qPrintable(server->errorString()));
        delete server;
        return false;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket *socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            new Session(socket);
        }
    });
    g_server = server;
    std::fprintf(stderr, "automation: listening on %s\n", qPrintable(server->fullServerName()));
    return true;
}

} // namespace automation
