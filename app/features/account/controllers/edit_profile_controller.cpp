/*
 * Loads the profile into the form, sends the form back and deletes the account. Opening starts
 * getProfileData(), which requests the profile, countries, states and cities in turn, because the
 * states need the selected country's id and the cities the selected state's. updateProfile() posts
 * the form, runs the same load again and hands the reloaded profile to the dashboard. The
 * controller can disappear during a wait, so the load checks a QPointer before it touches members
 * again.
 */
#include "features/account/controllers/edit_profile_controller.h"

#include "core/async/while_alive.h"
#include "services/account_api.h"
#include "services/endpoint.h"
#include "config/app_config.h"
#include "session/dashboard_controller.h"
#include "core/obtain_controller.h"
#include "session/site_controller.h"
#include "core/http/envelope.h"
#include "core/http/http_client.h"
#include "services/remote_services.h"
#include "core/notices/custom_snack_bar.h"

#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QUrl>
#include <QtDebug>

using namespace Qt::StringLiterals;

namespace {

// The last entry whose id reads as the profile's value; nothing when none does.
std::optional<AllCountry> matching(const QList<AllCountry> &entries, const Json &profileValue)
{
    // Ids are compared as texts: an entry with id 12 matches when the profile's value reads as
    // "12", and an entry without an id is passed over.
    const QString wanted = json::textOf(profileValue);
    std::optional<AllCountry> match;
    for (const AllCountry &entry : entries) {
        if (entry.id && QString::number(*entry.id) == wanted)
            match = entry;
    }
    return match;
}

// Without a list or a match the selection stays as it was. The name field is then set from the
// selection in either case, so the two agree; a selection without a name gives an empty text.
void selectMatching(Rx<AllCountry> &selection, Rx<QString> &nameField,
                    const std::optional<QList<AllCountry>> &entries, const Json &profileValue)
{
    if (entries) {
        if (std::optional<AllCountry> match = matching(*entries, profileValue))
            selection.set(*match);
    }
    nameField.set(selection().name.value_or(QString()));
}

// Null and the number 0 both count as no place, while the text "0" does not.
bool absentOrZero(const Json &value)
{
    return value.is_null() || (value.is_number() && value == 0);
}

// Address and zip are kept as texts; anything else in them is a broken profile.
Result<QString> profileText(const Json &value, const char *key)
{
    if (value.is_null())
        return Result<QString>::ok(QString());
    if (!value.is_string())
        return Result<QString>::error(u"the profile's \"%1\" is not a text"_s.arg(QLatin1StringView(key)));
    return Result<QString>::ok(QString::fromStdString(value.get<std::string>()));
}

// The load's failure, told on the console: nobody waits for the load that opening starts.
template <class T> Result<User> loadFailed(const Result<T> &failure)
{
    qWarning("Profile form: %s", qPrintable(failure.message()));
    return Result<User>::failureOf(failure);
}

} // namespace

EditProfileController::EditProfileController()
    : dashboardController(obtainController<DashboardController>())
    , box(KeyValueStore::defaultStore())
{}

void EditProfileController::onInit()
{
    // The task is not awaited: a QCoro task starts when called, so onInit() returns at the load's
    // first wait and the load goes on by itself.
    getProfileData();
}

QString EditProfileController::idText(const std::optional<int> &id)
{
    // An empty text rather than the word null: the backend reads a missing id either way, and
    // no record can end up pointing at a place called "null".
    return id ? QString::number(*id) : QString();
}

