/*
 * Shows a small form from which the student joins a meeting, and logs what the meeting client
 * reports. The constructor copies its optional arguments into plain texts, registers logging
 * listeners with the shared client and builds the app bar and the form. The check boxes write
 * straight into flags, which meetingOptions() gathers with the texts when joinMeeting() runs, from
 * the button or from Enter. While this screen lives, an event of a meeting joined here is logged
 * twice: by the shared listeners, and by the meeting's own with the room in front.
 */
#include "features/learning/views/meetings/jitsi_meet_class.h"

#include "config/styles.h"
#include "config/themes.h"
#include "core/i18n/translations.h"
#include "features/learning/views/meetings/jitsi_meet.h"
#include "features/learning/views/meetings/meeting_pages.h"
#include "ui/kit/reading_direction.h"
#include "ui/kit/icon_pixmaps.h"
#include "ui/navigator.h"
#include "ui/network_image.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcJitsi, "velmora.jitsi", QtInfoMsg)

namespace {


// Writes the map in key order, since QVariantMap is sorted: a=1 and b=2 give "{a: 1, b: 2}", and
// an empty map gives "{}". A value that has no text form shows as nothing after its colon.
QString messageText(const QVariantMap &message)
{
    QStringList parts;
    for (auto it = message.cbegin(); it != message.cend(); ++it)
        parts << it.key() + u": "_s + it.value().toString();
    return u"{"_s + parts.join(u", "_s) + u"}"_s;
}

} // namespace

