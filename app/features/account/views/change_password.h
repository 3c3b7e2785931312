#pragma once

#include <QWidget>

class AuthTextField;
class ChangePasswordController;
class LoadingSwitch;
class QPushButton;

// The signed-in student's change of password: old, new and confirmed password, sent together.
// The screen registers its own ChangePasswordController, released when the screen closes.
class ChangePassword : public QWidget {
    Q_OBJECT
public:
    explicit ChangePassword(QWidget *parent = nullptr);

    ChangePasswordController *controller() const { return m_controller; }
    AuthTextField *oldPasswordField() const { return m_oldPassword; }
    AuthTextField *newPasswordField() const { return m_newPassword; }
    AuthTextField *confirmPasswordField() const { return m_confirmPassword; }
    QPushButton *updateButton() const { return m_update; }
    QPushButton *cancelButton() const { return m_cancel; }
    bool isShowingIndicator() const;

private:
    void submit();

    ChangePasswordController *m_controller;
    LoadingSwitch *m_body;
    AuthTextField *m_oldPassword;
    AuthTextField *m_newPassword;
    AuthTextField *m_confirmPassword;
    QPushButton *m_update;
    QPushButton *m_cancel;
};
