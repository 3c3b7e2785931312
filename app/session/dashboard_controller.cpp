/*
 * Runs sign-in, sign-up and sign-out, and keeps loggedIn, the profile and the cart in line with
 * the stored token. A sign-in stores the token, then calls loadUserToken(), whose checkToken()
 * turns loggedIn on and starts the profile load; the cart load follows. Sign-out clears the local
 * state first and tells the server afterwards. One flag per operation keeps it from overlapping
 * with itself, and languageReload() runs after a stored sign-in and after a sign-out request.
 */
#include "session/dashboard_controller.h"

#include "services/endpoint.h"
#include "services/site_api.h"
#include "core/storage/session_token.h"
#include "config/app_config.h"
#include "config/themes.h"
#include "core/notices/bottom_notice.h"
#include "session/cart_controller.h"
#include "core/obtain_controller.h"
#include "core/i18n/translations.h"
#include "core/http/envelope.h"
#include "core/http/http_client.h"
#include "services/remote_services.h"

#include <QScopeGuard>
#include <QtDebug>

using namespace Qt::StringLiterals;

namespace {

// Only longer tokens are ever stored.
constexpr qsizetype shortestToken = 6;

} // namespace

// Returned by reference, so assigning to the result replaces the reload for all callers. Until
// that happens the default does nothing and reports ok, which lets sign-in and sign-out call it
// without testing for an empty function.
std::function<QCoro::Task<Result<>>()> &DashboardController::languageReload()
{
    static std::function<QCoro::Task<Result<>>()> reload = []() -> QCoro::Task<Result<>> { co_return Result<>::ok(); };
    return reload;
}

DashboardController::DashboardController()
    : cartController(obtainController<CartController>())
    , box(KeyValueStore::defaultStore())
{}

void DashboardController::onInit()
{
    checkToken();
}

bool DashboardController::checkToken()
{
    if (api::signedIn()) {
        loggedIn.set(true);
        // Not awaited: true is returned while the profile may still be on its way, and a failed
        // profile load does not undo loggedIn.
        getProfileData();
        return true;
    }
    loggedIn.set(false);
    return false;
}

QCoro::Task<std::optional<User>> DashboardController::getProfileData()
{
    Result<User> profile = co_await RemoteServices::getProfile();
    // No answer keeps what was shown; a refused one shows an empty profile.
    if (!profile.isError())
        profileData = profile ? *profile : User();
    // The move comes last, after profileData has taken its copy.
    co_return std::move(profile).toOptional();
}

QCoro::Task<Result<Json>> DashboardController::fetchUserLogin()
{
    if (m_signingIn)
        co_return Result<Json>::noResult(0);
    // Set before the first co_await, so a second call made during the request is turned away
    // above. The guard then clears the flag and the spinner on each of the early returns below.
    m_signingIn = true;
    isLoading.set(true);
    const auto done = qScopeGuard([this] {
        m_signingIn = false;
        isLoading.set(false);
    });
    // The message of an earlier attempt (a welcome kept by a refused sign-out) must not stand
    // beside this one's outcome.
    loginMessage.set(QString());

    Result<Json> answer = co_await RemoteServices::login(loginEmailController(), loginPasswordController());
    if (!answer)
        co_return answer;

    // Points into answer, so answer must not be moved or changed while data and the iterators
    // taken from it are in use.
    const Json *data = &envelope::data(*answer);
    if (!data->is_object())
        co_return Result<Json>::error(u"the sign-in answer has no \"data\" object"_s, answer.status());
    // Tested before the token is looked at, so an unverified student's token is never stored. A
    // missing or null value means not verified; any other value is not examined.
    const auto isVerify = data->find("is_verify");
    if (isVerify == data->end() || isVerify->is_null()) {
        loginMessage.set(i18n::translated(u"Not verified"_s));
        bottom_notice::show(i18n::translated(u"Verify Your Email Address"_s),
                            i18n::translated(u"Before proceeding, please check your email for a verification link "
                                       "Login in Using that Link."_s),
                            bottom_notice::redAccent, std::chrono::seconds(6));
        co_return Result<Json>::noResult(answer.status());
    }

    const auto token = data->find("access_token");
    if (token == data->end() || !token->is_string())
        co_return Result<Json>::error(u"the sign-in answer's \"access_token\" is not a text"_s,
                                      answer.status());
    const QString issued = QString::fromStdString(token->get<std::string>());
    if (!SessionToken::isUsable(issued)) {
        // Stored, it would look signed in while every request is refused before sending.
        bottom_notice::show(i18n::translated(u"Login failed"_s), {}, bottom_notice::redAccent);
        co_return Result<Json>::error(u"the sign-in answer's \"access_token\" is not a usable token"_s,
                                      answer.status());
    }
    accessToken = issued;
    loginMessage.set(envelope::messageText(*answer, envelope::MessageRule::AnyValue));
    // A token of exactly 6 characters passes and one of 5 does not; saveToken() applies the same
    // bound.
    if (accessToken.size() >= shortestToken) {
        // Saving must come first: loadUserToken() looks for the stored token and, finding none,
        // removes what is there instead of signing in.
        co_await saveToken(accessToken);
        co_await loadUserToken();
        // The password is not kept in memory once it has done its work.
        loginPasswordController.set(QString());
        // The first pair of parentheses fetches the function, the second runs it. A failure is
        // only logged, because the sign-in itself already stands.
        Result<> language = co_await languageReload()();
        if (language.isError())
            qWarning("Sign-in: the translations did not load: %s", qPrintable(language.message()));
    }
    co_return answer;
}

