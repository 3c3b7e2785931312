#pragma once

#include "core/controller.h"
#include "core/http/result.h"
#include "core/storage/key_value_store.h"
#include "core/rx.h"
#include "models/settings/country.h"
#include "models/user/user.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DashboardController;

// The profile form of the signed-in student: loads the profile with its country, state and city,
// sends the changes with an optional new picture, and deletes the account. Each edit-profile
// screen registers a fresh instance for itself; the settings page uses one for the deletion.
class EditProfileController : public Controller {
    Q_OBJECT
public:
    static inline const QStringList imageExtensions{
        QStringLiteral("pdf"),  QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("jpg"),
        QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("txt")};

    EditProfileController();

    DashboardController *dashboardController;
    KeyValueStore &box;
    User profileData;
    Rx<bool> isLoading{false};
    Rx<QString> pickedImagePath;
    Rx<QString> profileImageUrl;
    RxList<AllCountry> countries;
    RxList<AllCountry> cities;
    RxList<AllCountry> states;
    Rx<AllCountry> selectedCountry;
    Rx<AllCountry> selectedCity;
    Rx<AllCountry> selectedState;
    // Form texts; the screens keep their inputs in step with them.
    Rx<QString> nameController;
    Rx<QString> emailController;
    Rx<QString> phoneController;
    Rx<QString> addressController;
    Rx<QString> countryController;
    Rx<QString> cityController;
    Rx<QString> stateController;
    Rx<QString> zipController;
    Rx<QString> aboutController;
    Rx<QString> deletePasswordController;

    void onInit() override;

    // Loads the profile, then the countries, states and cities that match its address, and fills
    // the form. Ok: the profile (the previous one when none came); Error: a request or the
    // profile failed on the way, and the form is filled as far as it got.
    QCoro::Task<Result<User>> getProfileData();
    // The countries, or nothing (a refusal shows the backend's message).
    QCoro::Task<std::optional<QList<AllCountry>>> getCountries();
    // The states of a country or the cities of a state. Without an id nothing is asked and the
    // list is empty. NoResult: refused, with the backend's message shown.
    QCoro::Task<Result<QList<AllCountry>>> getStates(std::optional<int> countryId);
    QCoro::Task<Result<QList<AllCountry>>> getCities(std::optional<int> stateId);
    // Sends the form and, once accepted, reloads the profile into the dashboard's profileData.
    // A call while an earlier one is still under way does nothing.
    QCoro::Task<> updateProfile();
    bool isUpdating() const { return m_updating; }
    // Lets the student pick the new profile picture: asks the screen for a file through
    // imageFileRequested, whose answer comes back through imagePicked.
    void getImage();
    // The screen's answer: nothing when the student cancelled.
    void imagePicked(const std::optional<QString> &path);
    // True only when the backend answered 200 without "success" false.
    QCoro::Task<bool> deleteAccount();

    // The text an id is sent as: its decimal digits, or the empty text when there is none.
    static QString idText(const std::optional<int> &id);

signals:
    // The screen asks the student for one file with one of the extensions.
    void imageFileRequested(const QStringList &extensions);

private:
    QCoro::Task<Result<QList<AllCountry>>> fetchPlaces(QString path);

    bool m_updating = false;
};