QCoro::Task<Result<User>> EditProfileController::getProfileData()
{
    // The screen that owns this controller may close while the answers are on their way.
    QPointer<EditProfileController> self(this);
    isLoading.set(true);
    const auto done = qScopeGuard([self] {
        if (self)
            self->isLoading.set(false);
    });

    Result<User> profile = co_await RemoteServices::getProfile();
    // This branch uses no member, so it can come before the check that the controller still
    // exists.
    if (profile.isError())
        co_return loadFailed(profile);
    if (!self)
        co_return profile;
    // Neither an error nor a value: the form is left alone and the profile held so far is the
    // answer.
    if (!profile)
        co_return Result<User>::ok(profileData);
    profileData = *profile;
    // Another load may replace profileData meanwhile; this one fills the form from its own answer.
    const User user = std::move(profile).value();

    // A missing country list does not end the load. The current selection then stays, and its id
    // is used for the states.
    const std::optional<QList<AllCountry>> countryList = co_await getCountries();
    if (!self)
        co_return Result<User>::error(u"closed"_s);
    selectMatching(selectedCountry, countryController, countryList, user.country);

    // Cities are looked up by state, so a profile without a state skips both requests.
    if (!absentOrZero(user.state)) {
        const Result<QList<AllCountry>> stateList = co_await getStates(selectedCountry().id);
        if (!self)
            co_return Result<User>::error(u"closed"_s);
        if (stateList.isError())
            co_return loadFailed(stateList);
        selectMatching(selectedState, stateController, stateList.toOptional(), user.state);

        // The state has to be selected before this call, which takes its id for the request.
        const Result<QList<AllCountry>> cityList = co_await getCities(selectedState().id);
        if (!self)
            co_return Result<User>::error(u"closed"_s);
        if (cityList.isError())
            co_return loadFailed(cityList);
        selectMatching(selectedCity, cityController, cityList.toOptional(), user.city);
    }

    // Both texts are checked before the fields below are set, so a zip that is a number leaves the
    // name, email and the other texts untouched, although the place selections above have already
    // changed.
    const Result<QString> address = profileText(user.address, "address");
    const Result<QString> zip = profileText(user.zip, "zip");
    for (const Result<QString> *text : {&address, &zip}) {
        if (!*text)
            co_return loadFailed(*text);
    }
    nameController.set(user.name.value_or(QString()));
    emailController.set(user.email.value_or(QString()));
    phoneController.set(user.phone.value_or(QString()));
    addressController.set(*address);
    aboutController.set(user.about.value_or(QString()));
    zipController.set(*zip);
    profileImageUrl.set(user.image.value_or(QString()));
    // This gives the member and not the local copy: if another load has replaced the profile
    // meanwhile, the caller gets that one.
    co_return Result<User>::ok(profileData);
}

// Turns one answer into a list: an error for no answer, unreadable JSON or undecodable data, no
// result for a status other than 200, otherwise the places. It uses no member after the wait, so
// its callers check whether the controller still exists. The path is the coroutine's own copy and
// stays valid across the wait.
QCoro::Task<Result<QList<AllCountry>>> EditProfileController::fetchPlaces(QString path)
{
    const HttpReply reply = co_await account_api::places(path);
    if (!reply.answered())
        co_return Result<QList<AllCountry>>::error(reply.error);
    // Read before the status: a refusal's message is shown.
    const Decoded<Json> body = reply.document();
    if (!body)
        co_return Result<QList<AllCountry>>::error(body.error().toString(), reply.status);
    if (reply.status != 200) {
        CustomSnackBar().snackBarError(envelope::noticeMessage(*body));
        co_return Result<QList<AllCountry>>::noResult(reply.status);
    }
    Decoded<QList<AllCountry>> places =
        json::decodeList(envelope::data(*body), u"data"_s, &AllCountry::fromJson);
    if (!places)
        co_return Result<QList<AllCountry>>::error(places.error().toString(), reply.status);
    co_return Result<QList<AllCountry>>::ok(std::move(places).value());
}

QCoro::Task<std::optional<QList<AllCountry>>> EditProfileController::getCountries()
{
    QPointer<EditProfileController> self(this);
    Result<QList<AllCountry>> list = co_await fetchPlaces(u"/countries"_s);
    // A refusal is not an error here, so it is not logged; fetchPlaces() has already shown its
    // message.
    if (list.isError())
        qWarning("Countries: %s", qPrintable(list.message()));
    if (!self || !list)
        co_return std::nullopt;
    countries.set(*list);
    co_return std::move(list).toOptional();
}

QCoro::Task<Result<QList<AllCountry>>> EditProfileController::getStates(std::optional<int> countryId)
{
    // Without a country the list is emptied, so the states of an earlier one are not left on
    // offer.
    if (!countryId) {
        states.set({});
        co_return Result<QList<AllCountry>>::ok({});
    }
    QPointer<EditProfileController> self(this);
    // Country 12 is asked for as "/states/12". The published list changes only when places
    // arrived, while the caller gets the result whatever it is.
    Result<QList<AllCountry>> list = co_await fetchPlaces(u"/states/"_s + idText(countryId));
    if (self && list)
        states.set(*list);
    co_return list;
}

