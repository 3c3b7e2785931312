/*
 * Fetches a PDF lesson into memory, shows it in a zoomable view and can save a copy to disk. The
 * constructor builds three stacked screens (progress, document, failure) and starts loadDocument,
 * which fills m_bytes, lets the document read them through m_buffer and switches screens through
 * setState. Those bytes and the buffer must outlive the document's use of them, which sets the
 * order of work in the destructor. Saving runs separately in _downloadPdf and fetches the file
 * again from the same address. Both are coroutines that may resume after the page has closed, so
 * they check for that before touching it.
 */
#include "features/learning/views/pdf/pdf_view_page.h"

#include "core/async/while_alive.h"
#include "config/app_config.h"
#include "config/fonts.h"
#include "config/themes.h"
#include "core/files/open_files.h"
#include "services/streamed_download.h"
#include "core/notices/notice.h"
#include "core/rx.h"
#include "services/document_fetch.h"
#include "services/permissions_service.h"
#include "session/site_controller.h"
#include "ui/kit/reading_direction.h"
#include "ui/kit/connection_checker_widget.h"
#include "ui/kit/shadow.h"
#include "ui/navigator.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPdfDocument>
#include <QPdfView>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtDebug>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr QChar downloadGlyph(0xf019);
const QColor barColor = QColor::fromRgba(0xff448aff); // accent blue
constexpr int barHeight = 56;
constexpr int barRadius = 15;

// The viewer's own light and dark looks.
struct ViewerLook {
    QColor background;
    QColor primary;
    QColor track;
};

// Shared by applyTheme and the ring's painting, so the page and its progress ring change looks
// together.
ViewerLook viewerLook(bool dark)
{
    if (dark)
        return {QColor::fromRgba(0xff303030), QColor::fromRgba(0xff90a4ae), QColor::fromRgba(0xff4a4a4a)};
    return {QColor::fromRgba(0xffd6d6d6), QColor::fromRgba(0xff2196f3), QColor::fromRgba(0xffbdbdbd)};
}

// The toolkit's plain notice: fixed English text at the bottom of the window.
void plainNotice(const QString &text)
{
    Notice notice;
    notice.message = text;
    notice.position = Notice::Position::Bottom;
    notice.background = QColor::fromRgba(0xff323232);
    notice.duration = std::chrono::seconds(4);
    notices::show(notice);
}

// A white glyph button of the top bar, with hover and keyboard focus marks.
class BarButton : public QAbstractButton {
public:
    // The glyph means nothing to a screen reader, so the same text serves as accessible name and
    // tooltip.
    BarButton(QChar glyph, const QString &objectName, const QString &accessibleName, QWidget *parent)
        : QAbstractButton(parent)
        , m_glyph(glyph)
    {
        setObjectName(objectName);
        setAccessibleName(accessibleName);
        setToolTip(accessibleName);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // Makes Qt repaint the button when the pointer enters or leaves; paintEvent reads
        // underMouse and would otherwise show a stale disc.
        setAttribute(Qt::WA_Hover);
        setFixedSize(44, 44);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The disc is painted first so that the focus ring and the glyph stay visible on top of
        // it. A pressed button gets twice the opacity of a hovered one, 80 against 40.
        if (isDown() || underMouse()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(255, 255, 255, isDown() ? 80 : 40));
            painter.drawEllipse(rect().adjusted(2, 2, -2, -2));
        }
        if (hasFocus()) {
            painter.setPen(QPen(Qt::white, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(QRectF(rect()).adjusted(3, 3, -3, -3));
        }
        painter.setPen(Qt::white);
        painter.setFont(app_fonts::iconFont(app_fonts::IconStyle::Solid, 20));
        painter.drawText(rect(), Qt::AlignCenter, QString(m_glyph));
    }

private:
    QChar m_glyph;
};

// Accent blue with rounded bottom corners over a dark shadow.
class TopBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Fills everything except the two wedges outside the bottom curves, where whatever lies behind
    // shows through. At a height of 56 with radius 15 the sides run straight down to 41 and then
    // bend inwards to meet the bottom edge 15 pixels from each side.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        const QRectF area(rect());
        shape.moveTo(area.topLeft());
        shape.lineTo(area.topRight());
        shape.lineTo(area.right(), area.bottom() - barRadius);
        shape.quadTo(area.bottomRight(), QPointF(area.right() - barRadius, area.bottom()));
        shape.lineTo(area.left() + barRadius, area.bottom());
        shape.quadTo(area.bottomLeft(), QPointF(area.left(), area.bottom() - barRadius));
        shape.closeSubpath();
        painter.fillPath(shape, barColor);
    }
};