QCoro::Task<> DashboardController::saveToken(QString token)
{
    if (token.size() < shortestToken)
        co_return;
    SessionToken::write(token);
}

QCoro::Task<std::optional<QString>> DashboardController::loadUserToken()
{
    // The preferences copy decides. Without it SessionToken::remove() runs, so a token left in one
    // store alone does not count as a sign-in.
    if (!(co_await loadData())) {
        SessionToken::remove();
        co_return std::nullopt;
    }
    const std::optional<QString> token = SessionToken::read();
    checkToken();
    cartController->isLoading.set(true);
    // Not awaited, so the token is returned without waiting for the items; getCartList() itself
    // clears the cart's isLoading when it ends.
    cartController->getCartList();
    isLoading.set(false);
    co_return token;
}

QCoro::Task<std::optional<QString>> DashboardController::loadData()
{
    co_return SessionToken::readPreferences();
}

void DashboardController::showRegisterScreen()
{
    // A toggle, not a one-way switch: a second call leads back to the sign-in form.
    showRegister.set(!showRegister());
}

QCoro::Task<std::optional<Json>> DashboardController::fetchUserRegister()
{
    if (m_signingUp)
        co_return std::nullopt;
    m_signingUp = true;
    isLoading.set(true);
    const auto done = qScopeGuard([this] {
        m_signingUp = false;
        isLoading.set(false);
    });

    Result<Json> answer = co_await RemoteServices::register_(
        registerNameController(), registerEmailController(), registerPhoneController(),
        registerPasswordController(), registerConfirmPasswordController());
    // No answer and a status other than 200 both give the caller nothing, but only the first is
    // logged.
    if (answer.isError()) {
        qWarning("Sign-up failed: %s", qPrintable(answer.message()));
        co_return std::nullopt;
    }
    if (!answer)
        co_return std::nullopt;

    // Without a true "success" the form keeps its entries and no notice is shown here; the caller
    // still receives the answer and can read the reason from it.
    if (envelope::successIsTrue(*answer)) {
        // Relies on the register form being the one shown, since the call flips between the two
        // forms.
        showRegisterScreen();
        for (Rx<QString> *field :
             {&registerNameController, &registerEmailController, &registerPhoneController,
              &registerPasswordController, &registerConfirmPasswordController})
            field->set(QString());
        bottom_notice::show(envelope::messageText(*answer, envelope::MessageRule::AnyValue), QString(),
                            bottom_notice::green);
    }
    co_return std::move(answer).toOptional();
}

void DashboardController::forgetDeletedAccount()
{
    // The account is gone: nothing of it stays in the default store, and neither copy of its
    // token may sign anybody in again.
    const QStringList keys = box.keys();
    // Walks the list of keys taken before the first removal, so the removals cannot disturb the
    // loop.
    for (const QString &key : keys)
        box.remove(key);
    forgetToken();
}

void DashboardController::forgetToken()
{
    SessionToken::remove();
    cartController->cartList.set({});
    loggedIn.set(false);
    loginPasswordController.set(QString());
}

QCoro::Task<> DashboardController::removeToken()
{
    if (m_signingOut)
        co_return;
    m_signingOut = true;
    const auto done = qScopeGuard([this] { m_signingOut = false; });

    const std::optional<QString> token = SessionToken::read();
    if (!token || token->isEmpty()) {
        forgetToken(); // nothing the server could revoke; a stray second copy still goes
        co_return;
    }
    // The local copies go before "/logout" is sent, with the token kept in hand for it: a refused
    // (expired token), hanging or never-finished sign-out must not leave the student signed in
    // on this machine at the next start.
    forgetToken();
    const HttpReply reply = co_await site_api::logout(token);

    // Placed before the reply is examined, so the translations are reloaded even when "/logout"
    // got no answer or was refused.
    Result<> language = co_await languageReload()();
    if (language.isError())
        qWarning("Sign-out: the translations did not load: %s", qPrintable(language.message()));

    // The student is already signed out locally at this point; what follows only chooses the
    // messages.
    if (!reply.answered())
        co_return;
    const Decoded<Json> answer = reply.document();
    // Tested before the status, so a body that is not JSON is only logged, whatever status came
    // with it.
    if (!answer) {
        qWarning("Sign-out: the answer is not JSON");
        co_return;
    }
    if (reply.status != 200) {
        bottom_notice::show(i18n::translated(u"Error in Sign out"_s),
                            envelope::messageText(*answer, envelope::MessageRule::AnyValue),
                            bottom_notice::red);
        co_return;
    }
    loginMessage.set(i18n::translated(u"Logged out"_s));
    bottom_notice::show(i18n::translated(u"Done"_s),
                        envelope::messageText(*answer, envelope::MessageRule::AnyValue),
                        Themes::current().primaryColor);
}

void DashboardController::changeTabIndex(int index)
{
    emit focusClearRequested();
    // loggedIn is used here as the last check left it; the checkToken() at the end refreshes it
    // only after both tab actions have been decided.
    if (index == AccountTab && loggedIn()) {
        getProfileData();
        scaffoldKey.openEndDrawer();
    }
    if (index == CartTab && loggedIn()) {
        cartController->cartList.set({});
        cartController->getCartList();
    }
    // Runs for every tab, including those without an action of their own, so a change in the
    // stored token shows at the next tab change.
    checkToken();
}
