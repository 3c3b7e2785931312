#pragma once

#include <QCoroTask>
#include <QWidget>

class AppBarWidget;
class AuthTextField;
class DashboardController;
class LoadingSwitch;
class QLabel;
class QPushButton;
class QStackedWidget;
class RegisterPage;
class StyledLabel;
class LinkButton;

// A guest's page on the "Cart", "Dashboard" and "Account" tabs: the sign-in form, or the register
// form in its place. Every text, flag and action is the DashboardController's, so all tabs that
// show this page show the same form with the same texts.
class SignInPage : public QWidget {
    Q_OBJECT
public:
    explicit SignInPage(QWidget *parent = nullptr);

    AppBarWidget *appBar() const { return m_appBar; }
    AuthTextField *emailField() const { return m_email; }
    AuthTextField *passwordField() const { return m_password; }
    QLabel *loginMessage() const { return m_message; }
    QPushButton *signInButton() const { return m_button; }
    LinkButton *registerLink() const { return m_link; }
    RegisterPage *registerPage() const { return m_register; }
    // What the body shows now.
    bool isShowingRegister() const;
    bool isShowingIndicator() const;

private:
    void retranslate();
    static QCoro::Task<> signIn(DashboardController *dashboard);

    DashboardController *m_dashboard;
    AppBarWidget *m_appBar;
    QStackedWidget *m_body;
    LoadingSwitch *m_loading;
    StyledLabel *m_heading;
    AuthTextField *m_email;
    AuthTextField *m_password;
    QLabel *m_message;
    QPushButton *m_button;
    LinkButton *m_link;
    RegisterPage *m_register;
};