// Creates the folder if it does not exist yet. An empty result means that the platform names no
// such place or that it could not be created, and callers must check for it.
QString downloadsFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    return folder;
}

} // namespace

// ---- RingProgress -------------------------------------------------------------------------------

RingProgress::RingProgress(int diameter, QWidget *parent)
    : QWidget(parent)
    , m_diameter(diameter)
{
    setObjectName(u"pdfLoadProgress"_s);
    setFixedSize(diameter, diameter);
    // One step of 6 degrees every 16 milliseconds makes a full turn in 60 steps, a little under a
    // second.
    m_spin.setInterval(16);
    connect(&m_spin, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 6) % 360;
        update();
    });
}

// Any negative value is stored as -1, and values above 1 are cut to 1, so a server that sends more
// than it announced cannot overfill the ring. The timer is started only while the ring is visible;
// showEvent starts it for a ring that was hidden at the time.
void RingProgress::setFraction(double fraction)
{
    m_fraction = fraction < 0 ? -1 : qMin(fraction, 1.0);
    if (isSpinning() && isVisible())
        m_spin.start();
    else if (!isSpinning())
        m_spin.stop();
    update();
}

void RingProgress::paintEvent(QPaintEvent *)
{
    const ViewerLook look = viewerLook(Themes::current().isDark());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int stroke = 4;
    const QRectF ring = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    painter.setPen(QPen(look.track, stroke));
    painter.drawEllipse(ring);
    painter.setPen(QPen(look.primary, stroke, Qt::SolidLine, Qt::RoundCap));
    // Angles in sixteenths of a degree, counter-clockwise from three o'clock.
    if (isSpinning())
        painter.drawArc(ring, (90 - m_angle) * 16, -100 * 16);
    else
        painter.drawArc(ring, 90 * 16, -int(std::lround(m_fraction * 360 * 16)));
}

void RingProgress::showEvent(QShowEvent *)
{
    if (isSpinning())
        m_spin.start();
}

// Stops the timer so that a ring on a covered screen causes no wakeups. The value is kept, and
// showEvent resumes the turning if the size is still unknown.
void RingProgress::hideEvent(QHideEvent *)
{
    m_spin.stop();
}

// ---- PDFViewPage --------------------------------------------------------------------------------

