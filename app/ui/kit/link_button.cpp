/*
 * Builds a button that looks like a link: a StyledLabel does the drawing and sizing while
 * QAbstractButton supplies clicks, focus and keys. Labels are tagged by markLinkText() with a
 * dynamic property, and a LinkHover event filter on the button underlines the tagged ones as the
 * pointer enters and leaves. The filter takes any QAbstractButton, so other clickable areas can
 * use the two free functions without LinkButton.
 */
#include "ui/kit/link_button.h"

#include "ui/kit/tap_feedback.h"

#include <QEvent>
#include <QVBoxLayout>

namespace {

const char *const linkTextProperty = "linkText";
const char *const linkHoverName = "linkHover";

class LinkHover : public QObject {
public:
    // Being the button's child ties its life to the button, and the object name lets
    // underlineLinkTextOnHover() find it.
    explicit LinkHover(QAbstractButton *button)
        : QObject(button)
        , m_button(button)
    {
        setObjectName(QLatin1String(linkHoverName));
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        // The pointer's mark is set only after these events have passed.
        case QEvent::Enter:
            underline(m_button->isEnabled());
            break;
        case QEvent::Leave:
            underline(false);
            break;
        case QEvent::EnabledChange:
        case QEvent::ChildAdded:
            underline(m_button->underMouse() && m_button->isEnabled());
            break;
        default:
            break;
        }
        // The button itself still has to get the event.
        return false;
    }

private:
    void underline(bool on)
    {
        // Looked up each time: a retranslated area gets new texts.
        for (StyledLabel *label : m_button->findChildren<StyledLabel *>()) {
            if (label->property(linkTextProperty).toBool())
                label->setUnderline(on);
        }
    }

    QAbstractButton *m_button;
};

} // namespace

void markLinkText(StyledLabel *label)
{
    label->setProperty(linkTextProperty, true);
}

void underlineLinkTextOnHover(QAbstractButton *button)
{
    // A second call on the same button adds no second filter.
    if (!button->findChild<QObject *>(QLatin1String(linkHoverName), Qt::FindDirectChildrenOnly))
        new LinkHover(button);
    // The underline is the link's hover mark; a tint box around it would be a second one.
    if (TapFeedback *feedback = TapFeedback::of(button))
        feedback->setHoverTint(false);
}

LinkButton::LinkButton(const QString &text, int pixelSize, QWidget *parent)
    : QAbstractButton(parent)
    , m_label(new StyledLabel(text, [pixelSize](const Theme &theme) {
        TextRole role = theme.titleMedium;
        role.pixelSize = pixelSize;
        return TextStyle{role.font(), theme.primaryColor};
    }))
{
    // A button's roles would pass to the label, which would then draw in ButtonText.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_label);
    QAbstractButton::setText(text);
    markLinkText(m_label);
    // The feedback has to be attached first, as underlineLinkTextOnHover() can turn off the tint
    // only on feedback that exists.
    TapFeedback::attach(this);
    underlineLinkTextOnHover(this);
}

void LinkButton::setLinkText(const QString &text)
{
    QAbstractButton::setText(text);
    m_label->setText(text);
}

QString LinkButton::linkText() const
{
    return m_label->text();
}

void LinkButton::setAlignment(Qt::Alignment alignment)
{
    m_label->setAlignment(alignment);
}

// Nothing to paint here: the label, a child widget, draws itself.
void LinkButton::paintEvent(QPaintEvent *) {}

QSize LinkButton::sizeHint() const
{
    const QMargins margins = layout()->contentsMargins();
    const int width = m_label->oneLineWidth() + m_label->contentsMargins().left() +
                      m_label->contentsMargins().right() + margins.left() + margins.right();
    return QSize(width, heightForWidth(width));
}

QSize LinkButton::minimumSizeHint() const
{
    const QMargins margins = layout()->contentsMargins();
    // One pixel beyond the margins, 4 + 4 + 1 = 9, lets layouts squeeze the button so that its
    // text wraps.
    return QSize(margins.left() + margins.right() + 1, QAbstractButton::minimumSizeHint().height());
}
