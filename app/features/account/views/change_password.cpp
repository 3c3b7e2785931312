/*
 * Lays out the password form under an app bar and connects it to a controller bound to this page's
 * lifetime. The three fields write straight into the controller's reactive strings, so submitting
 * passes no values along and just asks the controller to send. While its loading flag is true, the
 * form gives way to a spinner. Back and Cancel both close the page through its stack, and the
 * texts are set again when the wording changes.
 */
#include "features/account/views/change_password.h"

#include "ui/kit/form_keys.h"

#include "config/app_config.h"
#include "features/account/controllers/change_password_controller.h"
#include "core/obtain_controller.h"
#include "session/site_controller.h"
#include "core/storage/key_value_store.h"
#include "ui/kit/text_binding.h"
#include "ui/kit/app_bar_widget.h"
#include "ui/kit/icon_pixmaps.h"
#include "features/account/views/account_widgets.h"
#include "features/account/views/auth_form.h"
#include "features/account/views/auth_text_field.h"
#include "ui/kit/reading_direction.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr QChar lockGlyph(0xf023);

} // namespace

ChangePassword::ChangePassword(QWidget *parent)
    : QWidget(parent)
    , m_controller(obtainController<ChangePasswordController>(Locator::Scope::page(this)))
{
    setObjectName(u"changePassword"_s);
    setAutoFillBackground(true);
    SiteController *site = app_config::stctrl();
    // Captures the site pointer by value, so the copy kept by the wording handler below still
    // works after the constructor has returned.
    const auto tr = [site](const QString &english) { return site->translated(english); };
    // The fields and the loading switch keep references to members of this controller, so it must
    // exist before them and stay alive while they are in use.
    ChangePasswordController *c = m_controller;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new AppBarWidget(AppBarOptions{}));

    auto *form = new QWidget;
    auto *rows = new QVBoxLayout(form);
    rows->setContentsMargins(20, 10, 20, 20);
    rows->setSpacing(16);

    auto *headingRow = new QHBoxLayout;
    auto *back = new QToolButton;
    back->setObjectName(u"changePasswordBack"_s);
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setIcon(icon_pixmaps::glyph(backArrowGlyph(), 18, Themes::current().iconColor));
    connect(back, &QToolButton::clicked, this, [this] { account_widgets::closePage(this); });
    headingRow->addWidget(back);
    StyledLabel *heading = account_widgets::roleLabel(tr(u"Change Password"_s), &Theme::titleMedium);
    alignStart(heading);
    headingRow->addWidget(heading, 1);
    rows->addLayout(headingRow);

    // Shared by the old and the new password, which are held to the same rule.
    const auto passwordCheck = [](const QString &text) {
        return ChangePasswordController::passwordCheck(text);
    };
    // Obscured with no tap handler: the lock is a plain icon here, and the text cannot be revealed
    // from the field.
    m_oldPassword = new AuthTextField(c->oldPasswordController, tr(u"Old Password"_s), true, lockGlyph, {},
                                      passwordCheck);
    m_newPassword = new AuthTextField(c->newPasswordController, tr(u"New Password"_s), true, lockGlyph, {},
                                      passwordCheck);
    m_confirmPassword = new AuthTextField(c->confirmPasswordController, tr(u"Confirm Password"_s), true,
                                          lockGlyph, {}, [c](const QString &text) {
                                              // Reads the new password at the moment of checking,
                                              // so the comparison uses what that field holds now
                                              // and not what it held when the form was built.
                                              return ChangePasswordController::confirmationCheck(
                                                  text, c->newPasswordController());
                                          });
    for (AuthTextField *field : {m_oldPassword, m_newPassword, m_confirmPassword})
        rows->addWidget(field);

    m_update =
        account_widgets::filledButton(tr(u"Update Password"_s), u"updatePasswordButton"_s, QColor(), 5);
    connect(m_update, &QPushButton::clicked, this, &ChangePassword::submit);
    for (AuthTextField *field : {m_oldPassword, m_newPassword, m_confirmPassword})
        submitOnEnter(field->lineEdit(), m_update);
    rows->addWidget(m_update);
    m_cancel = account_widgets::cancelButton(tr(u"Cancel"_s));
    connect(m_cancel, &QPushButton::clicked, this, [this] { account_widgets::closePage(this); });
    rows->addWidget(m_cancel, 0, Qt::AlignHCenter);
    rows->addStretch();

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(form);
    // The switch wraps the whole scroll area, so the fields and both buttons disappear while a
    // request runs; the app bar lies outside it and stays.
    m_body = new LoadingSwitch(c->isLoading, scroll);
    layout->addWidget(m_body, 1);

    // The heading has no member, so its pointer is captured; it is a child of this page, like the
    // widgets that are reached through members.
    followWording(this, [this, heading, tr] {
        heading->setText(tr(u"Change Password"_s));
        m_oldPassword->setHintText(tr(u"Old Password"_s));
        m_newPassword->setHintText(tr(u"New Password"_s));
        m_confirmPassword->setHintText(tr(u"Confirm Password"_s));
        m_update->setText(tr(u"Update Password"_s));
        m_cancel->setText(tr(u"Cancel"_s));
    });
}

bool ChangePassword::isShowingIndicator() const
{
    return m_body->isShowingIndicator();
}

void ChangePassword::submit()
{
    // The checks only advise: the backend judges the passwords.
    m_controller->updatePassword();
}
