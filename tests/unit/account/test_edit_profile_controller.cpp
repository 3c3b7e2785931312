// The profile form's controller against the fake backend: the profile with its country, state
// and city, the update with its picture, the file picker and the account deletion.

#include "account_fixture.h"

#include "features/account/controllers/edit_profile_controller.h"

#include <QFile>

using namespace Qt::StringLiterals;
using Failure = fake::RouteOverride::Failure;

namespace {

// A "/user" answer for the seeded student with the given address ids (JSON texts).
QByteArray profileWithPlace(const char *country, const char *state, const char *city)
{
    // The ids are pasted in as raw JSON, so a caller picks the type as well as the value:
    // R"("1")", "0" and "null" give "country":"1","state":0,"city":null. The _ba suffix makes the
    // joined literal a QByteArray, so the + operators append text instead of working on char
    // pointers.
    return R"({"success":true,"data":{"id":2,"name":"Sara Haddad","email":"student@marvessa.test",)"
           R"("phone":"0550123456","address":"12 Rue Didouche Mourad","zip":"16311","about":"Learning",)"
           R"("image":"","country":)"_ba +
           country + R"(,"state":)" + state + R"(,"city":)" + city + R"(},"message":"Getting user info"})";
}

QStringList fieldNames(const fake::RecordedRequest &request)
{
    // Keeps the order of the request and any repeated name, so a comparison with a list checks
    // both.
    QStringList names;
    for (const fake::FormField &field : request.fields)
        names << field.name;
    return names;
}

QByteArray fieldValue(const fake::RecordedRequest &request, const QString &name)
{
    for (const fake::FormField &field : request.fields) {
        if (field.name == name)
            return field.value;
    }
    // A marker instead of an empty value keeps a field that was not sent apart from one sent
    // empty. The address ids depend on that difference.
    return "<missing>";
}

} // namespace

// Drives the controller without its screen: a test signs in, lets loadedController() finish the
// first load, changes the form's values and then calls the operation, reading the outcome from the
// controller, the notices and the request log.
class TestEditProfileController : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fixture.start(); }
    void init() { m_fixture.reset(); }

    void loadFollowsTheProfilesPlace_data();
    void loadFollowsTheProfilesPlace();
    void loadFillsTheForm();
    void aRefusedListShowsTheMessageAndKeepsTheSelection();
    void aBrokenProfileStopsTheLoad();
    void updateSendsTheForm_data();
    void updateSendsTheForm();
    void blankNameOrEmailSendsNothing_data();
    void blankNameOrEmailSendsNothing();
    void aRefusedUpdateShowsTheMessage();
    void aSecondTapWhileUpdatingIsIgnored();
    void pickingAFile();
    void deleteAccount_data();
    void deleteAccount();

private:
    // A controller registered as the edit-profile screen does, its first load finished.
    EditProfileController *loadedController()
    {
        // Ownership goes to the Locator; the returned pointer only borrows the controller and must
        // not be deleted or kept past the next reset().
        auto *controller = Locator::instance().put(std::make_unique<EditProfileController>());
        m_fixture.settle();
        // QVERIFY returns without a value when it fails, so it cannot be used in a function that
        // returns a pointer. The warning is there to explain the failures that would follow.
        if (controller->isLoading())
            qWarning("the profile is still loading");
        return controller;
    }

    // The plain controller fixture is enough because no page is opened here. The helpers used from
    // AccountFixture are static and need no window.
    ControllerFixture m_fixture;
};

