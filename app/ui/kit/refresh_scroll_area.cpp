#include "ui/kit/refresh_scroll_area.h"

#include "config/themes.h"

#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

// A pull that pauses longer than this starts over.
constexpr std::chrono::milliseconds pullPause{600};

// The refresh indicator: an arc in the primary colour, stroke 2.5, closing as the pull grows.
class PullIndicator : public QWidget {
public:
    explicit PullIndicator(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"refreshIndicator"_s);
        setFixedSize(40, 40);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setProgress(qreal progress)
    {
        m_progress = progress;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Theme &theme = Themes::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.cardColor);
        painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
        painter.setPen(QPen(theme.primaryColor, 2.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(QRectF(rect()).adjusted(11, 11, -11, -11), 90 * 16, -int(m_progress * 330 * 16));
    }

private:
    qreal m_progress = 0;
};

} // namespace

// ---- RefreshScrollArea ------------------------------------------------------------------------

RefreshScrollArea::RefreshScrollArea(std::function<void()> onRefresh, QWidget *parent)
    : QScrollArea(parent)
    , m_onRefresh(std::move(onRefresh))
    , m_indicator(new PullIndicator(this))
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    m_indicator->hide();
    // The pull ends when the wheel rests: the indicator goes, and a new pull may start.
    m_pause.setSingleShot(true);
    m_pause.setInterval(pullPause);
    connect(&m_pause, &timing::Timer::timeout, this, [this] {
        m_latched = false;
        setPull(0);
    });
    auto *shortcut = new QShortcut(QKeySequence::Refresh, this);
    connect(shortcut, &QShortcut::activated, this, &RefreshScrollArea::refresh);
}

QWidget *RefreshScrollArea::indicator() const
{
    return m_indicator->isVisible() ? m_indicator : nullptr;
}

void RefreshScrollArea::wheelEvent(QWheelEvent *event)
{
    const int dy = event->angleDelta().y();
    QScrollBar *bar = verticalScrollBar();
    if (dy <= 0 || bar->value() > bar->minimum()) {
        setPull(0);
        QScrollArea::wheelEvent(event);
        return;
    }
    event->accept();
    m_pause.start();
    // One flick is one pull: the rest of the gesture after a refresh, or a pull while the last
    // refresh is still loading, starts nothing.
    if (m_latched || (m_busy && m_busy()))
        return;
    setPull(m_pull + dy);
    if (m_pull >= pullDistance) {
        m_latched = true;
        refresh();
    }
}

void RefreshScrollArea::setBusy(std::function<bool()> busy)
{
    m_busy = std::move(busy);
}

void RefreshScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    m_indicator->move((width() - m_indicator->width()) / 2, 8);
}

void RefreshScrollArea::setPull(int pull)
{
    m_pull = pull;
    auto *indicator = static_cast<PullIndicator *>(m_indicator);
    indicator->setProgress(qMin(1.0, qreal(pull) / pullDistance));
    indicator->setVisible(pull > 0);
    if (pull > 0)
        indicator->raise();
}

void RefreshScrollArea::refresh()
{
    // The action only starts the loads, so the indicator goes at once.
    setPull(0);
    if (m_busy && m_busy())
        return;
    if (m_onRefresh)
        m_onRefresh();
}
