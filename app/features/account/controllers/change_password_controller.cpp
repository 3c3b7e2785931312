/*
 * Gives the messages for the password fields and sends the change as one multipart request.
 * updatePassword() does not run the two checks itself: it sends the fields as they stand, waits
 * for the answer and reduces it to a yes, a no or a failure, which picks the notice. The fields
 * are emptied after a success and on closing, and keep their texts after a refusal or failure.
 */
#include "features/account/controllers/change_password_controller.h"

#include "core/async/while_alive.h"
#include "core/i18n/translations.h"
#include "services/account_api.h"
#include "services/endpoint.h"
#include "config/app_config.h"
#include "session/site_controller.h"
#include "core/http/envelope.h"
#include "core/http/http_client.h"
#include "core/notices/custom_snack_bar.h"

#include <QPointer>
#include <QScopeGuard>
#include <QUrl>
#include <QtDebug>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype shortestPassword = 8;

} // namespace

std::optional<QString> ChangePasswordController::passwordCheck(const QString &text)
{
    if (text.isEmpty())
        return i18n::translated(u"Please type your password"_s);
    if (text.size() < shortestPassword)
        return i18n::translated(u"Password must be at-least 8 characters"_s);
    return std::nullopt;
}

std::optional<QString> ChangePasswordController::confirmationCheck(const QString &text,
                                                                   const QString &newPassword)
{
    // The confirmation goes through the same empty and length checks first, so a seven-character
    // text is reported as too short even when it equals the new password.
    if (std::optional<QString> message = passwordCheck(text))
        return message;
    if (text == newPassword)
        return std::nullopt;
    return i18n::translated(u"New Password and Confirm Password is not same"_s);
}

QCoro::Task<> ChangePasswordController::updatePassword()
{
    if (!api::signedIn())
        co_return;
    // The screen may close while the answer is on its way.
    QPointer<ChangePasswordController> self(this);
    isLoading.set(true);
    // The guard clears the flag on each way out, early returns included, and reaches it through
    // the QPointer because the controller may be gone by then.
    const auto done = qScopeGuard([self] {
        if (self)
            self->isLoading.set(false);
    });

    MultipartForm form;
    form.fields = {{u"old_password"_s, oldPasswordController()},
                   {u"new_password"_s, newPasswordController()},
                   {u"confirm_password"_s, confirmPasswordController()}};
    const HttpReply reply = co_await async::whileAlive(this, account_api::changePassword(form));

    // The status is not looked at: the backend says in "success" whether the change was made.
    QString failure = reply.error;
    // Empty means that no verdict could be read, false a refusal and true a change that was made.
    // A body whose "success" is the text "true" leaves this empty, so the general notice is shown
    // instead of the backend's message.
    std::optional<bool> success;
    QVariant message;
    if (reply.answered()) {
        const Decoded<Json> body = reply.document();
        if (!body)
            failure = body.error().toString();
        else if (const Json &flag = envelope::member(*body, "success"); !flag.is_boolean())
            failure = u"the answer's \"success\" is not a boolean"_s;
        else
            success = flag.get<bool>();
        if (body)
            message = envelope::noticeMessage(*body);
    }
    if (!success) {
        qWarning("Error: %s", qPrintable(failure));
        CustomSnackBar().snackBarError(failedNotice);
        co_return;
    }
    if (!*success) {
        CustomSnackBar().snackBarError(message);
        co_return;
    }
    CustomSnackBar().snackBarSuccess(message);
    for (Rx<QString> *field : {&oldPasswordController, &newPasswordController, &confirmPasswordController})
        field->set(QString());
}

void ChangePasswordController::onClose()
{
    // Passwords are not left in memory once the screen has gone.
    for (Rx<QString> *field : {&oldPasswordController, &newPasswordController, &confirmPasswordController})
        field->set(QString());
}
