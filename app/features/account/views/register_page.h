#pragma once

#include <QCoroTask>
#include <QWidget>

class AuthTextField;
class DashboardController;
class LoadingSwitch;
class QPushButton;
class StyledLabel;
class LinkButton;

// The register form, shown by the sign-in page in place of its own form. Its texts and flags are
// the DashboardController's; the page only draws them and forwards taps.
class RegisterPage : public QWidget {
    Q_OBJECT
public:
    explicit RegisterPage(QWidget *parent = nullptr);

    AuthTextField *nameField() const { return m_name; }
    AuthTextField *emailField() const { return m_email; }
    AuthTextField *passwordField() const { return m_password; }
    AuthTextField *confirmPasswordField() const { return m_confirmPassword; }
    QPushButton *registerButton() const { return m_button; }
    LinkButton *loginLink() const { return m_link; }
    bool isShowingIndicator() const;

private:
    void retranslate();
    static QCoro::Task<> signUp(DashboardController *dashboard);

    DashboardController *m_dashboard;
    LoadingSwitch *m_loading;
    StyledLabel *m_heading;
    AuthTextField *m_name;
    AuthTextField *m_email;
    AuthTextField *m_password;
    AuthTextField *m_confirmPassword;
    QPushButton *m_button;
    LinkButton *m_link;
};