QCoro::Task<Result<QList<AllCountry>>> EditProfileController::getCities(std::optional<int> stateId)
{
    // The same rule as for states: no id means no request and an empty list.
    if (!stateId) {
        cities.set({});
        co_return Result<QList<AllCountry>>::ok({});
    }
    QPointer<EditProfileController> self(this);
    Result<QList<AllCountry>> list = co_await fetchPlaces(u"/cities/"_s + idText(stateId));
    if (self && list)
        cities.set(*list);
    co_return list;
}

QCoro::Task<> EditProfileController::updateProfile()
{
    if (m_updating)
        co_return;
    // Trimming serves this test alone: a name of blanks is refused, while one with blanks around
    // it is sent as typed.
    if (nameController().trimmed().isEmpty() || emailController().trimmed().isEmpty()) {
        CustomSnackBar().snackBarError(u"Name and Email must be filled"_s);
        co_return;
    }
    QPointer<EditProfileController> self(this);
    // Set before the first wait, so a second call meanwhile returns at the top; the guard clears
    // it on each way out. It covers the reload too, whereas isLoading covers only the load.
    m_updating = true;
    const auto done = qScopeGuard([self] {
        if (self)
            self->m_updating = false;
    });

    MultipartForm form;
    form.fields = {
        {u"name"_s, nameController()},
        {u"email"_s, emailController()},
        {u"phone"_s, phoneController()},
        {u"address"_s, addressController()},
        {u"city"_s, idText(selectedCity().id)},
        {u"country"_s, idText(selectedCountry().id)},
        {u"state"_s, idText(selectedState().id)},
        {u"zip"_s, zipController()},
        {u"about"_s, aboutController()},
    };
    // The image part is added only when a file was picked, so an update without one sends just the
    // texts.
    if (!pickedImagePath().isEmpty())
        form.files.append({u"image"_s, pickedImagePath(), u"application/octet-stream"_s});

    const HttpReply reply =
        co_await async::whileAlive(this, account_api::updateProfile(form));
    if (!reply.answered()) {
        qWarning("error : %s", qPrintable(reply.error));
        co_return;
    }
    const Decoded<Json> body = reply.document();
    if (!body) {
        qWarning("Profile update: the answer is not JSON: %s", qPrintable(body.error().toString()));
        co_return;
    }
    if (reply.status != 200) {
        CustomSnackBar().snackBarError(envelope::noticeMessage(*body));
        co_return;
    }
    const Result<User> reloaded = co_await async::whileAlive(this, getProfileData());
    if (!reloaded) {
        qWarning("Profile update: the profile did not reload: %s", qPrintable(reloaded.message()));
        co_return;
    }
    // Reached only after a reload that ended well, so a load that failed halfway leaves the
    // dashboard with its earlier profile.
    dashboardController->profileData = *reloaded;
    CustomSnackBar().snackBarSuccess(envelope::noticeMessage(*body));
}

void EditProfileController::getImage()
{
    emit imageFileRequested(imageExtensions);
}

void EditProfileController::imagePicked(const std::optional<QString> &path)
{
    // Cancelling keeps a picture picked earlier, and the next update still sends it.
    if (!path) {
        CustomSnackBar().snackBarError(app_config::stctrl()->translated(u"No Image selected"_s));
        return;
    }
    pickedImagePath.set(*path);
}

QCoro::Task<bool> EditProfileController::deleteAccount()
{
    MultipartForm form;
    form.fields = {{u"old_password"_s, deletePasswordController()}};
    // Nothing of this controller is touched after the answer: the settings page may hold it
    // after the edit-profile screen has let it go.
    const HttpReply reply = co_await account_api::deleteAccount(form);
    // No answer and an unreadable one are only logged, while a refusal shows the backend's
    // message; all three give false.
    if (!reply.answered()) {
        qWarning("error : %s", qPrintable(reply.error));
        co_return false;
    }
    const Decoded<Json> body = reply.document();
    if (!body) {
        qWarning("error : the answer is not JSON: %s", qPrintable(body.error().toString()));
        co_return false;
    }
    // A refusal with any other status must not pass for a deletion, whatever its body says.
    if (!envelope::succeeded(reply.status, *body)) {
        CustomSnackBar().snackBarError(envelope::noticeMessage(*body));
        co_return false;
    }
    CustomSnackBar().snackBarSuccess(envelope::noticeMessage(*body));
    // Only the outcome is reported: leaving the page or ending the session is not done here.
    co_return true;
}
