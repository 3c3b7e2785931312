#pragma once

#include "core/notices/notice.h"

#include <QList>
#include <QStringList>

#include <optional>

// Keeps every notice shown while it is installed (the latest sink installed receives them), so
// that a test reads notices as values without a window. With a next sink, such as a window's
// NoticeHost, each notice is passed on as well.
class RecordingNoticeSink : public NoticeSink {
public:
    explicit RecordingNoticeSink(NoticeSink *next = nullptr);
    ~RecordingNoticeSink() override;
    RecordingNoticeSink(const RecordingNoticeSink &) = delete;
    RecordingNoticeSink &operator=(const RecordingNoticeSink &) = delete;

    void show(const Notice &notice) override;
    // As a window would say: the latest notice shows until it is closed or its duration ends on
    // the process's clock.
    bool isShowing() const override;
    void close() override;

    // The notice showing now.
    std::optional<Notice> current() const;
    // What current() shows, empty when nothing shows.
    QString title() const;
    QString message() const;
    QStringList titles() const;
    // Forgets every notice; nothing shows.
    void clear();
    // Presses the showing notice's button: the notice closes, then its action runs. False when
    // no notice with a button shows.
    bool runAction();

    // Every notice shown since the last clear(), oldest first.
    QList<Notice> shown;

private:
    NoticeSink *m_next;
    bool m_open = false;
    // When the latest notice came, on the process's clock.
    qint64 m_since = 0;
};

// The name the payment tests know it by.
using RecordedNotices = RecordingNoticeSink;
