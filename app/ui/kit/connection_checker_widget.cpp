/*
 * Swaps a child widget for an offline page or a spinner according to one shared connection state.
 * ConnectivityMonitor turns the platform's reachability reports into that state and signals its
 * changes; each ConnectionCheckerWidget takes the current state when built and follows the signal
 * from then on. start() moves the state out of Unknown, and followPlatform() later replaces that
 * assumption with real reports.
 */
#include "ui/kit/connection_checker_widget.h"

#include "config/app_config.h"
#include "config/themes.h"
#include "core/i18n/translations.h"
#include "ui/network_image.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcConnectivity, "velmora.connectivity", QtInfoMsg)

namespace {

// The page shown in place of the content while offline: the logo at 30 % of the window's width
// above a red notice, both centred.
class OfflinePage : public QWidget {
public:
    explicit OfflinePage(QWidget *parent)
        : QWidget(parent)
        , m_logo(new QLabel(this))
        , m_picture(assetPath(QStringLiteral("images/logo.png")))
    {
        setObjectName(QStringLiteral("offlinePage"));
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Window);

        m_logo->setObjectName(QStringLiteral("offlineLogo"));
        m_logo->setAlignment(Qt::AlignCenter);
        auto *text = new QLabel(
            i18n::translated(QStringLiteral("Please check your Internet Connection")), this);
        text->setObjectName(QStringLiteral("offlineText"));
        text->setTextFormat(Qt::PlainText);
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        QFont font = text->font();
        font.setPixelSize(25);
        text->setFont(font);
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, Qt::red);
        text->setPalette(palette);

        auto *layout = new QVBoxLayout(this);
        layout->addStretch();
        layout->addWidget(m_logo, 0, Qt::AlignHCenter);
        layout->addWidget(text);
        layout->addStretch();
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // A picture that could not be loaded leaves the label empty, and the notice stands alone.
        if (m_picture.isNull())
            return;
        // Measured on the window, not on this page: 1000 wide gives a logo of 300. The minimum of
        // 1 keeps the width valid for scaling.
        const int logoWidth = qMax(1, window()->width() * 3 / 10);
        // Scaled from the untouched original each time, so repeated resizing does not blur the
        // logo.
        m_logo->setPixmap(m_picture.scaledToWidth(logoWidth, Qt::SmoothTransformation));
    }

private:
    QLabel *m_logo;
    QPixmap m_picture;
};

} // namespace

// ---- ConnectivityMonitor ---------------------------------------------------------------------

ConnectivityMonitor &ConnectivityMonitor::instance()
{
    static ConnectivityMonitor monitor;
    return monitor;
}

void ConnectivityMonitor::start()
{
    // Only leaves Unknown, so a call after a report cannot overwrite that report.
    if (m_state == State::Unknown)
        setState(State::Connected);
}

void ConnectivityMonitor::followPlatform()
{
    // exchange() returns the former value: the first call goes on, later ones stop here and do not
    // connect twice.
    if (std::exchange(m_following, true))
        return;
    start();
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        qCInfo(lcConnectivity) << "no reachability backend; the connection counts as up";
        return;
    }
    QNetworkInformation *information = QNetworkInformation::instance();
    connect(information, &QNetworkInformation::reachabilityChanged, this, &ConnectivityMonitor::report);
    // The signal tells only of changes, so the present value has to be fetched once.
    report(information->reachability());
}

void ConnectivityMonitor::report(QNetworkInformation::Reachability reachability)
{
    // Unknown, local and site reachability all count as connected, like online.
    setState(reachability == QNetworkInformation::Reachability::Disconnected ? State::Disconnected
                                                                             : State::Connected);
}

void ConnectivityMonitor::setState(State state)
{
    if (m_state == state)
        return;
    // Stored before the signal, so that a slot calling state() reads the new value.
    m_state = state;
    emit stateChanged(state);
}

// ---- ProgressSpinner -------------------------------------------------------------------------

ProgressSpinner::ProgressSpinner(int diameter, QColor color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
{
    setObjectName(QStringLiteral("progressSpinner"));
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // 8 degrees every 16 ms make a full turn in 45 steps, about 720 ms.
        m_angle = (m_angle + 8) % 360;
        update();
    });
}

void ProgressSpinner::showEvent(QShowEvent *)
{
    // The timer runs only while the spinner is shown, so a hidden one causes no repaints.
    m_timer.start();
}

void ProgressSpinner::hideEvent(QHideEvent *)
{
    m_timer.stop();
}

void ProgressSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A ninth of the width but at least 2: a diameter of 36 gives 4, one of 12 gives 2.
    const qreal stroke = qMax(2.0, width() / 9.0);
    painter.setPen(QPen(m_color.isValid() ? m_color : Themes::current().primaryColor, stroke, Qt::SolidLine,
                        Qt::RoundCap));
    // The pen draws half its width outside the arc's line; without the inset the widget's edge
    // would cut it.
    const qreal inset = stroke / 2 + 1;
    // drawArc() counts in sixteenths of a degree and counterclockwise, so the negated angle turns
    // the arc clockwise. It spans 270 degrees and leaves a quarter open.
    painter.drawArc(QRectF(rect()).adjusted(inset, inset, -inset, -inset), -m_angle * 16, 270 * 16);
}

// ---- ConnectionCheckerWidget -----------------------------------------------------------------

ConnectionCheckerWidget::ConnectionCheckerWidget(QWidget *child, QWidget *parent)
    : QWidget(parent)
    , m_layout(new QStackedLayout(this))
    , m_child(child)
{
    setObjectName(QStringLiteral("connectionChecker"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(child);
    ConnectivityMonitor &monitor = ConnectivityMonitor::instance();
    connect(&monitor, &ConnectivityMonitor::stateChanged, this, &ConnectionCheckerWidget::showState);
    // No signal comes for a state reached before this widget existed, so it is taken here.
    showState(monitor.state());
}

void ConnectionCheckerWidget::showState(ConnectivityMonitor::State state)
{
    // The offline page is made anew each time the connection goes, never reused.
    if (m_offlinePage && state != ConnectivityMonitor::State::Disconnected)
        delete m_offlinePage;

    // When the connection returns, the page has just been deleted and its QPointer is null, so the
    // next loss builds a new one. Repeated Disconnected calls keep the page that shows.
    switch (state) {
    case ConnectivityMonitor::State::Connected:
        m_layout->setCurrentWidget(m_child);
        break;
    case ConnectivityMonitor::State::Disconnected:
        if (!m_offlinePage) {
            m_offlinePage = new OfflinePage(this);
            m_layout->addWidget(m_offlinePage);
        }
        m_layout->setCurrentWidget(m_offlinePage);
        break;
    case ConnectivityMonitor::State::Unknown:
        // Unlike the offline page, the spinner page is made once and kept; its timer stops while
        // another page is current.
        if (!m_spinnerPage) {
            m_spinnerPage = new QWidget(this);
            m_spinnerPage->setObjectName(QStringLiteral("connectionPending"));
            auto *layout = new QVBoxLayout(m_spinnerPage);
            layout->addWidget(new ProgressSpinner(36, {}, m_spinnerPage), 0, Qt::AlignCenter);
            m_layout->addWidget(m_spinnerPage);
        }
        m_layout->setCurrentWidget(m_spinnerPage);
        break;
    }
}
