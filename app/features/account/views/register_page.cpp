/*
 * Builds the sign-up form from the shared form parts and binds it to the dashboard controller,
 * which holds the texts, the loading flag and whether each password is obscured. A tap on a lock
 * changes the controller's flag, and an observer then passes the new value to the field. Pressing
 * the button starts a coroutine that works on the controller alone. Labels and hints start empty
 * and are filled by retranslate, at once and again when the language changes.
 */
#include "features/account/views/register_page.h"

#include "ui/kit/form_keys.h"

#include "config/app_config.h"
#include "session/dashboard_controller.h"
#include "core/obtain_controller.h"
#include "session/site_controller.h"
#include "features/account/views/auth_form.h"
#include "features/account/views/auth_text_field.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t personGlyph = 0xf007;
constexpr char16_t envelopeGlyph = 0xf0e0;

} // namespace

RegisterPage::RegisterPage(QWidget *parent)
    : QWidget(parent)
    , m_dashboard(obtainController<DashboardController>())
{
    setObjectName(u"registerPage"_s);
    // The click handlers capture this pointer instead of the page, so they need nothing from the
    // page itself. The controller is obtained without a page scope, unlike one that belongs to a
    // single screen.
    DashboardController *d = m_dashboard;

    // None of the four fields is given a validator, so they show no messages of their own.
    m_name = new AuthTextField(d->registerNameController, QString(), false, QChar(personGlyph));
    m_email = new AuthTextField(d->registerEmailController, QString(), false, QChar(envelopeGlyph));
    // The lock's callback just flips the flag. From true, a tap sets false, and the observer below
    // then makes the text readable and opens the lock. The empty icon is not drawn, since a field
    // with a callback shows the lock.
    m_password =
        new AuthTextField(d->registerPasswordController, QString(), d->obscureRegisterPassword(), QChar(),
                          [d] { d->obscureRegisterPassword.set(!d->obscureRegisterPassword()); });
    m_confirmPassword = new AuthTextField(
        d->registerConfirmPasswordController, QString(), d->obscureRegisterConfirmPassword(), QChar(),
        [d] { d->obscureRegisterConfirmPassword.set(!d->obscureRegisterConfirmPassword()); });
    // Replaces the name that each field gave its line edit, so the four inputs can be told apart.
    m_name->lineEdit()->setObjectName(u"registerNameField"_s);
    m_email->lineEdit()->setObjectName(u"registerEmailField"_s);
    m_password->lineEdit()->setObjectName(u"registerPasswordField"_s);
    m_confirmPassword->lineEdit()->setObjectName(u"registerConfirmPasswordField"_s);
    const auth_form::Form form = auth_form::build({m_name, m_email, m_password, m_confirmPassword},
                                                  u"registerButton"_s, u"loginLink"_s);
    m_heading = form.heading;
    m_button = form.button;
    m_link = form.link;

    // The form's list has no parent until the switch takes it over here.
    m_loading = new LoadingSwitch(d->isLoading, form.list, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_loading);

    // The returned task is dropped: a QCoro task starts running when called and carries on without
    // its handle.
    connect(m_button, &QPushButton::clicked, this, [d] { signUp(d); });
    for (AuthTextField *field : {m_name, m_email, m_password, m_confirmPassword})
        submitOnEnter(field->lineEdit(), m_button);
    connect(m_link, &LinkButton::clicked, this, [d] { d->showRegisterScreen(); });
    observe(this, {&d->obscureRegisterPassword},
            [this] { m_password->setObscureText(m_dashboard->obscureRegisterPassword()); });
    observe(this, {&d->obscureRegisterConfirmPassword},
            [this] { m_confirmPassword->setObscureText(m_dashboard->obscureRegisterConfirmPassword()); });
    observe(this, {&app_config::stctrl()->lang}, [this] { retranslate(); });
    // Must follow the creation of all the fields and the form, as it writes to each of them.
    retranslate();
}

bool RegisterPage::isShowingIndicator() const
{
    return m_loading->isShowingIndicator();
}

void RegisterPage::retranslate()
{
    const SiteController *site = app_config::stctrl();
    m_heading->setText(site->translated(u"Register"_s));
    m_name->setHintText(site->translated(u"Name"_s));
    m_email->setHintText(site->translated(u"Email"_s));
    m_password->setHintText(site->translated(u"Password"_s));
    m_confirmPassword->setHintText(site->translated(u"Confirm Password"_s));
    m_button->setText(site->translated(u"Register"_s));
    m_link->setLinkText(site->translated(u"Already have an account? Login now"_s));
}

// Static: a successful sign-up may rebuild the screens, so nothing of the page is touched once
// the request has been sent.
QCoro::Task<> RegisterPage::signUp(DashboardController *dashboard)
{
    // The coroutine keeps its own copy of the pointer, so it can resume after the click handler
    // has returned, provided the controller is still alive.
    co_await dashboard->fetchUserRegister();
}