PDFViewPage::PDFViewPage(QString url, QString title, QWidget *parent)
    : QWidget(parent)
    , url(std::move(url))
    , title(std::move(title))
    , m_document(new QPdfDocument(this))
{
    setObjectName(u"pdfViewPage"_s);
    setProperty("url", this->url);
    // Read once while the page is built; child widgets without a direction of their own inherit
    // it.
    setLayoutDirection(app_config::stctrl()->mirrored() ? Qt::RightToLeft : Qt::LeftToRight);
    setAutoFillBackground(true);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new TopBar;
    bar->setObjectName(u"pdfTopBar"_s);
    bar->setFixedHeight(barHeight);
    addShadow(bar, 8, QPointF(0, 4), QColor(0, 0, 0, 140));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(6, 0, 6, 0);
    auto *back = new BarButton(backArrowGlyph(), u"pdfBackButton"_s, u"Back"_s, bar);
    connect(back, &QAbstractButton::clicked, this, [] {
        if (Navigator *navigator = Navigator::instance())
            navigator->back();
    });
    auto *titleLabel = new QLabel(bar);
    titleLabel->setObjectName(u"pdfTitle"_s);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setAlignment(Qt::AlignCenter);
    QFont titleFont(app_fonts::cairo);
    titleFont.setPixelSize(18);
    titleFont.setWeight(QFont::DemiBold);
    titleLabel->setFont(titleFont);
    QPalette titlePalette = titleLabel->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    titleLabel->setPalette(titlePalette);
    titleLabel->setText(this->title);
    // With no minimum width and an ignored size hint, a long title is cut off in the bar instead
    // of pushing the buttons out or widening the window.
    titleLabel->setMinimumWidth(0);
    titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_download = new BarButton(downloadGlyph, u"pdfDownloadButton"_s, u"Download"_s, bar);
    connect(m_download, &QAbstractButton::clicked, this, [this] { _downloadPdf(); });
    barRow->addWidget(back);
    barRow->addWidget(titleLabel, 1);
    barRow->addWidget(m_download);
    column->addWidget(bar);

    // The three screens must be added in the order of State, because setState uses the enum value
    // as the stack index: 0 for loading, 1 for the document, 2 for the failure. The first one
    // added is current at once, which matches the initial m_state without a signal.
    m_body = new QStackedWidget;
    auto *loading = new QWidget;
    auto *loadingColumn = new QVBoxLayout(loading);
    m_progress = new RingProgress(40, loading);
    loadingColumn->addWidget(m_progress, 0, Qt::AlignCenter);
    m_body->addWidget(loading);

    m_view = new QPdfView;
    m_view->setObjectName(u"pdfView"_s);
    m_view->setDocument(m_document);
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setPageSpacing(pageMargin);
    m_view->setDocumentMargins(QMargins(pageMargin, pageMargin, pageMargin, pageMargin));
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setFocusPolicy(Qt::StrongFocus);
    // Wheel events arrive at the viewport and key presses at the view itself, so the zoom
    // shortcuts need the filter on both.
    m_view->viewport()->installEventFilter(this);
    m_view->installEventFilter(this);
    m_body->addWidget(m_view);

    auto *failed = new QWidget;
    auto *failedColumn = new QVBoxLayout(failed);
    m_failure = new QLabel(failed);
    m_failure->setObjectName(u"pdfFailure"_s);
    m_failure->setTextFormat(Qt::PlainText);
    m_failure->setWordWrap(true);
    m_failure->setAlignment(Qt::AlignCenter);
    failedColumn->addWidget(m_failure, 0, Qt::AlignCenter);
    m_body->addWidget(failed);
    column->addWidget(m_body, 1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ConnectionCheckerWidget(content));

    observe(this, {&Themes::mode()}, [this] { applyTheme(); });
    applyTheme();
    // Comes last because the coroutine runs at once up to its first suspension and uses widgets
    // created above. Its task is not awaited, so the constructor returns while the fetch is still
    // under way.
    loadDocument();
}

PDFViewPage::~PDFViewPage()
{
    *m_alive = false;
    // The view must let go of the document before the buffer under it goes.
    m_view->setDocument(nullptr);
    // The document is a child object and is deleted by the base destructor, after members such as
    // m_buffer and m_bytes are gone. Closing it here keeps it from holding a device that no longer
    // exists.
    m_document->close();
}

// Splits at the first slash after the host and escapes only the part behind it: the path
// "/a#1?.pdf" becomes "/a%231%3F.pdf". A text without a scheme or without a path is handed to QUrl
// as it is.
QUrl PDFViewPage::documentAddress(const QString &url)
{
    const qsizetype schemeEnd = url.indexOf(u"://"_s);
    const qsizetype pathStart = schemeEnd < 0 ? -1 : url.indexOf(u'/', schemeEnd + 3);
    if (pathStart < 0)
        return QUrl(url);
    QUrl address(url.left(pathStart));
    // "#" and "?" belong to the name; the tolerant reading keeps sequences that are already
    // encoded ("%20") and encodes a stray "%".
    QString path = url.mid(pathStart);
    path.replace(u'#', u"%23"_s);
    path.replace(u'?', u"%3F"_s);
    address.setPath(path, QUrl::TolerantMode);
    return address;
}

// Replaces one character by one, so "Unit 1: A/B" gives "Unit 1_ A_B.pdf". Different titles can
// end up with the same name, and an empty title gives just ".pdf".
QString PDFViewPage::savedFileName(const QString &title)
{
    QString name = title;
    for (QChar &c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' ||
            c == u'>' || c == u'|' || c.unicode() < 0x20)
            c = u'_';
    }
    return name + u".pdf"_s;
}