void TestEditProfileController::loadFollowsTheProfilesPlace_data()
{
    QTest::addColumn<QByteArray>("profile"); // empty: the seeded student
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("names"); // country, state, city

    // The order follows from the data: the states are asked for by the country's id and the cities
    // by the state's id, so neither request can be formed before the earlier choice is known.
    const QStringList chain{u"/api/user"_s, u"/api/countries"_s, u"/api/states/1"_s, u"/api/cities/1"_s};
    const QStringList countriesOnly{u"/api/user"_s, u"/api/countries"_s};
    // The seeded profile holds its ids as text while the lists hold numbers. The last path ends in
    // the state's id 1, not the city's; the city, which has id 2, is then picked from that list.
    QTest::newRow("text ids match numeric entries")
        << QByteArray() << chain << QStringList{u"Algeria"_s, u"Algiers"_s, u"Bab Ezzouar"_s};
    // Country 2 leads to /states/2 and state 4 to /cities/4. The city's id 8 appears in no path;
    // it only selects the entry in the answer.
    QTest::newRow("numeric ids") << profileWithPlace("2", "4", "8")
                                 << QStringList{u"/api/user"_s, u"/api/countries"_s, u"/api/states/2"_s,
                                                u"/api/cities/4"_s}
                                 << QStringList{u"France"_s, u"Ile-de-France"_s, u"Versailles"_s};
    // The country is known, yet its states are not asked for: without a state in the profile the
    // chain ends after the countries.
    QTest::newRow("no state: countries only")
        << profileWithPlace(R"("1")", "null", "null") << countriesOnly << QStringList{u"Algeria"_s, {}, {}};
    // A state id of 0 is treated like a missing one.
    QTest::newRow("state 0: countries only")
        << profileWithPlace(R"("1")", "0", "null") << countriesOnly << QStringList{u"Algeria"_s, {}, {}};
    // Nothing is asked for a country that matched nothing, rather than "/states/null".
    QTest::newRow("unknown country") << profileWithPlace(R"("99")", R"("1")", R"("1")") << countriesOnly
                                     << QStringList{{}, {}, {}};
}

void TestEditProfileController::loadFollowsTheProfilesPlace()
{
    QFETCH(QByteArray, profile);
    QFETCH(QStringList, paths);
    QFETCH(QStringList, names);

    m_fixture.signIn();
    // The answer has to be replaced before the controller is made, because its first load starts
    // without a further call.
    if (!profile.isEmpty())
        m_fixture.backend().overrideRoute({.method = "GET", .path = u"/api/user"_s, .body = profile});
    EditProfileController *controller = loadedController();

    // The whole log is compared, so an extra, missing or reordered request fails the row.
    QCOMPARE(m_fixture.requestedPaths(), paths);
    QCOMPARE((QStringList{controller->countryController(), controller->stateController(),
                          controller->cityController()}),
             names);
    QVERIFY(!controller->isLoading());
}

void TestEditProfileController::loadFillsTheForm()
{
    m_fixture.signIn();
    EditProfileController *controller = loadedController();

    // These values come from the fake's seeded student, not from an overridden answer, so they
    // change together with that data.
    QCOMPARE(controller->nameController(), u"Sara Haddad"_s);
    QCOMPARE(controller->emailController(), QString::fromLatin1(fake::studentEmail));
    QCOMPARE(controller->phoneController(), u"0550123456"_s);
    QCOMPARE(controller->addressController(), u"12 Rue Didouche Mourad"_s);
    QCOMPARE(controller->zipController(), u"16311"_s);
    QCOMPARE(controller->aboutController(), u"Learning web development and data analysis."_s);
    QCOMPARE(controller->profileImageUrl(), m_fixture.backend().rootUrl() + u"/uploads/users/2.png"_s);
    // The selectable lists are filled as well as the chosen names, and the selected city is
    // matched by its id.
    QCOMPARE(controller->countries.size(), 3);
    QCOMPARE(controller->cities.size(), 2);
    QCOMPARE(controller->selectedCity().id, std::optional<int>(2));
}

