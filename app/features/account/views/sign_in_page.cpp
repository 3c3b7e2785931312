#include "features/account/views/sign_in_page.h"

#include "ui/kit/form_keys.h"

#include "config/app_config.h"
#include "config/fonts.h"
#include "session/dashboard_controller.h"
#include "core/obtain_controller.h"
#include "session/site_controller.h"
#include "ui/kit/app_bar_widget.h"
#include "features/account/views/auth_form.h"
#include "features/account/views/auth_text_field.h"
#include "features/account/views/register_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtDebug>

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t envelopeGlyph = 0xf0e0;

QLabel *messageLabel()
{
    auto *label = new QLabel;
    label->setObjectName(u"loginMessage"_s);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    QFont font(app_fonts::avenirNext);
    font.setPixelSize(14);
    label->setFont(font);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, AuthTextField::greyBlue);
    label->setPalette(p);
    return label;
}

} // namespace

SignInPage::SignInPage(QWidget *parent)
    : QWidget(parent)
    , m_dashboard(obtainController<DashboardController>())
    , m_appBar(new AppBarWidget(AppBarOptions{}))
    , m_body(new QStackedWidget)
    , m_message(messageLabel())
    , m_register(new RegisterPage)
{
    setObjectName(u"signInPage"_s);
    setAutoFillBackground(true);
    DashboardController *d = m_dashboard;

    m_email = new AuthTextField(d->loginEmailController, QString(), false, QChar(envelopeGlyph));
    m_email->lineEdit()->setObjectName(u"loginEmailField"_s);
    m_password = new AuthTextField(d->loginPasswordController, QString(), d->obscureLoginPassword(), QChar(),
                                   [d] { d->obscureLoginPassword.set(!d->obscureLoginPassword()); });
    m_password->lineEdit()->setObjectName(u"loginPasswordField"_s);
    const auth_form::Form form =
        auth_form::build({m_email, m_password, m_message}, u"loginButton"_s, u"registerLink"_s);
    m_heading = form.heading;
    m_button = form.button;
    m_link = form.link;

    m_loading = new LoadingSwitch(d->isLoading, form.list);
    m_body->addWidget(m_loading);
    m_body->addWidget(m_register);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    layout->addWidget(m_body, 1);

    connect(m_button, &QPushButton::clicked, this, [d] {
        // Hidden again before the request, whatever the answer.
        d->obscureLoginPassword.set(true);
        signIn(d);
    });
    connect(m_link, &LinkButton::clicked, this, [d] { d->showRegisterScreen(); });
    // Enter in either field submits the form, as the button does.
    for (AuthTextField *field : {m_email, m_password})
        submitOnEnter(field->lineEdit(), m_button);

    const auto showForm = [this] { m_body->setCurrentIndex(m_dashboard->showRegister() ? 1 : 0); };
    observe(this, {&d->showRegister}, showForm);
    showForm();
    observe(this, {&d->obscureLoginPassword},
            [this] { m_password->setObscureText(m_dashboard->obscureLoginPassword()); });
    const auto showMessage = [this] { m_message->setText(m_dashboard->loginMessage()); };
    observe(this, {&d->loginMessage}, showMessage);
    showMessage();
    observe(this, {&app_config::stctrl()->lang}, [this] { retranslate(); });
    retranslate();
}

bool SignInPage::isShowingRegister() const
{
    return m_body->currentWidget() == m_register;
}

bool SignInPage::isShowingIndicator() const
{
    return isShowingRegister() ? m_register->isShowingIndicator() : m_loading->isShowingIndicator();
}

void SignInPage::retranslate()
{
    const SiteController *site = app_config::stctrl();
    m_heading->setText(site->translated(u"Sign In"_s));
    m_email->setHintText(site->translated(u"Enter Your Email"_s));
    m_password->setHintText(site->translated(u"Password"_s));
    m_button->setText(site->translated(u"Sign In"_s));
    m_link->setLinkText(site->translated(u"Don't have an Account? Register now"_s));
}

// Static: a successful sign-in replaces this page on its tab, so nothing of the page is touched
// once the request has been sent. The controller ignores a tap while a sign-in runs.
QCoro::Task<> SignInPage::signIn(DashboardController *dashboard)
{
    const Result<Json> answer = co_await dashboard->fetchUserLogin();
    if (answer.isError())
        qWarning("Sign-in failed: %s", qPrintable(answer.message()));
}
