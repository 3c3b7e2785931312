// The ways through the program that reach every screen, sheet and dialog, in parts that run side
// by side: what a guest sees, what a signed-in student learns with and downloads, her quizzes and
// classes, what she buys and pays with, and her account. Screen names are the pictures' file names.

#include "screens.h"

#include <QTest>

namespace atlas {

namespace {

// Used by every part that signs in; the guest part uses the address too, with a wrong password, to
// reach the refusal.
constexpr char studentEmail[] = "student@marvessa.test";
constexpr char studentPassword[] = "student123";

// Each command runs only if the one before it succeeded, so the failure kept for the report is the
// one that stopped the chain. The form must be gone and the home page shown before the part goes
// on.
bool signIn(Atlas &a)
{
    return a.click("accountTab") && a.wait("loginEmailField") && a.type("loginEmailField", studentEmail) &&
           a.type("loginPasswordField", studentPassword) && a.click("loginButton") &&
           a.waitHidden("loginEmailField") && a.wait("homePage");
}

// For a screen whose content has no name to wait for.
bool pause(int ms)
{
    // Events are still handled during the wait, unlike in a plain sleep. It cannot fail, so a
    // screen that ends with it counts as reached once its click has worked.
    QTest::qWait(ms);
    return true;
}

// A tab of a details page, once its content is in.
bool tab(Atlas &a, const QString &button, const QString &content)
{
    // Waits for the content and not for the button, which was there before the click and would
    // prove nothing.
    return a.click(button) && a.settled(content);
}

// This part never signs in, so all its screens show the program as a guest sees it.
void guest(Atlas &a)
{
    // Taken first and outside any way: a way begins at the shell, by which time the splash is
    // gone. The text marks the screen as moving, so no CPU check judges it.
    a.screen("splash", [&] { return a.wait("splashScreen"); }, {QStringLiteral("the splash hands over by itself")});

    // Within a way each screen goes on from where the last one ended: drawerSettings can be
    // clicked because the drawer was opened just before. The order therefore matters, and a screen
    // cannot be moved by itself. Nothing has to be closed at the end, as the next way starts from
    // the shell.
    a.way("home", [&] {
        a.screen("home", [&] { return a.settled("courseCard"); });
        a.screen("guest-drawer", [&] { return a.click("appBarMenu") && a.settled("customDrawer"); });
        a.screen("guest-settings", [&] { return a.click("drawerSettings") && a.settled("settingsPage"); });
    });
    a.way("lists", [&] {
        // The page is awaited before its cards because the home page has widgets named courseCard
        // too; waiting for a card alone could be met by the page being left.
        a.screen("all-courses", [&] { return a.click("seeAllFeatured") && a.wait("allCourseView") && a.settled("courseCard"); });
        a.screen("filter-drawer", [&] { return a.click("filterButton") && a.settled("filterApply"); });
    });
    a.way("classes", [&] {
        a.screen("all-classes", [&] { return a.click("seeAllClass") && a.settled("allClassView"); });
    });
    a.way("category", [&] {
        a.screen("category", [&] {
            // The tile is picked by its text, as all tiles share one name, and it must have
            // stopped moving before it is clicked.
            return a.settled("categoryTile", "Design") && a.click("categoryTile", "Design") &&
                   a.wait("courseCategoryPage") && a.settled("courseCard");
        });
    });
    a.way("course details", [&] {
        // Course 1: sixty chapters, forty files and long reviews.
        a.screen("course-description", [&] {
            return a.open({{"screen", "course"}, {"id", 1}}) && a.wait("courseDetailsPage") && a.settled("Tab1");
        });
        a.screen("course-curriculum", [&] { return tab(a, "curriculumTab", "expansionHeader"); });
        a.screen("course-chapter", [&] { return a.click("expansionHeader") && a.settled("lessonRow"); });
        a.screen("course-reviews", [&] { return a.click("reviewsTab") && pause(500); });
    });
    // A way of its own, so this course is still tried when a screen of the other course could not
    // be reached.
    a.way("course with a long title", [&] {
        a.screen("course-long-title", [&] {
            return a.open({{"screen", "course"}, {"id", 101}}) && a.wait("courseDetailsPage") && a.settled("Tab1");
        });
    });
    a.way("class details", [&] {
        a.screen("class-details", [&] { return a.click("classCard") && a.settled("classDetailsPage"); });
        a.screen("class-schedule", [&] { return a.click("scheduleTab") && pause(500); });
        a.screen("class-instructor", [&] { return a.click("instructorTab") && pause(500); });
    });
    a.way("sign-in", [&] {
        a.screen("sign-in", [&] { return a.click("accountTab") && a.settled("loginButton"); });
        // Goes on from the form opened by the screen before. The refused sign-in leaves the
        // program a guest, and the register screen is then reached from there.
        a.screen("sign-in-refused", [&] {
            return a.type("loginEmailField", studentEmail) && a.type("loginPasswordField", "wrong password") &&
                   a.click("loginButton") && a.wait("loginMessage");
        });
        a.screen("register", [&] { return a.click("registerLink") && a.settled("registerPage"); });
    });
}

void learning(Atlas &a)
{
    // A step takes no picture, but its failure ends the way. The ways after it are still tried,
    // each from the shell.
    a.way("sign-in", [&] { a.step(signIn(a)); });

    a.way("dashboard", [&] {
        a.screen("dashboard-courses", [&] { return a.click("dashboardTab") && a.settled("myCourseCardFrame"); });
        a.screen("dashboard-classes", [&] { return a.click("myClassesTab") && a.settled("myClassCardFrame"); });
        a.screen("dashboard-quizzes", [&] { return a.click("myQuizzesTab") && a.settled("myQuizCardFrame"); });
        // The screen before left the quizzes tab open, so the courses tab is chosen again before
        // searching.
        a.screen("dashboard-search", [&] {
            return a.click("myCoursesTab") && a.type("dashboardSearchField", "Python") &&
                   a.settled("myCourseSearchCardFrame");
        });
    });

    a.way("enrolled course", [&] {
        // Course 1 keeps its video, PDF and quiz lessons before its fifty-eight added chapters.
        a.screen("my-course", [&] {
            return a.open({{"screen", "myCourse"}, {"id", 1}}) && a.wait("myCourseDetailsView") &&
                   a.settled("chapterCard");
        });
        // The text picks one chapter among many headers of the same name, and the lesson row shows
        // that this chapter is the one that opened.
        a.screen("my-course-chapter", [&] {
            return a.click("expansionHeader", "Getting started") && a.settled("lessonRow", "Welcome to the course");
        });
        // The picture keeps changing while the video plays, so this screen and the three after it
        // give a reason that exempts them from the CPU check.
        a.screen("video", [&] {
            return a.click("lessonRow", "Welcome to the course") && a.wait("yqPlayer") &&
                   a.wait("playerSettingsButton");
        }, {QStringLiteral("the video plays")});
        a.screen("video-settings", [&] { return a.click("playerSettingsButton") && a.settled("settingsSheet"); },
                 {QStringLiteral("the video plays")});
        a.screen("video-quality", [&] { return a.click("qualitySettingRow") && a.settled("qualitySelectionSheet"); },
                 {QStringLiteral("the video plays")});
        // The quality sheet is closed without a choice, and the speed row is then reached by
        // opening the player's settings afresh.
        a.screen("video-speed", [&] {
            return a.backUntilHidden("qualitySelectionSheet") && a.click("playerSettingsButton") &&
                   a.settled("speedSettingRow") && a.click("speedSettingRow") && a.settled("speedSelectionSheet");
        }, {QStringLiteral("the video plays")});
        // The speed sheet is still open over the player, so leaving both takes several steps back;
        // five are allowed instead of the usual four.
        a.screen("pdf", [&] {
            return a.backUntilHidden("yqPlayer", 5) && a.settled("lessonRow", "HTML cheat sheet") &&
                   a.click("lessonRow", "HTML cheat sheet") && a.wait("pdfView") && a.settled("pdfViewPage");
        });
        a.screen("my-course-questions", [&] {
            return a.backUntilHidden("pdfViewPage") && a.click("myQuestionsTab") && a.settled("questionsAnswerWidget");
        });
        a.screen("my-course-files", [&] { return a.click("myFilesTab") && a.settled("fileRow", "Project starter"); });
    });
}

void downloads(Atlas &a)
{
    a.way("sign-in", [&] { a.step(signIn(a)); });

    a.way("downloads", [&] {
        // The way to the files tab is only a step here, since the learning part already pictures
        // these screens.
        a.step(a.open({{"screen", "myCourse"}, {"id", 1}}) && a.wait("myCourseDetailsView") &&
               a.settled("chapterCard") && a.click("myFilesTab") && a.settled("fileRow", "Project starter"));
        a.screen("download-question", [&] {
            return a.click("fileRow", "Project starter") && a.settled("downloadAlertDialog");
        });
        // The delay has to be in place before the download is confirmed. Six seconds leave time to
        // picture and check the dialog before the file arrives.
        a.screen("download-progress", [&] {
            return a.delayRoute("/uploads/files/web-project-starter.zip", 6000) && a.click("downloadYes") &&
                   a.wait("progressDialog");
        }, {QStringLiteral("the progress turns")});
        // The folder opens by itself when the download ends, so nothing is clicked. The limit of
        // 20 seconds leaves room for the six seconds of delay set above.
        a.screen("downloads-folder", [&] {
            return a.wait("downloadsFolder", {}, 20000) && a.waitHidden("progressDialog", 20000) &&
                   a.settled("myFilesItem");
        });
        a.screen("downloads-row-menu", [&] { return a.rightClick("myFilesItem") && a.wait("deleteEntry"); });
        a.screen("downloads-delete-entry", [&] { return a.click("deleteEntry") && a.settled("myFilesDialog"); });
        // The delete dialog is left by going back and not confirmed, so the file is still there to
        // be marked in the next screen. The two dialogs after it are left the same way.
        a.screen("downloads-selection", [&] {
            return a.backUntilHidden("myFilesDialog") && a.click("downloadsSelectionToggle") &&
                   a.settled("selectionDeleteAll");
        });
        // In selection mode a click on the item marks it, which gives the delete button something
        // to ask about.
        a.screen("downloads-delete-marked", [&] {
            return a.click("myFilesItem") && a.click("selectionDelete") && a.settled("deleteMarkedDialog");
        });
        a.screen("downloads-delete-all", [&] {
            return a.backUntilHidden("deleteMarkedDialog") && a.click("selectionDeleteAll") &&
                   a.settled("deleteAllDialog");
        });
        // The rows of every folder share one object name. The text "in 14" makes sure that the new
        // folder's rows are the ones awaited, and not those of the folder still on show; the two
        // folders below do the same.
        a.screen("downloads-folder-14", [&] {
            return a.backUntilHidden("deleteAllDialog") && a.click("selectionCancel") &&
                   a.open({{"screen", "downloadsFolder"}, {"folder", "Folder of 14"}}) &&
                   a.settled("myFilesItem", "in 14");
        });
        a.screen("downloads-folder-100", [&] {
            return a.open({{"screen", "downloadsFolder"}, {"folder", "Folder of 100"}}) &&
                   a.settled("myFilesItem", "in 100");
        });
        a.screen("downloads-nested", [&] {
            return a.open({{"screen", "downloadsFolder"}, {"folder", "Nested/Level 2/Level 3"}}) &&
                   a.settled("myFilesItem", "level 3");
        });
    });

}

void quizzes(Atlas &a)
{
    a.way("sign-in", [&] { a.step(signIn(a)); });

    a.way("lesson quiz", [&] {
        // The chapter is opened as a step, so the first picture of this way is the question asked
        // before the quiz starts.
        a.step(a.open({{"screen", "myCourse"}, {"id", 1}}) && a.settled("chapterCard") &&
               a.click("expansionHeader", "Styling with CSS") && a.settled("lessonRow", "JavaScript Check-up"));
        a.screen("quiz-start-dialog", [&] {
            return a.click("lessonRow", "JavaScript Check-up") && a.settled("startQuizDialog");
        });
        // The quiz counts down, so its tree changes each second. The flag says so without giving a
        // reason to skip the CPU check, as the empty first value shows.
        a.screen("quiz", [&] { return a.click("startQuizButton") && a.settled("optionRow"); },
                 {{}, true});
        a.screen("quiz-leave-dialog", [&] { return a.click("quizBackButton") && a.settled("leaveQuizDialog"); },
                 {{}, true});
        // Leaving the quiz leads to its summary, so the results are reached without answering a
        // question.
        a.screen("quiz-summary", [&] { return a.click("leaveQuizYes") && a.settled("myQuizResultSummary"); });
        a.screen("quiz-results", [&] {
            return a.settled("showResultsButton") && a.click("showResultsButton") && a.settled("quizResultScreen");
        });
    });

    a.way("long quiz", [&] {
        // The first option may take up to a minute to appear, against the usual ten seconds; only
        // then is it worth waiting for it to stop moving.
        a.screen("quiz-30-questions", [&] { return a.open({{"screen", "quiz"}, {"id", 365}}) && a.wait("optionRow", {}, 60000) && a.settled("optionRow"); },
                 {{}, true});
    });

    a.way("quiz details", [&] {
        a.step(a.click("dashboardTab") && a.click("myQuizzesTab") && a.settled("myQuizCardFrame", "HTML & CSS Basics Quiz"));
        a.screen("quiz-details", [&] {
            return a.click("myQuizCardFrame", "HTML & CSS Basics Quiz") && a.settled("myQuizDetailsPageView");
        });
        a.screen("quiz-details-results", [&] { return a.click("resultsTab") && a.settled("attemptRow"); });
        a.screen("quiz-details-questions", [&] { return a.click("questionsTab") && a.settled("quizCommentField"); });
        // The start button is on the instruction tab, while the screen before left the questions
        // tab open. This dialog is not the one of the lesson quiz and has its own name.
        a.screen("quiz-details-start-dialog", [&] {
            return a.click("instructionTab") && a.settled("startQuizButton") && a.click("startQuizButton") &&
                   a.settled("quizStartDialog");
        });
    });

    a.way("class", [&] {
        a.step(a.click("dashboardTab") && a.click("myClassesTab") &&
               a.settled("myClassCardFrame", "Building a Portfolio Site"));
        a.screen("my-class", [&] {
            return a.click("myClassCardFrame", "Building a Portfolio Site") && a.settled("liveMeetingRow");
        });
        // The web view exists before its page does, so both are awaited; a picture taken after the
        // first wait could show an empty view.
        a.screen("meeting-zoom", [&] {
            return a.click("liveMeetingRow") && a.wait("zoomLaunchMeeting") && a.pageLoaded("zoomLaunchMeeting");
        });
        a.screen("class-review-sheet", [&] {
            return a.backUntilHidden("zoomLaunchMeeting") && a.click("reviewsTab") && a.settled("rateRow") &&
                   a.click("rateRow") && a.settled("reviewSheet");
        });
    });
}

// Closes a payment page or checkout window and waits for the payment-method screen to offer
// its button again.
bool backToMethods(Atlas &a, const QString &closer = {})
{
    // A page with a close button of its own is closed by it first. Without a closer, the steps
    // back below do all the work.
    if (!closer.isEmpty() && !a.click(closer))
        return false;
    // Visibility is tested before each step back, so the loop stops at the method screen and does
    // not leave it. The result of back() is not looked at: the wait below decides whether the
    // screen was reached.
    for (int attempt = 0; attempt < 4 && !a.isVisible("paymentContinueButton"); ++attempt)
        a.back();
    return a.wait("paymentContinueButton") && a.enabled("paymentContinueButton");
}

bool payWith(Atlas &a, const QString &method)
{
    // The method is chosen by its text among tiles of the same name, and the button must be
    // enabled before it is clicked.
    return a.settled("paymentMethodTile", method) && a.click("paymentMethodTile", method) &&
           a.enabled("paymentContinueButton") && a.click("paymentContinueButton");
}

void cart(Atlas &a)
{
    a.way("sign-in", [&] { a.step(signIn(a)); });

    a.way("cart", [&] {
        a.screen("cart", [&] { return a.click("cartTab") && a.settled("cartCard"); });
        a.screen("cart-item-menu", [&] { return a.click("cartItemMenu") && a.wait("remove"); });
        // The item menu is closed by going back and "remove" is never clicked, so the cart keeps
        // its item for the coupon and the checkout.
        a.screen("cart-coupon", [&] {
            return a.back() && a.waitHidden("remove") && a.type("couponField", "SAVE10") &&
                   a.click("applyCouponButton") && a.settled("removeCouponButton");
        });
        a.screen("checkout", [&] { return a.click("checkoutButton") && a.settled("savedAddressRadio"); });
        // The saved addresses come first because the toggle replaces them with the form, which
        // also holds the country picker of the next screen.
        a.screen("checkout-new-address", [&] { return a.click("addressToggle") && a.settled("firstNameField"); });
        a.screen("checkout-country-picker", [&] { return a.click("countryPicker") && pause(800); });
    });
}

// From the cart to the payment-method screen.
bool toPaymentMethods(Atlas &a)
{
    // Ends with the click and does not wait for the methods to show; each caller waits for
    // paymentContinueButton itself.
    return a.click("cartTab") && a.settled("checkoutButton") && a.click("checkoutButton") &&
           a.settled("proceedToPaymentButton") && a.click("proceedToPaymentButton");
}

// The services that pay on a screen or a page of their own.
void payments(Atlas &a)
{
    a.way("sign-in", [&] { a.step(signIn(a)); });

    a.way("payments", [&] {
        a.step(toPaymentMethods(a));
        a.screen("payment-methods", [&] { return a.settled("paymentContinueButton"); });
        a.screen("payment-stripe", [&] { return payWith(a, "Stripe") && a.settled("stripePaymentScreen"); });
        // Goes on from the Stripe form of the screen before. Continuing with this card opens a
        // confirmation page in a web view, which may take up to 20 seconds to appear.
        a.screen("payment-3d-secure", [&] {
            return a.type("cardNumberField", "4000 0025 0000 3155") && a.type("cardExpiryField", "12/34") &&
                   a.type("cardCvcField", "123") && a.type("cardPostalField", "16000") && a.click("stripeContinue") &&
                   a.wait("redirectWebView", {}, 20000) && a.pageLoaded("redirectWebView");
        });
        // The confirmation page has to be closed by its own button. The pages of the services that
        // follow are left by going back, so backToMethods gets no closer for them.
        a.screen("payment-paypal", [&] {
            return backToMethods(a, "redirectClose") && payWith(a, "PayPal") && a.wait("paypalWebView", {}, 20000) &&
                   a.pageLoaded("paypalWebView");
        });
        a.screen("payment-instamojo", [&] {
            return backToMethods(a) && payWith(a, "Instamojo") && a.wait("instamojoWebView", {}, 20000) &&
                   a.pageLoaded("instamojoWebView");
        });
        a.screen("payment-midtrans", [&] {
            return backToMethods(a) && payWith(a, "Midtrans") && a.wait("midtransWebView", {}, 20000) &&
                   a.pageLoaded("midtransWebView");
        });
        a.screen("payment-sslcommerz", [&] {
            return backToMethods(a) && payWith(a, "Sslcommerz") && a.wait("sslWebView", {}, 20000) &&
                   a.pageLoaded("sslWebView");
        });
    });
}

// The services whose checkout script runs in a window of its own.
void checkouts(Atlas &a)
{
    a.way("sign-in", [&] { a.step(signIn(a)); });

    a.way("checkouts", [&] {
        // The wait for the button belongs to the step here, since the first screen goes straight
        // on to choosing a method.
        a.step(toPaymentMethods(a) && a.settled("paymentContinueButton"));
        a.screen("payment-razorpay", [&] {
            return payWith(a, "RazorPay") && a.wait("checkoutWebView", {}, 20000) && a.pageLoaded("checkoutWebView");
        });
        // All three services show their page in a view named checkoutWebView, so the one before
        // must be closed first; otherwise the wait could be met by the old window.
        a.screen("payment-paytm", [&] {
            return backToMethods(a, "checkoutClose") && payWith(a, "PayTM") && a.wait("checkoutWebView", {}, 20000) &&
                   a.pageLoaded("checkoutWebView");
        });
        a.screen("payment-paystack", [&] {
            return backToMethods(a, "checkoutClose") && payWith(a, "PayStack") &&
                   a.wait("checkoutWebView", {}, 20000) && a.pageLoaded("checkoutWebView");
        });
    });
}

void account(Atlas &a)
{
    a.way("sign-in", [&] { a.step(signIn(a)); });

    a.way("account", [&] {
        // The same tab that shows a guest the sign-in form opens the drawer once the student is
        // signed in, so this way depends on the sign-in before it.
        a.screen("drawer", [&] { return a.click("accountTab") && a.settled("drawerSignOut"); });
        a.screen("edit-profile", [&] { return a.click("drawerEditProfile") && a.settled("updateInformationButton"); });
        // Choosing an entry leaves the drawer for a page. Each further entry therefore needs the
        // page closed and the drawer opened again, as here and for the settings.
        a.screen("change-password", [&] {
            return a.backUntilHidden("editProfile") && a.click("accountTab") && a.settled("drawerChangePassword") &&
                   a.click("drawerChangePassword") && a.settled("updatePasswordButton");
        });
        a.screen("settings", [&] {
            return a.backUntilHidden("changePassword") && a.click("accountTab") && a.settled("drawerSettings") &&
                   a.click("drawerSettings") && a.settled("languageRow");
        });
        a.screen("language-sheet", [&] { return a.click("languageRow") && a.settled("languagePicker"); });
        // The dialog is opened and not confirmed, so the account is left as it was.
        a.screen("delete-account-dialog", [&] {
            return a.backUntilHidden("languageSheet") && a.click("deleteAccountRow") && a.settled("deleteAccountDialog");
        });
    });
}

} // namespace

// No part relies on another having run: all but the guest part begin by signing in, so their order
// here does not matter to the ways. The table is built on the first call and lives until the
// program ends, so the reference stays valid.
const QList<Part> &parts()
{
    static const QList<Part> all = {
        {QStringLiteral("guest"), guest},
        {QStringLiteral("learning"), learning},
        {QStringLiteral("downloads"), downloads},
        {QStringLiteral("quizzes"), quizzes},
        {QStringLiteral("cart"), cart},
        {QStringLiteral("payments"), payments},
        {QStringLiteral("checkouts"), checkouts},
        {QStringLiteral("account"), account},
    };
    return all;
}

} // namespace atlas