void TestEditProfileController::aRefusedListShowsTheMessageAndKeepsTheSelection()
{
    m_fixture.signIn();
    // The first load succeeds and selects Algeria. Only afterwards does the country list start
    // failing, so there is a selection that the second load could lose.
    EditProfileController *controller = loadedController();
    m_fixture.backend().overrideRoute({.method = "GET",
                                       .path = u"/api/countries"_s,
                                       .status = 500,
                                       .body = R"({"success":false,"message":"COUNTRIES DOWN"})"_ba});

    const Result<User> reloaded = AccountFixture::awaited(controller->getProfileData());
    // The result still counts as a success although the list was refused, because the profile
    // itself arrived.
    QVERIFY(reloaded);
    QCOMPARE(m_fixture.noticeTitle(), u"Error"_s);
    // The backend's capitals are not shown as sent: "COUNTRIES DOWN" appears as "Countries down".
    QCOMPARE(m_fixture.noticeMessage(), u"Countries down"_s);
    QCOMPARE(controller->selectedCountry().id, std::optional<int>(1));
    QCOMPARE(controller->countryController(), u"Algeria"_s);
}

void TestEditProfileController::aBrokenProfileStopsTheLoad()
{
    m_fixture.signIn();
    // The address is a number where text is expected, which stops the load part of the way
    // through.
    m_fixture.backend().overrideRoute({.method = "GET",
                                       .path = u"/api/user"_s,
                                       .body = R"({"data":{"name":"Sara","country":"1","address":5}})"_ba});
    EditProfileController *controller = loadedController();

    QVERIFY(!controller->isLoading());
    QCOMPARE(controller->countryController(), u"Algeria"_s); // as far as it got
    // The profile does carry the name "Sara", but the place is filled in before the name, so the
    // load stops with the country set and the name still empty.
    QVERIFY(controller->nameController().isEmpty());
    QVERIFY(!m_fixture.noticeShowing());
}

void TestEditProfileController::updateSendsTheForm_data()
{
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<bool>("withPicture");
    // The columns follow the order city, country, state, as in the comparison further down. The
    // seeded row therefore reads 2, 1, 1.
    QTest::addColumn<QStringList>("ids"); // city, country, state as sent

    QTest::newRow("seeded place, new picture") << QByteArray() << true << QStringList{u"2"_s, u"1"_s, u"1"_s};
    // A missing id goes out empty, never as the word null.
    QTest::newRow("no state, no picture")
        << profileWithPlace(R"("1")", "null", "null") << false << QStringList{QString(), u"1"_s, QString()};
    QTest::newRow("no place at all") << profileWithPlace("null", "null", "null") << false
                                     << QStringList{QString(), QString(), QString()};
}

