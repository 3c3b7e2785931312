/*
 * Draws a floating notice as a child widget of a host window and takes it down when its timer runs
 * out, its button is clicked or another notice replaces it. show() closes what is there, builds
 * the new widget, lays it out with place() and starts the timer. The event filter calls place()
 * again when the host is resized. Live hosts are kept in one list in creation order, from which
 * instance() takes the last.
 */
#include "ui/notice_host.h"

#include <QEvent>
#include <QLabel>
#include <QList>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

QList<NoticeHost *> &liveHosts()
{
    static QList<NoticeHost *> hosts;
    return hosts;
}

class NoticeWidget : public QWidget {
public:
    NoticeWidget(const Notice &notice, QWidget *parent)
        : QWidget(parent)
        , m_notice(notice)
    {
        setObjectName(QStringLiteral("notice"));
        setAttribute(Qt::WA_TranslucentBackground);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 12, 16, 12);
        layout->setSpacing(4);
        // Messages often come from the server: never interpret them as markup.
        auto *title = addLabel(layout, notice.title, QStringLiteral("noticeTitle"));
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        // A hidden label takes no room in the layout, so a notice without a title starts with its
        // message.
        title->setVisible(!notice.title.isEmpty());
        addLabel(layout, notice.message, QStringLiteral("noticeMessage"));
        if (notice.action && !notice.actionLabel.isEmpty()) {
            auto *button = new QPushButton(notice.actionLabel, this);
            button->setObjectName(QStringLiteral("noticeAction"));
            button->setCursor(Qt::PointingHandCursor);
            // One arg() call fills both %1 places. name() gives the form #rrggbb, so white becomes
            // #ffffff and any transparency of the text colour is dropped here.
            button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %1;"
                                                 " border-radius: 4px; padding: 4px 12px; font-weight: bold; }"
                                                 "QPushButton:hover, QPushButton:focus { background: rgba(255,255,255,40); }")
                                      .arg(notice.textColor.name()));
            layout->addWidget(button, 0, Qt::AlignRight);
            connect(button, &QPushButton::clicked, this, [this] {
                // Closing the notice deletes this widget: keep the action apart first.
                const std::function<void()> action = m_notice.action;
                notices::close();
                // Runs after the close, so that a notice shown by the action is not the one taken
                // down.
                action();
            });
        }
    }

protected:
    // The widget's own background is translucent, so the host shows through outside the rounded
    // corners.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_notice.background);
        painter.drawRoundedRect(rect(), m_notice.cornerRadius, m_notice.cornerRadius);
    }

private:
    QLabel *addLabel(QVBoxLayout *layout, const QString &text, const QString &name)
    {
        auto *label = new QLabel(text, this);
        label->setObjectName(name);
        label->setTextFormat(Qt::PlainText);
        // Wrapping makes the height depend on the width, which is why place() asks for
        // heightForWidth().
        label->setWordWrap(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, m_notice.textColor);
        label->setPalette(palette);
        layout->addWidget(label);
        return label;
    }

    Notice m_notice;
};

} // namespace

NoticeHost::NoticeHost(QWidget *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &timing::Timer::timeout, this, &NoticeHost::close);
    host->installEventFilter(this);
    liveHosts().append(this);
    notices::install(this);
}

NoticeHost::~NoticeHost()
{
    liveHosts().removeOne(this);
    notices::uninstall(this);
    // If the host window went first, it deleted its child and the QPointer is already null, so
    // nothing is deleted twice.
    delete m_current;
}

NoticeHost *NoticeHost::instance()
{
    return liveHosts().isEmpty() ? nullptr : liveHosts().constLast();
}

void NoticeHost::show(const Notice &notice)
{
    if (!m_host)
        return;
    close();
    m_position = notice.position;
    m_margins = notice.margins;
    m_current = new NoticeWidget(notice, m_host);
    place();
    m_current->show();
    m_current->raise();
    m_timer.start(notice.duration);
}

bool NoticeHost::isShowing() const
{
    return m_current;
}

void NoticeHost::close()
{
    // Stopped first, so that the time left from an old notice cannot close a later one.
    m_timer.stop();
    if (!m_current)
        return;
    m_current->hide();
    // Deletion waits for the event loop because the call can come from the notice's own button,
    // still handling its click. The pointer is cleared at once, so isShowing() is false straight
    // away.
    m_current->deleteLater();
    m_current = nullptr;
}

QWidget *NoticeHost::currentWidget() const
{
    return m_current;
}

bool NoticeHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

void NoticeHost::place()
{
    if (!m_current || !m_host)
        return;
    // A host 400 wide with side margins of 16 gives 368; one narrower than its margins gives 0,
    // not a negative width.
    const int width = qMax(0, m_host->width() - m_margins.left() - m_margins.right());
    const int height = m_current->heightForWidth(width) > 0 ? m_current->heightForWidth(width)
                                                            : m_current->sizeHint().height();
    // At the bottom, a host 600 high, a notice of 60 and a margin of 20 give y = 520.
    const int y = m_position == Notice::Position::Top ? m_margins.top()
                                                      : m_host->height() - height - m_margins.bottom();
    m_current->setGeometry(m_margins.left(), y, width, height);
}
