#pragma once

#include "core/scaffold_key.h"
#include "core/controller.h"
#include "core/http/result.h"
#include "core/json/json.h"
#include "core/storage/key_value_store.h"
#include "core/rx.h"
#include "models/user/user.h"

#include <QCoroTask>

#include <functional>
#include <QString>

#include <optional>

class CartController;

// The signed-in state for the whole run: the token in both stores, the profile, the sign-in and
// register forms, and the side effects of a bottom-tab change. One instance, found through the
// Locator.
class DashboardController : public Controller {
    Q_OBJECT
public:
    // Bottom tabs of the shell.
    enum Tab { HomeTab = 0, CartTab = 1, DashboardTab = 2, AccountTab = 3 };

    DashboardController();

    CartController *cartController;
    // Selected tab of the shell; setting it shows the tab and runs nothing else.
    Rx<int> tabController{HomeTab};
    // The shell's page binds itself here so that the drawer can be opened from outside it.
    ScaffoldKey scaffoldKey;
    QString accessToken;
    KeyValueStore &box;
    Rx<bool> loggedIn{false};
    // Form fields; the sign-in and register screens keep their QLineEdits in step with them.
    Rx<QString> loginEmailController;
    Rx<QString> loginPasswordController;
    Rx<QString> registerNameController;
    Rx<QString> registerEmailController;
    Rx<QString> registerPhoneController;
    Rx<QString> registerPasswordController;
    Rx<QString> registerConfirmPasswordController;
    // Shared by sign-in, sign-up and the translation load: whichever ends clears it.
    Rx<bool> isLoading{false};
    Rx<QString> loginMessage;
    // A plain field: screens read it when they are built.
    User profileData;
    Rx<bool> showRegister{false};
    Rx<bool> obscureLoginPassword{true};
    Rx<bool> obscureRegisterPassword{true};
    Rx<bool> obscureRegisterConfirmPassword{true};

    void onInit() override;

    // Sets loggedIn from the stored token and, when signed in, starts loading the profile.
    bool checkToken();
    // Fills profileData (an empty User when nothing came).
    QCoro::Task<std::optional<User>> getProfileData();
    // Ok: the sign-in answer (verified); NoResult: refused, not verified, or a sign-in already
    // running; Error: no answer, or an answer without "data" or with an "access_token" that is
    // not a text.
    QCoro::Task<Result<Json>> fetchUserLogin();
    // Writes token to the preferences store, then to the default store; shorter than 6
    // characters it writes nothing.
    QCoro::Task<> saveToken(QString token);
    // Takes over the token saved by a sign-in: the default store's token, or nothing.
    QCoro::Task<std::optional<QString>> loadUserToken();
    // The preferences store's token, or nothing.
    QCoro::Task<std::optional<QString>> loadData();
    void showRegisterScreen();
    // The sign-up answer on status 200, whatever its "success" says; nothing otherwise.
    QCoro::Task<std::optional<Json>> fetchUserRegister();
    // Signs out: the local token copies and the signed-in state go whatever "/logout" answers.
    QCoro::Task<> removeToken();
    // Side effects of selecting a bottom tab; never changes tabController.
    void changeTabIndex(int index);

    // After the account was deleted: the default store emptied, then forgetToken().
    void forgetDeletedAccount();

    // Reloads the translation map after a sign-in or a sign-out; the site controller, which
    // depends on this one, puts itself in place.
    static std::function<QCoro::Task<Result<>>()> &languageReload();

signals:
    // A tab change takes the keyboard focus away from the page left behind.
    void focusClearRequested();

private:
    // Forgets the signed-in student locally: both copies of the token, the cart, the signed-in
    // state and the password field. Sign-out runs it whatever "/logout" answers.
    void forgetToken();

    bool m_signingIn = false;
    bool m_signingUp = false;
    bool m_signingOut = false;
};