void TestEditProfileController::updateSendsTheForm()
{
    QFETCH(QByteArray, profile);
    QFETCH(bool, withPicture);
    QFETCH(QStringList, ids);

    DashboardController *dashboard = m_fixture.signIn();
    if (!profile.isEmpty())
        m_fixture.backend().overrideRoute({.method = "GET", .path = u"/api/user"_s, .body = profile});
    EditProfileController *controller = loadedController();

    // The directory and the picture in it are deleted when this object goes out of scope, so it
    // has to outlive the upload.
    QTemporaryDir dir;
    // The length is the 8 bytes of the PNG signature plus 20 of text, 28 in all, without the
    // closing zero. The signature holds a byte above 127 and both kinds of line ending, so a text
    // conversion on the way would show in the comparison.
    const QByteArray pictureBytes("\x89PNG\r\n\x1a\nnot really a picture", 28);
    if (withPicture) {
        QFile picture(dir.filePath(u"me.png"_s));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        picture.write(pictureBytes);
        picture.close();
        // Stands in for the file picker: the update reads the picture from this path.
        controller->pickedImagePath.set(picture.fileName());
    }
    controller->nameController.set(u"  Sara H  "_s); // sent as typed
    m_fixture.backend().clearRequests();
    // The overridden profile has done its work once the ids are in the form. Left in place, it
    // would answer the reload after the update with "Sara Haddad", and the checks for the new name
    // would fail.
    m_fixture.backend().clearOverrides();

    // Runs the event loop until the update has finished, the reload after it included, so the
    // checks below need no further wait.
    QCoro::waitFor(controller->updateProfile());

    const QList<fake::RecordedRequest> updates = m_fixture.requestsTo(u"/api/update-profile"_s);
    QCOMPARE(updates.size(), 1);
    const fake::RecordedRequest &update = updates.first();
    // Only the start is compared, because the boundary that follows is not fixed. The token in the
    // next header is left out in the same way.
    QVERIFY(update.header("Content-Type").startsWith("multipart/form-data; boundary="));
    QCOMPARE(update.header("Authorization").left(7), "Bearer "_ba);
    QCOMPARE(update.header("ApiKey"), m_fixture.backend().apiKey());
    QStringList expectedNames{u"name"_s,    u"email"_s, u"phone"_s, u"address"_s, u"city"_s,
                              u"country"_s, u"state"_s, u"zip"_s,   u"about"_s};
    // The picture comes after the text fields, which is why it is read with last() below. Without
    // a picked file the field is absent rather than empty.
    if (withPicture)
        expectedNames << u"image"_s;
    QCOMPARE(fieldNames(update), expectedNames);
    QCOMPARE(fieldValue(update, u"name"_s), "  Sara H  "_ba);
    QCOMPARE(fieldValue(update, u"email"_s), QByteArray(fake::studentEmail));
    QCOMPARE(fieldValue(update, u"address"_s), "12 Rue Didouche Mourad"_ba); // sent back as it came
    // Read through fieldValue(), so an id that was left out would show as "<missing>" and not
    // match the empty text that the rows expect.
    QCOMPARE((QStringList{QString::fromUtf8(fieldValue(update, u"city"_s)),
                          QString::fromUtf8(fieldValue(update, u"country"_s)),
                          QString::fromUtf8(fieldValue(update, u"state"_s))}),
             ids);
    if (withPicture) {
        const fake::FormField &image = update.fields.last();
        QCOMPARE(image.fileName, u"me.png"_s);
        QCOMPARE(image.value, pictureBytes);
        // The type stays generic although the file name ends in .png.
        QCOMPARE(image.contentType, u"application/octet-stream"_s);
    }

    // The accepted update reloads the profile that the rest of the application shows.
    const QStringList paths = m_fixture.requestedPaths();
    // Only the first three paths are common to the rows. After them the seeded place goes on to
    // ask for states and cities, while a profile without a place stops at the countries.
    QCOMPARE(paths.mid(0, 3), (QStringList{u"/api/update-profile"_s, u"/api/user"_s, u"/api/countries"_s}));
    QCOMPARE(dashboard->profileData.name, std::optional<QString>(u"  Sara H  "_s));
    QCOMPARE(controller->nameController(), u"  Sara H  "_s);
    QCOMPARE(m_fixture.noticeTitle(), u"Success"_s);
    QCOMPARE(m_fixture.noticeMessage(), u"Profile updated successfully"_s);
    QVERIFY(!controller->isUpdating());
}

void TestEditProfileController::blankNameOrEmailSendsNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("email");
    // The other field is valid in these rows, so a single blank one is enough to stop the update.
    QTest::newRow("empty name") << QString() << u"a@b.test"_s;
    // Spaces and tabs alone count as blank, but the trimming serves the check only: a name such as
    // "  Sara H  " is sent with its spaces.
    QTest::newRow("blank name") << u" \t "_s << u"a@b.test"_s;
    QTest::newRow("blank email") << u"Sara"_s << u"   "_s;
}

