#pragma once

// The application against the in-process fake backend over real HTTP: the client is pointed at
// it through the settings file that VELMORA_SETTINGS names, the key-value stores live in a
// temporary folder, and notices are recorded as values (no window needed).

#include "support/await_task.h"
#include "support/recording_notice_sink.h"

#include "core/json/json.h"
#include "fake_backend/fake_backend.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class DashboardController;

class BackendFixture {
public:
    BackendFixture();
    ~BackendFixture();

    // Once per test program, before anything reads the settings; extraSettings are written over
    // the ones that point the client at the backend.
    void start(const QJsonObject &extraSettings = {});

    // Before each test: no controllers, no token, seeded data, no notice, an empty request log.
    void reset();

    // Registers the start-up controllers the way the application's binding does.
    static void bindControllers();

    // Makes the controllers as the shell's first build does, lets their first loads finish and
    // starts a fresh request log.
    DashboardController *startControllers();

    // After each test: what it left running ends, then every controller goes, so that a failed
    // check leaves nothing to reach the next test's.
    void release();

    // Waits until no request of the client is in flight (waitIdle()), so that no answer is left to
    // reach a controller; a failure of the test when one runs on for ten seconds.
    void settle();

    // A token the fake issued for a student, without going through any controller; empty when
    // the sign-in was refused.
    QString issueStudentToken(const char *email = fake::studentEmail, const char *password = fake::studentPassword);
    QString issueToken(const QString &email, const QString &password = QString::fromLatin1(fake::studentPassword));
    // Signs the student in the way an earlier run would have left it: a token in the stores.
    void storeStudentToken(const char *email = fake::studentEmail, const char *password = fake::studentPassword);

    QStringList requestedPaths() const;
    QList<fake::RecordedRequest> requestsTo(const QString &path) const;
    int requestCount(const QString &path) const;
    std::optional<fake::RecordedRequest> lastRequestTo(const QString &path) const;
    // The JSON body of the last request to path, written compactly with its keys in order.
    QByteArray lastJsonBodyTo(const QString &path) const;
    // The multipart fields of the last request to path, as "name=value".
    QStringList fieldsOf(const QString &path) const;

    // The notices shown since reset(). Screens with a NoticeHost of their own install it after
    // start(), so it receives them in place of this sink, unless it is made the sink's next.
    RecordingNoticeSink &recordedNotices() { return *m_notices; }
    const RecordingNoticeSink &recordedNotices() const { return *m_notices; }
    // Records notices again, passing each to next as well (nothing when next is null).
    void recordNoticesFor(NoticeSink *next);

    fake::FakeBackend &backend() { return m_backend; }
    const fake::FakeBackend &backend() const { return m_backend; }

private:
    QTemporaryDir m_dir;
    fake::FakeBackend m_backend;
    std::unique_ptr<RecordingNoticeSink> m_notices;
};

// The multipart fields of request, as "name=value".
QStringList formFieldsOf(const fake::RecordedRequest &request);

// True once no request of the client is in flight, nor any picture or download on its manager
// (within ten seconds), so that no answer can reach a controller that a later test has released.
bool waitIdle();