// Empty until a load has failed, since only loadDocument fills the label.
QString PDFViewPage::failure() const
{
    return m_failure->text();
}

// The state and the visible screen are changed before the signal goes out, so a listener that asks
// the page finds the new values.
void PDFViewPage::setState(State state)
{
    m_state = state;
    m_body->setCurrentIndex(int(state));
    emit stateChanged(state);
}

// QPdfView fills the area around its pages with the Dark role, which is why that role gets the
// background colour along with Window. The ring has no palette to set: it picks its colours while
// painting and only needs a repaint.
void PDFViewPage::applyTheme()
{
    const ViewerLook look = viewerLook(Themes::current().isDark());
    QPalette viewer = m_view->palette();
    viewer.setColor(QPalette::Dark, look.background);
    viewer.setColor(QPalette::Window, look.background);
    viewer.setColor(QPalette::Highlight, look.primary);
    m_view->setPalette(viewer);
    m_view->viewport()->setPalette(viewer);
    m_body->setAutoFillBackground(true);
    m_body->setPalette(viewer);
    m_progress->update();
}

QCoro::Task<> PDFViewPage::loadDocument()
{
    // A copy of the shared pointer lives in the coroutine, so the flag can still be read after the
    // page and its member are gone.
    const std::shared_ptr<bool> alive = m_alive;
    const auto progress = [this, alive](qint64 received, qint64 total) {
        if (*alive)
            m_progress->setFraction(total > 0 ? double(received) / double(total) : -1);
    };
    document_fetch::Outcome outcome = co_await async::whileAlive(
        this, document_fetch::fetch(documentAddress(url), largestDocument, progress, this));
    // The page may be in its destructor, where a guard on the object still sees it.
    if (!*alive)
        co_return;
    // Covers every failed fetch. The reason is written before the switch, so the failure screen
    // never appears with an empty label.
    if (!outcome.ok()) {
        m_failure->setText(u"The document could not be loaded: "_s + outcome.error);
        setState(State::Failed);
        co_return;
    }
    // The buffer reads straight from m_bytes without a copy, so the array must stay unchanged for
    // as long as the document is open.
    m_bytes = std::move(outcome.data);
    m_buffer.setBuffer(&m_bytes);
    m_buffer.open(QIODevice::ReadOnly);
    // May run several times for one load, from the signal and from the direct call below. The
    // checks on m_state make each result take effect once, so a repeated status neither emits
    // again nor pulls the focus back.
    const auto settle = [this] {
        if (m_document->status() == QPdfDocument::Status::Ready && m_state != State::Shown) {
            setState(State::Shown);
            m_view->setFocus();
        } else if (m_document->status() == QPdfDocument::Status::Error && m_state != State::Failed) {
            m_failure->setText(u"The document could not be loaded: it is not a readable PDF file."_s);
            setState(State::Failed);
        }
    };
    // Connected before the load so that no change of status is missed. The direct call to settle
    // afterwards handles a document whose status is already final when load returns.
    connect(m_document, &QPdfDocument::statusChanged, this, settle);
    m_document->load(&m_buffer);
    settle();
}

// Works from the first page only. A page 600 points wide at 96 dpi needs 800 pixels, so a viewport
// of 816 less two margins of 8 gives a zoom of exactly 1. An empty document or a view without
// usable width yields 1, which avoids dividing by zero and a negative zoom.
double PDFViewPage::fittingZoom() const
{
    if (m_document->pageCount() < 1)
        return 1;
    const QSizeF page = m_document->pagePointSize(0);
    const double resolution = m_view->logicalDpiX() / 72.0;
    const int available = m_view->viewport()->width() - 2 * pageMargin;
    if (page.width() <= 0 || available <= 0)
        return 1;
    return available / (page.width() * resolution);
}

// In the fit-to-width mode the view's stored factor is not the scale on screen, so the fitted one
// is calculated instead.
double PDFViewPage::zoomFactor() const
{
    return m_view->zoomMode() == QPdfView::ZoomMode::Custom ? m_view->zoomFactor() : fittingZoom();
}