void TestEditProfileController::blankNameOrEmailSendsNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, email);

    m_fixture.signIn();
    EditProfileController *controller = loadedController();
    controller->nameController.set(name);
    controller->emailController.set(email);
    m_fixture.backend().clearRequests();

    QCoro::waitFor(controller->updateProfile());
    // Lets a request that was wrongly started arrive before the log is checked.
    m_fixture.settle();

    // The log as a whole must be empty, so a reload of the profile would fail this too.
    QVERIFY(m_fixture.backend().requests().isEmpty());
    QCOMPARE(m_fixture.noticeTitle(), u"Error"_s);
    QCOMPARE(m_fixture.noticeMessage(), AccountFixture::noticeText(u"Name and Email must be filled"_s));
}

void TestEditProfileController::aRefusedUpdateShowsTheMessage()
{
    DashboardController *dashboard = m_fixture.signIn();
    EditProfileController *controller = loadedController();
    // Copied before the update, since the dashboard's own value is what a wrong reload would
    // change.
    const std::optional<QString> shownName = dashboard->profileData.name;
    // The fake refuses an e-mail address that another account has.
    controller->emailController.set(u"karim.benali@marvessa.test"_s);
    controller->nameController.set(u"Someone Else"_s);
    m_fixture.backend().clearRequests();

    QCoro::waitFor(controller->updateProfile());

    QCOMPARE(m_fixture.requestedPaths(), QStringList{u"/api/update-profile"_s}); // no reload
    QCOMPARE(m_fixture.noticeTitle(), u"Error"_s);
    QCOMPARE(m_fixture.noticeMessage(), u"The email has already been taken."_s);
    // The form keeps what the user entered, while the dashboard goes on showing the stored name.
    QCOMPARE(controller->nameController(), u"Someone Else"_s);
    QCOMPARE(dashboard->profileData.name, shownName);
}

void TestEditProfileController::aSecondTapWhileUpdatingIsIgnored()
{
    m_fixture.signIn();
    EditProfileController *controller = loadedController();
    m_fixture.backend().overrideRoute(
        {.method = "POST", .path = u"/api/update-profile"_s, .delay = std::chrono::milliseconds(400)});
    m_fixture.backend().clearRequests();

    // The returned task is dropped on purpose: a QCoro coroutine runs at once up to its first wait
    // and carries on without its task. That is why isUpdating() can be checked on the next line,
    // with the second call falling inside the first update.
    controller->updateProfile();
    QVERIFY(controller->isUpdating());
    controller->updateProfile();
    QVERIFY(AccountFixture::waitUntil([controller] { return !controller->isUpdating(); }));
    m_fixture.settle();

    // One update and one reload: the second call neither sends the form again nor queues another
    // round.
    QCOMPARE(m_fixture.requestsTo(u"/api/update-profile"_s).size(), 1);
    QCOMPARE(m_fixture.requestsTo(u"/api/user"_s).size(), 1);
}

void TestEditProfileController::pickingAFile()
{
    m_fixture.startControllers();
    EditProfileController controller;
    QStringList offered;
    // The handler below captures this by reference, so changing it later changes what the next
    // pick answers.
    std::optional<QString> answer = u"/tmp/first.jpg"_s;
    QObject::connect(&controller, &EditProfileController::imageFileRequested, &controller,
                     [&](const QStringList &extensions) {
                         offered = extensions;
                         // The answer is given while the signal is still being emitted, so the
                         // picked path is already set when getImage() returns and no waiting is
                         // needed.
                         controller.imagePicked(answer);
                     });

    controller.getImage();
    QCOMPARE(controller.pickedImagePath(), u"/tmp/first.jpg"_s);
    // The picker offers document types as well as images.
    QCOMPARE(offered, (QStringList{u"pdf"_s, u"doc"_s, u"docx"_s, u"jpg"_s, u"jpeg"_s, u"png"_s, u"txt"_s}));
    QVERIFY(!m_fixture.noticeShowing());

    answer.reset(); // cancelled: the earlier pick stays
    // An empty answer reports that nothing was selected but does not clear the path, so a
    // cancelled second pick cannot lose the first.
    controller.getImage();
    QCOMPARE(controller.pickedImagePath(), u"/tmp/first.jpg"_s);
    QCOMPARE(m_fixture.noticeTitle(), u"Error"_s);
    QCOMPARE(m_fixture.noticeMessage(),
             AccountFixture::noticeText(app_config::stctrl()->translated(u"No Image selected"_s)));
}

