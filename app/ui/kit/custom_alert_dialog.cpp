/*
 * Builds the dialog's whole content in its constructor: a title, an optional content widget and a
 * row with up to two buttons. Clicks only run the given callbacks. Colours and fonts are taken
 * from the theme once, during construction.
 */
#include "ui/kit/custom_alert_dialog.h"

#include "config/app_config.h"
#include "config/fonts.h"
#include "config/themes.h"
#include "core/i18n/translations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CustomAlertDialog::CustomAlertDialog(std::optional<QString> title, std::function<void()> onYes,
                                     std::function<void()> onNo, QWidget *content, QColor titleColor,
                                     QWidget *parent)
    : QFrame(parent)
    , title(std::move(title))
    , onYes(std::move(onYes))
    , onNo(std::move(onNo))
    , content(content)
    , titleColor(std::move(titleColor))
{
    setObjectName(QStringLiteral("customAlertDialog"));
    const Theme &theme = Themes::current();
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window,
               theme.isDark() ? QColor::fromRgba(0xff2c2c2e) : QColor::fromRgba(0xfff2f2f7));
    setPalette(p);
    setMinimumWidth(270);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(16, 20, 16, 16);
    texts->setSpacing(6);
    // The parameter of the same name has been moved from, so the member must be read through this.
    // A missing title leaves an empty label.
    auto *titleLabel = new QLabel(this->title.value_or(QString()), this);
    titleLabel->setObjectName(QStringLiteral("customAlertDialogTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setWordWrap(true);
    titleLabel->setAlignment(Qt::AlignCenter);
    // A copy, so that changing size, weight and family leaves the theme's own role as it is.
    TextRole role = theme.titleMedium;
    role.pixelSize = 14;
    role.weight = 700;
    role.family = app_fonts::montserrat;
    titleLabel->setFont(role.font());
    QPalette tp = titleLabel->palette();
    tp.setColor(QPalette::WindowText, this->titleColor);
    titleLabel->setPalette(tp);
    texts->addWidget(titleLabel);
    if (content)
        texts->addWidget(content);
    layout->addLayout(texts);

    // Without callbacks there is no button row, and yesButton() and noButton() stay null.
    if (!this->onNo && !this->onYes)
        return;
    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(0);
    const auto addButton = [&](const QString &key, const std::function<void()> &action) {
        auto *button = new QPushButton(i18n::translated(key), this);
        button->setFlat(true);
        button->setMinimumHeight(44);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(
            QStringLiteral("QPushButton { color: #007aff; border: none; border-top: 1px solid %1;"
                           " font-size: 16px; }")
                .arg(theme.dividerColor.name(QColor::HexArgb)));
        // The callback is copied into the connection, since the click comes after this
        // constructor's references are gone.
        connect(button, &QPushButton::clicked, this, [action] { action(); });
        // Equal stretch: two buttons share the width in halves, a single one takes all of it.
        actions->addWidget(button, 1);
        return button;
    };
    // Added first, so No stands before Yes in the reading direction.
    if (this->onNo)
        m_no = addButton(QStringLiteral("No"), this->onNo);
    if (this->onYes)
        m_yes = addButton(QStringLiteral("Yes"), this->onYes);
    layout->addLayout(actions);
}
