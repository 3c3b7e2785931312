/*
 * Joins a line edit, a trailing icon and a message label into one field whose text is bound to a
 * reactive string. Typing marks the field as changed and runs the validator, whose result goes
 * into the label. Later changes made by code are validated too, until the field is emptied that
 * way and the mark is cleared. Switching the obscured state or the theme mode redraws the outline,
 * the icon and the colours.
 */
#include "features/account/views/auth_text_field.h"

#include "config/themes.h"
#include "ui/kit/text_binding.h"
#include "ui/kit/icon_pixmaps.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QColor errorColor = QColor::fromRgba(0xffd32f2f);
constexpr QChar lockClosed(0xf023);
constexpr QChar lockOpen(0xf3c1);
constexpr int iconSize = 16;

} // namespace

AuthTextField::AuthTextField(Rx<QString> &controller, const QString &hintText, bool obscureText, QChar icon,
                             std::function<void()> onTapSuffix, Validator validator, QWidget *parent)
    : QWidget(parent)
    , controller(controller)
    , icon(icon)
    , onTapSuffix(std::move(onTapSuffix))
    , validator(std::move(validator))
    , m_obscure(obscureText)
    , m_input(new QLineEdit(this))
    , m_message(new QLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    m_input->setObjectName(QStringLiteral("authInput"));
    m_input->setPlaceholderText(hintText);
    m_input->setMinimumHeight(48);
    m_suffix = m_input->addAction(QIcon(), QLineEdit::TrailingPosition);
    // The constructor parameter of the same name has been moved from by now, so both the test and
    // the call go through this-> to reach the member.
    if (this->onTapSuffix)
        connect(m_suffix, &QAction::triggered, this, [this] { this->onTapSuffix(); });
    layout->addWidget(m_input);

    m_message->setObjectName(QStringLiteral("authMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->hide();
    layout->addWidget(m_message);

    bindText(m_input, controller);
    connect(m_input, &QLineEdit::textEdited, this, [this] {
        // Unlike textChanged, this signal is not emitted for setText, so a prefilled text does not
        // count as the user's change.
        m_changed = true;
        validate();
    });
    // Once the user has typed, a text set from elsewhere is checked too; a form emptied from
    // elsewhere (after it was sent) starts afresh, without a complaint in red.
    connect(m_input, &QLineEdit::textChanged, this, [this](const QString &text) {
        // setText resets the modified flag while the user's edits set it. Deleting the last
        // character by hand therefore goes on to validate, and can still bring up a message for
        // the empty text.
        if (text.isEmpty() && !m_input->isModified()) {
            m_changed = false;
            m_message->hide();
            return;
        }
        validate();
    });
    // Also gives the field its first styling, since it ends in restyle.
    setObscureText(obscureText);
    observe(this, {&Themes::mode()}, [this] { restyle(); });
}

QString AuthTextField::hintText() const
{
    return m_input->placeholderText();
}

void AuthTextField::setHintText(const QString &hint)
{
    m_input->setPlaceholderText(hint);
}

void AuthTextField::setObscureText(bool obscure)
{
    m_obscure = obscure;
    m_input->setEchoMode(obscure ? QLineEdit::Password : QLineEdit::Normal);
    restyle();
}

QString AuthTextField::message() const
{
    // isHidden tells whether the label itself was hidden, so a message is reported even while the
    // window is not on screen.
    return m_message->isHidden() ? QString() : m_message->text();
}

void AuthTextField::validate()
{
    if (!validator || !m_changed)
        return;
    const std::optional<QString> message = validator(m_input->text());
    m_message->setText(message.value_or(QString()));
    m_message->setVisible(message.has_value());
}

void AuthTextField::restyle()
{
    const Theme &theme = Themes::current();
    QColor outline = greyBlue;
    // 102 of 255 is 40 % opacity, which makes the outline #668e99b7 in the style sheet.
    outline.setAlpha(102);
    QPalette colours = m_input->palette();
    colours.setColor(QPalette::PlaceholderText, greyBlue);
    m_input->setPalette(colours);
    m_input->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 5px;"
                       " padding: 0 10px; font-size: 14px; }")
            .arg(theme.canvasColor.name(QColor::HexArgb), outline.name(QColor::HexArgb)));
    QColor iconColor = greyBlue;
    iconColor.setAlpha(127);
    // A tappable field shows its state, closed while obscured; this is why setObscureText has to
    // restyle.
    const QChar shown = onTapSuffix ? (m_obscure ? lockClosed : lockOpen) : icon;
    m_suffix->setIcon(icon_pixmaps::glyph(shown, iconSize, iconColor));
    m_message->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(errorColor.name()));
}