void TestEditProfileController::deleteAccount_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<std::optional<fake::RouteOverride>>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("noticeTitle"); // empty: no notice
    QTest::addColumn<QString>("noticeMessage");

    const QString right = QString::fromLatin1(fake::studentPassword);
    const auto answer = [](int status, QByteArray body) {
        return std::optional<fake::RouteOverride>(fake::RouteOverride{
            .method = "POST", .path = u"/api/account-delete"_s, .status = status, .body = body});
    };
    // Without an override the fake checks the password itself, in this row and the next.
    QTest::newRow("deleted") << right << std::optional<fake::RouteOverride>() << true << u"Success"_s
                             << u"Account deleted successfully"_s;
    QTest::newRow("wrong password") << u"wrong-one"_s << std::optional<fake::RouteOverride>() << false
                                    << u"Error"_s << u"The password is incorrect."_s;
    // A status of 200 is not enough when the body says success is false. In the next row the word
    // is missing altogether, and that does count as deleted.
    QTest::newRow("200 with success false")
        << right << answer(200, R"({"success":false,"message":"Not now"})") << false << u"Error"_s
        << u"Not now"_s;
    QTest::newRow("200 without success")
        << right << answer(200, R"({"message":"Gone"})") << true << u"Success"_s << u"Gone"_s;
    // A server error is no deletion, whatever its body claims.
    QTest::newRow("500 claiming success") << right << answer(500, R"({"success":true,"message":"Broken"})")
                                          << false << u"Error"_s << u"Broken"_s;
    // With no readable answer the deletion fails silently: the result is false and no notice
    // appears. The dropped connection ends the same way.
    QTest::newRow("not JSON") << right << answer(200, "<html>") << false << QString() << QString();
    QTest::newRow("no connection") << right
                                   << std::optional<fake::RouteOverride>(
                                          fake::RouteOverride{.path = u"/api/account-delete"_s,
                                                              .failure = Failure::DroppedConnection})
                                   << false << QString() << QString();
}

void TestEditProfileController::deleteAccount()
{
    QFETCH(QString, password);
    QFETCH(std::optional<fake::RouteOverride>, answer);
    QFETCH(bool, deleted);
    QFETCH(QString, noticeTitle);
    QFETCH(QString, noticeMessage);

    m_fixture.signIn();
    EditProfileController *controller = loadedController();
    if (answer)
        m_fixture.backend().overrideRoute(*answer);
    // The password has a value of its own in the controller, apart from the profile's fields.
    controller->deletePasswordController.set(password);
    m_fixture.backend().clearRequests();

    QCOMPARE(QCoro::waitFor(controller->deleteAccount()), deleted);

    const QList<fake::RecordedRequest> requests = m_fixture.requestsTo(u"/api/account-delete"_s);
    // Qt sends a request once more when the connection drops before any answer.
    QVERIFY(!requests.isEmpty());
    // The password is the only field sent, under the name old_password.
    QCOMPARE(fieldNames(requests.first()), QStringList{u"old_password"_s});
    QCOMPARE(fieldValue(requests.first(), u"old_password"_s), password.toUtf8());
    // A row with an empty title expects no notice at all, not one with an empty text.
    QCOMPARE(m_fixture.noticeShowing(), !noticeTitle.isEmpty());
    QCOMPARE(m_fixture.noticeTitle(), noticeTitle);
    QCOMPARE(m_fixture.noticeMessage(), noticeMessage);
}

// Each test slot runs once for each row of its _data slot, with init() before every run, so no row
// sees the requests or notices of the one before.
QTEST_MAIN(TestEditProfileController)
#include "test_edit_profile_controller.moc"
