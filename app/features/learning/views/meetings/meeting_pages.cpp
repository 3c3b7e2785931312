/*
 * Shows a meeting's web client as a page, either filling it under a floating round back button or
 * standing below a top bar with a back arrow. Both pages pass their address to a MeetingWebView,
 * which decides whether it is loaded, and both back buttons leave through closePage. The floating
 * button belongs to no layout, so placeBack has to run again after a change of size or reading
 * direction. Back icons are set while the page is built and again when an observed setting
 * changes.
 */
#include "features/learning/views/meetings/meeting_pages.h"

#include "config/themes.h"
#include "core/i18n/translations.h"
#include "features/learning/views/meetings/meeting_web_view.h"
#include "ui/kit/reading_direction.h"
#include "ui/kit/icon_pixmaps.h"
#include "ui/navigator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Pops only while page is on top of its stack, so a click that arrives after another page has
// covered it does not close that other page.
void closePage(QWidget *page)
{
    PageStack *stack = PageStack::of(page);
    if (stack && stack->top() == page)
        stack->pop();
}

} // namespace

namespace meeting_pages {


// The bar is returned without a parent, so the caller must put it into a layout or delete it.
// Using page as the context of the click connection ends that connection when page is destroyed,
// even if the bar still exists.
QWidget *backBar(QWidget *page, const QString &backName)
{
    auto *bar = new QWidget;
    bar->setObjectName(u"meetingTopBar"_s);
    bar->setFixedHeight(56);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    auto *back = new QToolButton(bar);
    back->setObjectName(backName);
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setIconSize(QSize(22, 22));
    back->setToolTip(i18n::translated(u"Back"_s));
    const auto restyle = [back] {
        back->setIcon(icon_pixmaps::glyph(backArrowGlyph(), 22, Themes::current().textColor));
    };
    restyle();
    observe(back, {&Themes::mode(), &i18n::uiLocale()}, restyle);
    QObject::connect(back, &QToolButton::clicked, page, [page] { closePage(page); });
    row->addWidget(back);
    row->addStretch();
    return bar;
}

} // namespace meeting_pages

ZoomLaunchMeeting::ZoomLaunchMeeting(const QString &url, QWidget *parent)
    : QWidget(parent)
    , url(url)
    , m_web(new MeetingWebView(QUrl(url), this))
    , m_back(new QToolButton(this))
{
    setObjectName(u"zoomLaunchMeeting"_s);
    setAutoFillBackground(true);
    followReadingDirection(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_web);

    // The page has no bar of its own, so the way back floats over the meeting: a small round
    // button, white on a dark disc, which reads over any page the web client shows.
    m_back->setObjectName(u"zoomMeetingBack"_s);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setFixedSize(36, 36);
    m_back->setIconSize(QSize(18, 18));
    m_back->setToolTip(i18n::translated(u"Back"_s));
    m_back->setAccessibleName(i18n::translated(u"Back"_s));
    m_back->setStyleSheet(u"QToolButton { background: rgba(0, 0, 0, 140); border: none; border-radius: 18px; }"
                          "QToolButton:hover { background: rgba(0, 0, 0, 200); }"
                          "QToolButton:focus { border: 2px solid white; }"_s);
    const auto restyle = [this] { m_back->setIcon(icon_pixmaps::glyph(backArrowGlyph(), 18, Qt::white)); };
    restyle();
    observe(m_back, {&i18n::uiLocale()}, restyle);
    connect(m_back, &QToolButton::clicked, this, [this] { closePage(this); });
    // The web view is a sibling covering the whole page, so the button has to be above it to be
    // seen and clicked.
    m_back->raise();
    placeBack();
}

void ZoomLaunchMeeting::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBack();
}

void ZoomLaunchMeeting::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        placeBack();
    QWidget::changeEvent(event);
}

// Places the button for left-to-right reading and lets visualRect mirror it. On a page 400 wide,
// the 36-pixel button starts at x = 10, or at 400 - 10 - 36 = 354 when reading right to left.
void ZoomLaunchMeeting::placeBack()
{
    // Below the thin progress bar, in the corner where a page starts.
    constexpr int margin = 10;
    const QRect start(QPoint(margin, margin), m_back->size());
    m_back->move(QStyle::visualRect(layoutDirection(), rect(), start).topLeft());
}

// A missing address becomes an empty QUrl, which has no http or https scheme, so MeetingWebView
// loads nothing and hides its progress bar.
BigBlueButtonTest::BigBlueButtonTest(const std::optional<QString> &url, QWidget *parent)
    : QWidget(parent)
    , url(url)
    , m_web(new MeetingWebView(QUrl(url.value_or(QString())), this))
{
    setObjectName(u"bigBlueButtonTest"_s);
    setAutoFillBackground(true);
    followReadingDirection(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(meeting_pages::backBar(this, u"meetingBack"_s));
    layout->addWidget(m_web, 1);
}
