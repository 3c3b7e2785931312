#include "features/learning/views/meetings/meeting_pages.h"

#include "config/themes.h"
#include "core/i18n/translations.h"
#include "features/learning/views/meetings/meeting_web_view.h"
#include "ui/kit/reading_direction.h"
#include "ui/kit/icon_pixmaps.h"
#include "ui/navigator.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr QChar backGlyph(0xf060);
constexpr QChar forwardGlyph(0xf061);

void closePage(QWidget *page)
{
    PageStack *stack = PageStack::of(page);
    if (stack && stack->top() == page)
        stack->pop();
}

} // namespace

namespace meeting_pages {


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
        back->setIcon(icon_pixmaps::glyph(i18n::mirrored() ? forwardGlyph : backGlyph, 22,
                                          Themes::current().textColor));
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
{
    setObjectName(u"zoomLaunchMeeting"_s);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_web);
}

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
