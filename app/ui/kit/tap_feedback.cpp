/*
 * A transparent child widget laid over a button draws its hover tint and focus ring, and its event
 * filter on that button tells it when to move, repaint or activate. The overlay comes from a
 * direct attach call or from an application-wide filter that catches Qt's push and tool buttons as
 * they are polished. Both ways look for an existing overlay by object name first, so repeated
 * calls share one. The ring needs two things at once: the button's focus and a flag remembered
 * from how that focus arrived.
 */
#include "ui/kit/tap_feedback.h"

#include "config/themes.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace {

// of() recognises the overlay by this name among the button's direct children; under another name
// it would not be found and a second one would be stacked on it.
const char *const feedbackName = "tapFeedback";
const char *const watcherName = "tapFeedbackButtonWatcher";

// Buttons of our own kinds attach the feedback where they are built; Qt's are caught here.
class ButtonWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish && (qobject_cast<QPushButton *>(watched) ||
                                                 qobject_cast<QToolButton *>(watched)))
            TapFeedback::attachKeepingFocusPolicy(static_cast<QAbstractButton *>(watched));
        // The filter only observes: the button must still get its Polish event.
        return false;
    }
};

} // namespace

// Not a start-up function of the library: the engine loads it on a thread of its own, possibly
// once the application object exists, and the filter belongs on the application's thread.
void TapFeedback::watchButtons()
{
    QCoreApplication *application = QCoreApplication::instance();
    // Before the application object exists this does nothing and can be called again. The watcher
    // is the application's child, so a later application object starts without one and gets its
    // own.
    if (!application || application->findChild<QObject *>(QLatin1String(watcherName), Qt::FindDirectChildrenOnly))
        return;
    auto *watcher = new ButtonWatcher(application);
    watcher->setObjectName(QLatin1String(watcherName));
    application->installEventFilter(watcher);
}

TapFeedback *TapFeedback::attach(QAbstractButton *button)
{
    // Only a missing policy is replaced; one chosen by the caller stays.
    if (button->focusPolicy() == Qt::NoFocus)
        button->setFocusPolicy(Qt::StrongFocus);
    return attachKeepingFocusPolicy(button);
}

TapFeedback *TapFeedback::attachKeepingFocusPolicy(QAbstractButton *button)
{
    if (TapFeedback *existing = of(button))
        return existing;
    return new TapFeedback(button);
}

TapFeedback *TapFeedback::of(const QAbstractButton *button)
{
    return button->findChild<TapFeedback *>(QLatin1String(feedbackName), Qt::FindDirectChildrenOnly);
}

TapFeedback::TapFeedback(QAbstractButton *button)
    : QWidget(button)
    , m_button(button)
{
    setObjectName(QLatin1String(feedbackName));
    // The overlay lies over the whole button and would otherwise take its clicks and hover.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    if (!button->testAttribute(Qt::WA_SetCursor))
        button->setCursor(Qt::PointingHandCursor);
    button->installEventFilter(this);
    // The overlay's own ChildAdded went out before the filter was installed, so the first
    // placement is done by hand.
    follow();
    show();
}

void TapFeedback::setShape(qreal radius, QMargins insets)
{
    m_radius = radius;
    m_insets = insets;
    follow();
}

void TapFeedback::setHoverTint(bool tint)
{
    m_tint = tint;
    update();
}

bool TapFeedback::showsFocus() const
{
    // The flag outlives a loss of focus, so that returning to the window can restore the ring;
    // hence the check for focus as well.
    return m_button->hasFocus() && m_keyboardFocus;
}

bool TapFeedback::showsHover() const
{
    return m_button->underMouse() && m_button->isEnabled();
}

void TapFeedback::follow()
{
    setGeometry(m_button->rect().marginsRemoved(m_insets));
    // A child added later would be stacked above the overlay and hide the ring.
    raise();
    update();
}

bool TapFeedback::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_button)
        return false;
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::ChildAdded:
        follow();
        break;
    case QEvent::FocusIn:
        switch (static_cast<QFocusEvent *>(event)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            m_keyboardFocus = true;
            break;
        // Coming back to the window or from a menu keeps the mark the focus had.
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
            break;
        default:
            m_keyboardFocus = false;
            break;
        }
        update();
        break;
    case QEvent::FocusOut:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::EnabledChange:
        update();
        break;
    case QEvent::KeyPress: {
        // Buttons answer Space themselves; Enter (also the keypad's) activates as well.
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        // A held Enter clicks once, since its repeats are not handled here. Consuming the key
        // keeps it from also reaching a dialog's default button.
        if (enter && mods == Qt::NoModifier && !key->isAutoRepeat() && m_button->isEnabled()) {
            m_keyboardFocus = true;
            m_button->animateClick();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

void TapFeedback::paintEvent(QPaintEvent *)
{
    const bool focused = showsFocus();
    const bool hovered = m_tint && showsHover();
    if (!focused && !hovered)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF area = QRectF(rect());
    if (hovered) {
        painter.setBrush(Themes::mode()() == ThemeMode::Dark ? QColor(255, 255, 255, 24) : QColor(0, 0, 0, 16));
        painter.drawRoundedRect(area, m_radius, m_radius);
    }
    if (focused) {
        // A thin line of the page colour inside the ring keeps it visible on a fill of the
        // theme colour.
        const Theme &theme = Themes::current();
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(theme.pageBackground, 1.5));
        // The outer ring, 2 wide and inset by 1, covers 0 to 2 pixels from the edge; this line,
        // 1.5 wide around 2.75, covers 2 to 3.5, so they meet without a gap.
        painter.drawRoundedRect(area.adjusted(2.75, 2.75, -2.75, -2.75), qMax(0.0, m_radius - 2), qMax(0.0, m_radius - 2));
        painter.setPen(QPen(theme.primaryColor, 2));
        painter.drawRoundedRect(area.adjusted(1, 1, -1, -1), m_radius, m_radius);
    }
}
