#pragma once

#include "core/controller.h"
#include "core/rx.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// The change-password form: the three texts and the request that sends them. Registered by the
// change-password screen for as long as it is open.
class ChangePasswordController : public Controller {
    Q_OBJECT
public:
    // Shown for any failure that leaves no message of the backend's to show.
    static inline const QString failedNotice = QStringLiteral("An error occurred. Please try again.");

    Rx<bool> isLoading{false};
    Rx<QString> oldPasswordController;
    Rx<QString> newPasswordController;
    Rx<QString> confirmPasswordController;

    // Sends the three texts as they are; the backend judges them and its message is shown.
    // Signed out, nothing is sent.
    QCoro::Task<> updatePassword();
    void onClose() override;

    // The message under a field, or nothing when its text is fine (lengths in UTF-16 units).
    static std::optional<QString> passwordCheck(const QString &text);
    static std::optional<QString> confirmationCheck(const QString &text, const QString &newPassword);
};