// The texts are read through this-> because the parameters of the same names have been moved from
// by then. Members are initialised in the order of their declaration, so the optionals must be
// declared before the texts. A missing argument becomes an empty text, and an empty room makes
// join() refuse.
JitsiMeetClass::JitsiMeetClass(std::optional<QString> meetingId, std::optional<QString> topic,
                               std::optional<QString> userName, std::optional<QString> userEmail,
                               QWidget *parent)
    : QWidget(parent)
    , meetingId(std::move(meetingId))
    , topic(std::move(topic))
    , userName(std::move(userName))
    , userEmail(std::move(userEmail))
    , m_roomText(this->meetingId.value_or(QString()))
    , m_subjectText(this->topic.value_or(QString()))
    , m_nameText(this->userName.value_or(QString()))
    , m_emailText(this->userEmail.value_or(QString()))
{
    setObjectName(u"jitsiMeetClass"_s);
    setAutoFillBackground(true);
    followReadingDirection(this);

    // These hear every meeting, not just one joined from here. They capture nothing, so they never
    // touch this screen.
    JitsiMeet::instance().addListener({
        .onConferenceWillJoin =
            [](const QVariantMap &message) {
                qCInfo(lcJitsi).noquote() << "will join with message:" << messageText(message);
            },
        .onConferenceJoined =
            [](const QVariantMap &message) {
                qCInfo(lcJitsi).noquote() << "joined with message:" << messageText(message);
            },
        .onConferenceTerminated =
            [](const QVariantMap &message) {
                qCInfo(lcJitsi).noquote() << "terminated with message:" << messageText(message);
            },
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The app bar: a back arrow and the logo, no shadow.
    auto *bar = new QWidget;
    bar->setObjectName(u"jitsiAppBar"_s);
    bar->setFixedHeight(56);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(4, 0, 0, 0);
    barRow->setSpacing(0);
    auto *back = new QToolButton(bar);
    back->setObjectName(u"jitsiBack"_s);
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setIconSize(QSize(22, 22));
    back->setToolTip(i18n::translated(u"Back"_s));
    const auto restyleBack = [back] {
        const Theme &theme = Themes::current();
        back->setIcon(icon_pixmaps::glyph(backArrowGlyph(), 22,
                                          theme.colorOf(theme.titleMedium)));
    };
    restyleBack();
    // The same function draws the arrow now and again on a change of theme or language, as the
    // colour depends on the first and the glyph may turn with the second.
    observe(back, {&Themes::mode(), &i18n::uiLocale()}, restyleBack);
    connect(back, &QToolButton::clicked, this, [this] {
        // Pops only while this screen is on top; otherwise pop() would take away whatever page
        // lies over it, such as a running meeting.
        PageStack *stack = PageStack::of(this);
        if (stack && stack->top() == this)
            stack->pop();
    });
    barRow->addWidget(back);
    auto *logo = new QLabel(bar);
    logo->setObjectName(u"jitsiLogo"_s);
    logo->setContentsMargins(20, 5, 20, 5);
    logo->setPixmap(QPixmap(assetPath(u"images/logo.png"_s))
                        .scaled(80, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // The margins leave exactly the picture's bounds: 120 - 20 - 20 = 80 wide and 40 - 5 - 5 = 30
    // high. A logo of another shape is fitted inside them undistorted.
    logo->setFixedSize(120, 40);
    logo->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    barRow->addWidget(logo);
    barRow->addStretch();
    layout->addWidget(bar);
    layout->addWidget(meetConfig(), 1);
    // The button exists only after meetConfig() has run, so this must stay below that call. With
    // the focus here, Enter joins at once.
    m_watch->setFocus();
}

JitsiMeetClass::~JitsiMeetClass()
{
    // The meeting client keeps one set of listeners; leaving the screen clears all of them.
    JitsiMeet::instance().removeAllListeners();
}

// Makes a check box tied to flag in one direction: a toggle updates the flag, but a later change
// of the flag does not move the box. The lambda keeps a reference, so flag must be a member of
// this screen and not a local variable. The box has no parent until the caller puts it in a
// layout.
QCheckBox *JitsiMeetClass::checkRow(const QString &label, const QString &objectName, bool &flag)
{
    auto *box = new QCheckBox(i18n::translated(label));
    box->setObjectName(objectName);
    box->setChecked(flag);
    box->setCursor(Qt::PointingHandCursor);
    connect(box, &QCheckBox::toggled, this, [&flag](bool checked) { flag = checked; });
    const auto restyle = [box] {
        const Theme &theme = Themes::current();
        box->setFont(theme.titleSmall.font());
        // Once the indicator is styled here, the platform's own tick is no longer drawn, so the
        // checked state needs its own image.
        box->setStyleSheet(
            u"QCheckBox { color: %1; spacing: 12px; padding: 10px 0; }"
            " QCheckBox:focus { outline: none; text-decoration: underline; }"
            " QCheckBox::indicator { width: 18px; height: 18px; border: 2px solid %2; border-radius: 2px; }"
            " QCheckBox::indicator:hover { border-color: %3; }"
            " QCheckBox::indicator:checked { background: %3; border-color: %3;"
            " image: url(%4); }"_s.arg(theme.colorOf(theme.titleSmall).name(), theme.iconColor.name(),
                                       AppStyles::appThemeColor.name(),
                                       assetPath(u"images/check_white.svg"_s)));
    };
    restyle();
    observe(box, {&Themes::mode()}, restyle);
    return box;
}

// Builds the form and sets the three box pointers and m_watch. The scroll area is returned without
// a parent; the caller's layout takes it over.
QWidget *JitsiMeetClass::meetConfig()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"meetConfig"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the view, so the boxes and the button stretch with the
    // window.
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);

    m_audioOnlyBox = checkRow(u"Audio Only"_s, u"audioOnlyBox"_s, m_isAudioOnly);
    m_audioMutedBox = checkRow(u"Audio Muted"_s, u"audioMutedBox"_s, m_isAudioMuted);
    m_videoMutedBox = checkRow(u"Video Muted"_s, u"videoMutedBox"_s, m_isVideoMuted);
    column->addWidget(m_audioOnlyBox);
    column->addWidget(m_audioMutedBox);
    column->addWidget(m_videoMutedBox);

    // The divider: 48 high, a 2-thick line across its middle.
    auto *divider = new QWidget;
    divider->setFixedHeight(48);
    auto *dividerLayout = new QVBoxLayout(divider);
    // 23 above and 23 below leave 2 of the 48 for the line.
    dividerLayout->setContentsMargins(0, 23, 0, 23);
    auto *line = new QFrame;
    line->setObjectName(u"jitsiDivider"_s);
    line->setFixedHeight(2);
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    line->setStyleSheet(u"background: rgba(128, 128, 128, 90);"_s);
    dividerLayout->addWidget(line);
    column->addWidget(divider);

    m_watch = new QPushButton(i18n::translated(u"Watch now"_s));
    m_watch->setObjectName(u"watchNowButton"_s);
    m_watch->setFixedHeight(64);
    m_watch->setCursor(Qt::PointingHandCursor);
    const auto restyleWatch = [this] {
        m_watch->setFont(Themes::current().titleSmall.font());
        m_watch->setStyleSheet(
            u"QPushButton { background: %1; color: white; border: none; border-radius: 4px; }"
            " QPushButton:hover { background: %2; }"
            " QPushButton:focus { border: 2px solid white; }"_s.arg(
                AppStyles::appThemeColor.name(), AppStyles::appThemeColor.darker(112).name()));
    };
    restyleWatch();
    observe(m_watch, {&Themes::mode()}, restyleWatch);
    connect(m_watch, &QPushButton::clicked, this, &JitsiMeetClass::joinMeeting);
    column->addWidget(m_watch);
    // Takes up the spare height of a tall window, keeping the boxes and the button together at the
    // top.
    column->addStretch();
    scroll->setWidget(content);
    return scroll;
}

// Reads the fields afresh on each call, so a second join picks up boxes changed since the first.
JitsiMeetingOptions JitsiMeetClass::meetingOptions() const
{
    JitsiMeetingOptions options;
    options.room = m_roomText;
    // A server text of blanks alone counts as none and is passed on as a null string; any other
    // text is passed on unchanged.
    options.serverURL = m_serverText.trimmed().isEmpty() ? QString() : m_serverText;
    options.subject = m_subjectText;
    options.userDisplayName = m_nameText;
    options.userEmail = m_emailText;
    options.audioOnly = m_isAudioOnly;
    options.audioMuted = m_isAudioMuted;
    options.videoMuted = m_isVideoMuted;
    options.featureFlags.insert(u"welcomepage.enabled"_s, false);
    return options;
}

void JitsiMeetClass::joinMeeting()
{
    const JitsiMeetingOptions options = meetingOptions();
    qCInfo(lcJitsi).noquote() << "JitsiMeetingOptions" << options.describe();
    const QString room = options.room;
    // Builds one callback for each event. The room is copied because the callbacks run after this
    // function has returned; event is kept as a bare pointer, so it must be a string literal. For
    // room "algebra" a line begins "algebra joined with message: ".
    const auto print = [room](const char *event) {
        return [room, event](const QVariantMap &message) {
            qCInfo(lcJitsi).noquote() << room + QLatin1String(event) + messageText(message);
        };
    };
    const JitsiMeet::JoinAnswer answer =
        JitsiMeet::instance().join(options, {.onConferenceWillJoin = print(" will join with message: "),
                                             .onConferenceJoined = print(" joined with message: "),
                                             .onConferenceTerminated = print(" terminated with message: ")});
    // A refused join, as with an empty room, is known at once: no page is pushed and none of the
    // callbacks above runs.
    if (!answer.ok)
        qCInfo(lcJitsi).noquote() << "the meeting was not joined:" << answer.message;
}

// Gets the keys that the focused child leaves unhandled. A check box answers to Space but not to
// Enter, so Enter toggles it here, and the toggled signal updates its flag as a click would. With
// the focus anywhere else, Enter joins the meeting.
void JitsiMeetClass::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto *box = qobject_cast<QCheckBox *>(focusWidget()))
            box->toggle();
        else
            joinMeeting();
        return;
    }
    // Other keys go to the base class, which ignores them so that they can reach the parent.
    QWidget::keyPressEvent(event);
}
