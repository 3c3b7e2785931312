/*
 * Stores notices in a list and answers like a window, judging what shows from that list and the
 * process's clock, or from the next sink when one is set. Reading runs through one chain: title(),
 * message() and runAction() ask current(), which asks isShowing(). The sink stays installed from
 * construction to destruction.
 */
#include "support/recording_notice_sink.h"

#include "core/time/clock.h"

RecordingNoticeSink::RecordingNoticeSink(NoticeSink *next)
    : m_next(next)
{
    notices::install(this);
}

RecordingNoticeSink::~RecordingNoticeSink()
{
    notices::uninstall(this);
}

void RecordingNoticeSink::show(const Notice &notice)
{
    shown.append(notice);
    m_open = true;
    m_since = timing::clock().nowMs();
    if (m_next)
        m_next->show(notice);
}

bool RecordingNoticeSink::isShowing() const
{
    if (m_next)
        return m_next->isShowing();
    // With a duration of 3000, a notice shown at 1000 still shows at 3999 and is gone at 4000.
    return m_open && !shown.isEmpty() && timing::clock().nowMs() - m_since < shown.constLast().duration.count();
}

void RecordingNoticeSink::close()
{
    m_open = false;
    if (m_next)
        m_next->close();
}

std::optional<Notice> RecordingNoticeSink::current() const
{
    if (!isShowing() || shown.isEmpty())
        return std::nullopt;
    return shown.constLast();
}

QString RecordingNoticeSink::title() const
{
    const std::optional<Notice> notice = current();
    return notice ? notice->title : QString();
}

QString RecordingNoticeSink::message() const
{
    const std::optional<Notice> notice = current();
    return notice ? notice->message : QString();
}

QStringList RecordingNoticeSink::titles() const
{
    QStringList out;
    for (const Notice &n : shown)
        out << n.title;
    return out;
}

void RecordingNoticeSink::clear()
{
    shown.clear();
    m_open = false;
}

bool RecordingNoticeSink::runAction()
{
    const std::optional<Notice> notice = current();
    if (!notice || !notice->action || notice->actionLabel.isEmpty())
        return false;
    // Closing first leaves a notice that the action itself shows open.
    close();
    notice->action();
    return true;
}