void PDFViewPage::zoomBy(double factor)
{
    // Has to be worked out before the mode changes, because zoomFactor would then return the
    // view's stored factor and the first step would jump. A zoom of 7 times 1.25 is 8.75 and is
    // held at 8.
    const double zoom = std::clamp(zoomFactor() * factor, minimumZoom, maximumZoom);
    m_view->setZoomMode(QPdfView::ZoomMode::Custom);
    m_view->setZoomFactor(zoom);
}

// Returning true consumes the event, so a zooming wheel does not scroll the document as well.
// Events without Ctrl go on to the view as usual.
bool PDFViewPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // Only the direction counts, so one event is one step however large its delta. The
            // factors 1.25 and 0.8 are reciprocal, so a step in and a step out cancel unless a
            // limit was hit.
            const int steps = wheel->angleDelta().y();
            if (steps != 0)
                zoomBy(steps > 0 ? 1.25 : 0.8);
            return true;
        }
    }
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & Qt::ControlModifier) {
            // The equals key is accepted as well, since on many keyboards plus is the shifted form
            // of that key and would otherwise need Shift.
            if (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Equal) {
                zoomBy(1.25);
                return true;
            }
            if (key->key() == Qt::Key_Minus) {
                zoomBy(0.8);
                return true;
            }
            if (key->key() == Qt::Key_0) {
                // Leaves the custom zoom and makes the page follow the width of the view again
                // when it is resized.
                m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Receives keys that the focused child did not accept, so the shortcut also works while the
// document view has the focus.
void PDFViewPage::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+S saves, as in any document viewer.
    if (event->matches(QKeySequence::Save)) {
        _downloadPdf();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Downloads the file anew instead of writing m_bytes, so saving also works while the document is
// still loading or after it failed to show. The steps are permission, folder, file name, transfer
// and opening, and each failure ends the save with its own notice.
QCoro::Task<> PDFViewPage::_downloadPdf()
{
    // One save at a time: a second tap while the first runs is ignored.
    if (m_saving)
        co_return;
    m_saving = true;
    const QPointer<PDFViewPage> self(this);
    // Every return below must be preceded by this call, or m_saving stays set and later taps on
    // the button do nothing. The guarded pointer lets it be called when the page is gone.
    const auto done = [self] {
        if (self)
            self->m_saving = false;
    };

    const bool granted = co_await async::whileAlive(this, PermissionsService().requestPermission({}));
    if (!granted) {
        plainNotice(u"Permission denied"_s);
        done();
        co_return;
    }
    const QString folder = downloadsFolder();
    if (folder.isEmpty()) {
        plainNotice(u"Unable to access download directory"_s);
        done();
        co_return;
    }
    const QString target = QDir(folder).filePath(savedFileName(title));
    // The cleaned name has no separator left; this keeps it so whatever changes above.
    if (QFileInfo(target).absolutePath() != QDir(folder).absolutePath()) {
        plainNotice(u"Failed to download: the file name leaves the download directory"_s);
        done();
        co_return;
    }
    // Goes to the log only and does not touch the page, so it needs no guard: 50 of 200 bytes logs
    // 25%. With an unknown total nothing is logged, which also avoids a division by zero.
    const auto progress = [](qint64 received, qint64 total) {
        if (total > 0)
            qInfo().noquote() << u"Download progress: "_s +
                                     QString::number(std::lround(100.0 * received / total)) + u'%';
    };
    // A page closed meanwhile keeps the saved file but says nothing and opens nothing.
    const DownloadOutcome outcome = co_await async::whileAlive(
        this, downloadToFile(documentAddress(url), target, std::make_shared<CancelToken>(), progress));
    // Cleared as soon as the transfer ends, so another save can begin while the notice is shown or
    // the file is being opened.
    done();
    if (!outcome.saved()) {
        // For an HTTP failure the status number is the useful part, such as 404; the other kinds
        // are reported with the text in error.
        const QString reason = outcome.kind == DownloadOutcome::Kind::HttpStatus
                                   ? u"the server answered with status %1"_s.arg(outcome.status)
                                   : outcome.error;
        plainNotice(u"Failed to download: "_s + reason);
        co_return;
    }
    plainNotice(u"Download complete: "_s + target);
    co_await open_files::openAppFile(target);
}
