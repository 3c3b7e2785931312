#pragma once

// Controllers against the in-process fake backend over real HTTP: the client is pointed at it
// through VELMORA_SETTINGS, the stores live in a temporary folder, and notices show over a
// window of their own.

#include "config/app_config.h"
#include "session/account_controller.h"
#include "session/cart_controller.h"
#include "session/dashboard_controller.h"
#include "session/site_controller.h"
#include "core/http/http_client.h"
#include "core/json/reader.h"
#include "core/storage/key_value_store.h"
#include "core/locator.h"
#include "ui/notice_host.h"
#include "fake_backend/fake_backend.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>
#include <optional>

namespace detail {
template <class T> QCoro::Task<std::optional<T>> optionalOf(QCoro::Task<T> task)
{
    co_return co_await std::move(task);
}
} // namespace detail

// QCoro::waitFor for results that cannot be default-constructed (Result<T>).
template <class T> T awaitTask(QCoro::Task<T> task)
{
    return *QCoro::waitFor(detail::optionalOf(std::move(task)));
}

class ControllerFixture {
public:
    // Once per test program, before anything reads the settings.
    void start()
    {
        QVERIFY(m_dir.isValid());
        const QString root = m_backend.start();
        QVERIFY2(!root.isEmpty(), qPrintable(m_backend.lastError()));
        const QString settings = m_dir.filePath(QStringLiteral("settings.json"));
        QFile file(settings);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QJsonObject values = m_backend.clientSettings();
        values.insert(QStringLiteral("zoom_host"), root);
        values.insert(QStringLiteral("jitsi_server"), root + QStringLiteral("/jitsi"));
        file.write(QJsonDocument(values).toJson());
        file.close();
        qputenv("VELMORA_SETTINGS", settings.toUtf8());
        KeyValueStore::openStores(m_dir.filePath(QStringLiteral("stores")));

        m_window.resize(800, 600);
        m_window.show();
        m_notices = std::make_unique<NoticeHost>(&m_window);
    }

    // Before each test: no controllers, no token, seeded data, no notice, an empty request log.
    void reset()
    {
        settle();
        Locator::instance().clear();
        m_backend.reset();
        KeyValueStore::defaultStore().remove(QStringLiteral("token"));
        KeyValueStore::preferences().remove(QStringLiteral("token"));
        m_notices->close();
    }

    // Registers the start-up controllers the way the application's binding does.
    static void bindControllers()
    {
        Locator &locator = Locator::instance();
        locator.lazyPut<DashboardController>([] { return std::make_unique<DashboardController>(); });
        locator.lazyPut<CartController>([] { return std::make_unique<CartController>(); });
        locator.lazyPut<AccountController>([] { return std::make_unique<AccountController>(); });
    }

    // Makes the controllers as the shell's first build does, lets their first loads finish and
    // starts a fresh request log.
    DashboardController *startControllers()
    {
        bindControllers();
        auto *dashboard = Locator::instance().find<DashboardController>();
        app_config::stctrl();
        settle();
        m_backend.clearRequests();
        return dashboard;
    }

    // Waits until no request has come in for a while, so that no answer is left in flight.
    void settle()
    {
        qsizetype seen = -1;
        while (seen != m_backend.requests().size()) {
            seen = m_backend.requests().size();
            QTest::qWait(250);
        }
    }

    // A token the fake issued for the student, without going through any controller.
    QString issueStudentToken(const char *email = fake::studentEmail, const char *password = fake::studentPassword)
    {
        Json body = Json::object();
        body["email"] = email;
        body["password"] = password;
        const HttpReply reply = QCoro::waitFor(
            http().post(QUrl(app_config::baseUrl() + QStringLiteral("/login")), app_config::header(), body));
        const Result<Json> answer = reply.json();
        if (!answer)
            return {};
        return QString::fromStdString((*answer)["data"]["access_token"].get<std::string>());
    }

    QStringList requestedPaths() const
    {
        QStringList paths;
        for (const fake::RecordedRequest &request : m_backend.requests())
            paths << request.path;
        return paths;
    }

    std::optional<fake::RecordedRequest> lastRequestTo(const QString &path) const
    {
        const QList<fake::RecordedRequest> requests = m_backend.requests();
        for (auto it = requests.crbegin(); it != requests.crend(); ++it) {
            if (it->path == path)
                return *it;
        }
        return std::nullopt;
    }

    // The JSON body of the last request to path, written compactly with its keys in order.
    QByteArray lastJsonBodyTo(const QString &path) const
    {
        const std::optional<fake::RecordedRequest> request = lastRequestTo(path);
        const Decoded<Json> body = json::parse(request ? request->body : QByteArray());
        return body ? QByteArray::fromStdString(body->dump()) : QByteArray();
    }

    bool noticeShowing() const { return m_notices->isShowing(); }
    QString noticeText(const char *part) const
    {
        QWidget *notice = m_notices->currentWidget();
        auto *label = notice ? notice->findChild<QLabel *>(QString::fromLatin1(part)) : nullptr;
        return label ? label->text() : QString();
    }
    QString noticeTitle() const { return noticeText("noticeTitle"); }
    QString noticeMessage() const { return noticeText("noticeMessage"); }
    bool noticeAtBottom() const
    {
        QWidget *notice = m_notices->currentWidget();
        return notice && notice->geometry().center().y() > m_window.height() / 2;
    }
    // The colour the notice is painted with, read beside its text.
    QColor noticeBackground() const
    {
        QWidget *notice = m_notices->currentWidget();
        return notice ? notice->grab().toImage().pixelColor(8, notice->height() / 2) : QColor();
    }
    void closeNotice() { m_notices->close(); }

    fake::FakeBackend &backend() { return m_backend; }

private:
    QTemporaryDir m_dir;
    fake::FakeBackend m_backend;
    QWidget m_window;
    std::unique_ptr<NoticeHost> m_notices;
};
