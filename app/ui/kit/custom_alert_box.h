#pragma once

#include <QString>

// The sign-in prompt a guest sees when an action needs a signed-in student.
class CustomAlertBox {
public:
    // Shows the modal prompt and returns at once. Its button closes the prompt and the page it
    // was opened from and brings the shell to the Account tab; a tap outside only closes it.
    // The texts come translated from the caller.
    static void showLoginAlertDialog(const QString &title, const QString &content, const QString &buttonText);
};
