// The quiz details: what it derives from its records (start allowed, quiz time wording, the
// attempts table) and, in the real shell against the fake backend, its screen.

#include "unit/learning/dashboard_fixture.h"

#include "core/i18n/translations.h"
#include "features/learning/views/dashboard_tab/my_quiz_view.h"
#include "features/learning/views/dashboard_tab/quiz_details/my_quiz_details_page_view.h"
#include "features/learning/views/dashboard_tab/quiz_details/question_answer_widget.h"
#include "features/learning/views/dashboard_tab/quiz_details/quiz_details_texts.h"
#include "features/learning/views/dashboard_tab/quiz_details/quiz_details_widget.h"
#include "features/quiz/controllers/quiz_controller.h"
#include "ui/kit/styled_label.h"

#include <QApplication>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {

// Two kinds of test share this class. The data-driven ones decode small JSON records and hand them
// to the quiz_details functions, with no screen. The others go through the shell: openQuizTab
// opens a Dashboard and waits for its list, openDetails opens one quiz from it and waits for its
// content, and the test then finds widgets by object name and clicks them. There is no init slot,
// so each shell test starts from what openDashboard sets up. Expected wording passes through this
// function, so that it is translated as the screen's is.
QString translated(const QString &english)
{
    return i18n::translated(english);
}

// The quiz text is pasted in without quotes, so a row can pass an object or a bare null. A record
// that does not decode comes back as a default CourseMain.
CourseMain quizDetails(const QByteArray &quiz)
{
    const Decoded<CourseMain> details =
        CourseMain::fromJson(Json::parse(R"({"id":21,"title":"Quiz","quiz":)" + quiz.toStdString() + "}"));
    return details ? *details : CourseMain();
}

// A record that does not decode becomes a default attempt, and the warning tells that cause apart
// from a wrong calculation in attemptRow.
MyQuizResultsData attempt(const QByteArray &json)
{
    const Decoded<MyQuizResultsData> decoded = MyQuizResultsData::fromJson(Json::parse(json.toStdString()));
    if (!decoded)
        qWarning("attempt: %s", qPrintable(decoded.error().message));
    return decoded ? *decoded : MyQuizResultsData();
}

// Searches the whole tree below root and takes the first match that is visible, which in Qt means
// its ancestors are shown too. Widgets of a hidden tab are passed over, and null means that none
// is on screen, so tests also use it to check that something is absent.
template <class T = QWidget> T *shown(const QWidget *root, const QString &name)
{
    for (T *child : root->findChildren<T *>(name)) {
        if (child->isVisible())
            return child;
    }
    return nullptr;
}

// Takes hidden labels as well, in the order findChildren gives, so callers can compare a whole
// column of the table from top to bottom.
QStringList labelTexts(const QWidget *root, const QString &name)
{
    QStringList texts;
    for (const StyledLabel *label : root->findChildren<StyledLabel *>(name))
        texts << label->text();
    return texts;
}

} // namespace

class TestQuizDetails : public QObject {
    Q_OBJECT

private slots:
    void startAllowed_data();
    void startAllowed();
    void quizTime_data();
    void quizTime();
    void attemptRows_data();
    void attemptRows();
    void badges();

    // Qt Test runs this before every other slot wherever it is declared, so the fixture has
    // started before the data-driven tests above too.
    void initTestCase() { m_fx.start(); }
    void cleanupTestCase() { m_fx.reset(); }
    void quizListSearchAndOpen();
    void instructionAndResults();
    void startDialog_data();
    void startDialog();
    void questionsTab();
    void anAttemptOpensItsResult();
    void arabicPictures();

private:
    // The quiz tab of a fresh Dashboard, its list in.
    MyQuizView *openQuizTab(CourseAndClass *&page, const QByteArray &arabicMap = {})
    {
        page = m_fx.openDashboard(arabicMap);
        m_fx.clickTab(page, 2);
        auto *view = qobject_cast<MyQuizView *>(page->page(2));
        // A list that never loads gives only a warning here, and the test goes on to fail at its
        // own checks.
        if (!QTest::qWaitFor([view] { return view->shows() == DashboardListPage::Shows::WholeList; }, 5000))
            qWarning("the quiz list did not load");
        m_fx.settle();
        return view;
    }
    // The details of quiz record id, opened from its card, once they are in.
    MyQuizDetailsPageView *openDetails(int id, const QByteArray &arabicMap = {})
    {
        // Every call opens a fresh Dashboard, so a test that calls this twice must look up its
        // widgets again from the new details.
        CourseAndClass *page = nullptr;
        MyQuizView *view = openQuizTab(page, arabicMap);
        view->openQuiz(id);
        auto *details = qobject_cast<MyQuizDetailsPageView *>(m_fx.navigator()->rootStack()->top());
        // The scroll view stays null while the spinner shows, which makes it the sign that the
        // details have arrived. If another page is on top, the cast gives null and the wait is
        // skipped.
        if (details && !QTest::qWaitFor([details] { return details->scrollView(); }, 5000))
            qWarning("the quiz details kept their spinner");
        m_fx.settle();
        return details;
    }

    DashboardFixture m_fx;
};

void TestQuizDetails::startAllowed_data()
{
    QTest::addColumn<QByteArray>("quiz");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("multiple_attend 1") << QByteArray(R"({"multiple_attend":1})") << true;
    // The text "1" counts as the number here, unlike an attempt's publish field, where it does
    // not.
    QTest::newRow("multiple_attend \"1\" read as 1") << QByteArray(R"({"multiple_attend":"1"})") << true;
    QTest::newRow("multiple_attend 0") << QByteArray(R"({"multiple_attend":0})") << false;
    // Exactly 1 allows a start; being other than zero is not enough.
    QTest::newRow("multiple_attend 2") << QByteArray(R"({"multiple_attend":2})") << false;
    QTest::newRow("multiple_attend absent") << QByteArray(R"({"title":"Q"})") << false;
    QTest::newRow("no quiz") << QByteArray("null") << false;
}

void TestQuizDetails::startAllowed()
{
    QFETCH(QByteArray, quiz);
    QFETCH(bool, allowed);
    QCOMPARE(quiz_details::canStartQuiz(quizDetails(quiz)), allowed);
}

void TestQuizDetails::quizTime_data()
{
    QTest::addColumn<QByteArray>("quiz");
    QTest::addColumn<QString>("text");

    const QString perQuestion = translated(u"minute(s) per question"_s);
    const QString whole = translated(u"minute(s)"_s);
    // Type 0 alone selects the per-question wording. The rows below show that 1, 2 and a missing
    // type all give the whole-quiz wording.
    QTest::newRow("type 0: per question") << QByteArray(R"({"question_time_type":0,"question_time":2})")
                                          << u"2 "_s + perQuestion;
    QTest::newRow("type 1: the whole quiz") << QByteArray(R"({"question_time_type":1,"question_time":10})")
                                            << u"10 "_s + whole;
    QTest::newRow("type 2") << QByteArray(R"({"question_time_type":2,"question_time":5})") << u"5 "_s + whole;
    QTest::newRow("no type") << QByteArray(R"({"question_time":5})") << u"5 "_s + whole;
    // Without a time, the number and the space after it are both left out.
    QTest::newRow("no time: the wording alone") << QByteArray(R"({"question_time_type":0})") << perQuestion;
    QTest::newRow("no quiz") << QByteArray("null") << whole;
}

void TestQuizDetails::quizTime()
{
    QFETCH(QByteArray, quiz);
    QFETCH(QString, text);
    // The details are a temporary that lives until the whole expression ends, so the raw quiz
    // pointer stays valid during the call. It is null in the row without a quiz, which still gives
    // a wording.
    QCOMPARE(quiz_details::quizTimeText(quizDetails(quiz).quiz.get()), text);
}

void TestQuizDetails::attemptRows_data()
{
    QTest::addColumn<QByteArray>("attempt");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("percentage");
    QTest::addColumn<QString>("state");

    // The attempt's id is 7 throughout, so a result belongs to it when its quiz_test_id is the
    // number 7.
    const auto with = [](const char *results) {
        return QByteArray(R"({"id":7,"start_at":"2024-03-05 10:20:30","result":)") + results + '}';
    };
    // 6 / 7 is 0.85714, shown with two decimals as 85.71. The mark begins with a space.
    QTest::newRow("published: the backend's status")
        << with(R"([{"quiz_test_id":7,"score":6,"totalScore":7,"publish":1,"status":"Passed"}])") << u" 6/7"_s
        << u"85.71 %"_s << u"Passed"_s;
    QTest::newRow("published Failed")
        << with(R"([{"quiz_test_id":7,"score":1,"totalScore":3,"publish":1,"status":"Failed"}])") << u" 1/3"_s
        << u"33.33 %"_s << u"Failed"_s;
    // An unpublished result hides its status, here "Passed", but still shows its score and 50.00
    // %.
    QTest::newRow("publish 0: pending")
        << with(R"([{"quiz_test_id":7,"score":5,"totalScore":10,"publish":0,"status":"Passed"}])")
        << u" 5/10"_s << u"50.00 %"_s << u"Pending"_s;
    QTest::newRow("publish absent: pending")
        << with(R"([{"quiz_test_id":7,"score":10,"totalScore":10}])") << u" 10/10"_s << u"100.00 %"_s
        << u"Pending"_s;
    // Publishing needs the number 1. The text "1" leaves the attempt pending.
    QTest::newRow("publish the text 1: pending")
        << with(R"([{"quiz_test_id":7,"score":1,"totalScore":2,"publish":"1","status":"Passed"}])") << u" 1/2"_s
        << u"50.00 %"_s << u"Pending"_s;
    // The second entry replaces the first entirely: mark, percentage and status all come from 2/2,
    // not from 1/2.
    QTest::newRow("two results for the attempt: the later wins")
        << with(R"([{"quiz_test_id":7,"score":1,"totalScore":2,"publish":1,"status":"Failed"},
                    {"quiz_test_id":7,"score":2,"totalScore":2,"publish":1,"status":"Passed"}])")
        << u" 2/2"_s << u"100.00 %"_s << u"Passed"_s;
    // With no matching result the mark falls back to 0/0, the percentage has no number at all and
    // the state is empty, not pending.
    QTest::newRow("no match: a text id never equals a number")
        << with(R"([{"quiz_test_id":"7","score":1,"totalScore":2,"publish":1},
                    {"quiz_test_id":8,"score":1,"totalScore":2,"publish":1}])")
        << u" 0/0"_s << u" %"_s << QString();
    // Dividing 0 by 0 gives no number, so a total of zero has its own result, 0.00. That also sets
    // it apart from an attempt with no match, which reads " %".
    QTest::newRow("total 0 reads 0.00")
        << with(R"([{"quiz_test_id":7,"score":0,"totalScore":0,"publish":1,"status":"Passed"}])") << u" 0/0"_s
        << u"0.00 %"_s << u"Passed"_s;
    // Once published, a missing status stays empty; "Pending" is kept for results that are not
    // published.
    QTest::newRow("published without a status: empty")
        << with(R"([{"quiz_test_id":7,"score":3,"totalScore":4,"publish":1}])") << u" 3/4"_s << u"75.00 %"_s
        << QString();
    QTest::newRow("no results") << QByteArray(R"({"id":7,"start_at":"2024-03-05 10:20:30"})") << u" 0/0"_s
                                << u" %"_s << QString();
}

void TestQuizDetails::attemptRows()
{
    QFETCH(QByteArray, attempt);
    QFETCH(QString, mark);
    QFETCH(QString, percentage);
    QFETCH(QString, state);

    // The fetched variable has the same name as the helper and hides it, so the helper is called
    // with a leading "::".
    const quiz_details::AttemptRow row = quiz_details::attemptRow(::attempt(attempt));
    // Each row uses the same start time, so the date is fixed here; the time of day is dropped.
    QCOMPARE(row.date, u"Mar 5, 2024"_s);
    QCOMPARE(row.markText(), mark);
    QCOMPARE(row.percentageText(), percentage);
    QCOMPARE(row.state, state);
}

void TestQuizDetails::badges()
{
    // The colour is passed in, so the expected values do not depend on the theme in use.
    const QColor primary(0x85, 0x55, 0xf9);
    const quiz_details::Badge pending = quiz_details::badgeFor(u"Pending"_s, primary);
    // Pending is the one state of those tested here whose text changes to capitals.
    QCOMPARE(pending.text, u"PENDING"_s);
    QCOMPARE(pending.background, QColor(0xF4, 0xF6, 0xFE));
    // Black with an alpha of 138 out of 255, about 54 % opaque.
    QCOMPARE(pending.textColor, QColor(0, 0, 0, 138));
    const quiz_details::Badge failed = quiz_details::badgeFor(u"Failed"_s, primary);
    QCOMPARE(failed.text, u"Failed"_s);
    QCOMPARE(failed.background, QColor(0xFF, 0x14, 0x14));
    // Any state other than the two above takes the primary colour with white text. An empty state
    // does too and gives a badge with no words.
    for (const QString &state : {u"Passed"_s, QString()}) {
        const quiz_details::Badge other = quiz_details::badgeFor(state, primary);
        QCOMPARE(other.text, state);
        QCOMPARE(other.background, primary);
        QCOMPARE(other.textColor, QColor(Qt::white));
    }
}

void TestQuizDetails::quizListSearchAndOpen()
{
    CourseAndClass *page = nullptr;
    MyQuizView *view = openQuizTab(page);
    QCOMPARE(view->title()->text(), translated(u"My Quiz"_s));
    QCOMPARE(DashboardFixture::cards(view).size(), 3);
    m_fx.screenshot(u"dashboard_quizzes_light"_s);

    // "python" matches the second quiz alone; its card opens that quiz, not the first one.
    m_fx.search(page, u"python"_s);
    const QList<CardFrame *> hits = DashboardFixture::cards(view);
    QCOMPARE(hits.size(), 1);
    // Without the delay the details might already be in when the spinner is looked for.
    m_fx.backend().overrideRoute({.method = "GET", .path = u"/api/get-quiz-details/22"_s,
                                  .delay = std::chrono::milliseconds(300)});
    QTest::mouseClick(hits.at(0)->card(), Qt::LeftButton);
    // The details screen is there at once, on its spinner.
    auto *details = qobject_cast<MyQuizDetailsPageView *>(m_fx.navigator()->rootStack()->top());
    QVERIFY(details);
    QVERIFY(details->isShowingIndicator());
    // The card is first among the hits but second in the full list, so an id taken by position in
    // the full list would be wrong here.
    QCOMPARE(obtainController<QuizController>()->courseId(), 22);
    QTRY_VERIFY(details->scrollView());
    QVERIFY(m_fx.lastRequestTo(u"/api/get-quiz-details/22"_s));
    QCOMPARE(shown<StyledLabel>(details, u"quizTimeText"_s)->text(),
             u"2 "_s + translated(u"minute(s) per question"_s));
}

void TestQuizDetails::instructionAndResults()
{
    MyQuizDetailsPageView *details = openDetails(21);
    QVERIFY(details);
    QCOMPARE(shown<StyledLabel>(details, u"quizTimeText"_s)->text(), u"10 "_s + translated(u"minute(s)"_s));
    QVERIFY(shown(details, u"startQuizButton"_s));
    m_fx.screenshot(u"quiz_details_instruction_light"_s);

    QTest::mouseClick(shown<QAbstractButton>(details, u"resultsTab"_s), Qt::LeftButton);
    // The tab positions run from 0: results are at 1, questions at 2.
    QCOMPARE(details->tabs()->tabController(), 1);
    QWidget *results = shown(details, u"quizResultsTab"_s);
    QCOMPARE(labelTexts(results, u"attemptBadgeText"_s), QStringList{u"Passed"_s});

    // The seeded attempts at the third quiz in the answer's order: held back, then failed.
    details = openDetails(23);
    QTest::mouseClick(shown<QAbstractButton>(details, u"resultsTab"_s), Qt::LeftButton);
    results = shown(details, u"quizResultsTab"_s);
    QVERIFY(results);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(labelTexts(results, u"attemptBadgeText"_s), (QStringList{u"PENDING"_s, u"Failed"_s}));
    // The attempt held back still shows its full mark of 2/2; pending changes the badge alone.
    QCOMPARE(labelTexts(results, u"attemptMark"_s), (QStringList{u" 2/2"_s, u" 0/2"_s}));
    QCOMPARE(labelTexts(results, u"attemptPercentage"_s), (QStringList{u"100.00 %"_s, u"0.00 %"_s}));
    m_fx.screenshot(u"quiz_details_results_light"_s);
    Themes::apply(ThemeMode::Dark);
    m_fx.screenshot(u"quiz_details_results_dark"_s);
    Themes::apply(ThemeMode::Light);

    // An empty answer shows its text in place of the table.
    m_fx.backend().overrideRoute({.method = "POST", .path = u"/api/quiz-result/23/3"_s, .status = 200,
                                  .body = R"({"success":true,"data":[]})"});
    // The page shares this controller, so reloading through it refreshes the open page. The tab
    // check at the end shows that a reload keeps the chosen tab.
    obtainController<QuizController>()->getMyQuizDetails();
    QTRY_VERIFY(shown(details, u"noResultsText"_s));
    QCOMPARE(details->tabs()->tabController(), 1);
}

void TestQuizDetails::startDialog_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("started");

    QTest::newRow("accepted") << 200 << true;
    QTest::newRow("refused") << 500 << false;
}

void TestQuizDetails::startDialog()
{
    QFETCH(int, status);
    QFETCH(bool, started);

    MyQuizDetailsPageView *details = openDetails(21);
    QTest::mouseClick(shown<QAbstractButton>(details, u"startQuizButton"_s), Qt::LeftButton);
    auto *dialog = m_fx.window().findChild<QuizStartDialog *>(u"quizStartDialog"_s);
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(shown<StyledLabel>(dialog, u"quizStartTime"_s)->text(),
             translated(u"Quiz Time"_s) + u": 10 "_s + translated(u"minute(s)"_s));
    m_fx.screenshot(u"quiz_start_dialog_light"_s);

    // The delay leaves a stretch in which the request is running, for the spinner and the second
    // press to be checked.
    fake::RouteOverride answer{.method = "POST", .path = u"/api/quiz-start/21/1"_s,
                               .delay = std::chrono::milliseconds(300)};
    // The accepted row sets no status on the route; only the refused one needs a changed answer.
    if (status != 200)
        answer.status = status;
    m_fx.backend().overrideRoute(answer);
    // "Start" holds the focus: Enter presses it.
    QTRY_COMPARE(QApplication::focusWidget(), shown<QWidget>(dialog, u"quizStartButton"_s));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The button gives way to a spinner, and a second press starts nothing more.
    QTRY_VERIFY(!shown(dialog, u"quizStartButton"_s));
    // Called directly because the button is hidden by now and cannot be clicked. The count of 1 at
    // the end shows that this call sent nothing.
    dialog->start();
    if (started) {
        QTRY_COMPARE(m_fx.navigator()->rootStack()->top()->objectName(), u"startQuizPage"_s);
        // The dialog may be deleted or just hidden by this time, and either counts as closed.
        QVERIFY(!m_fx.window().findChild<QuizStartDialog *>(u"quizStartDialog"_s) ||
                !m_fx.window().findChild<QuizStartDialog *>(u"quizStartDialog"_s)->isVisible());
        m_fx.settle();
    } else {
        QTRY_COMPARE(m_fx.noticeTitle(), translated(u"Error"_s));
        // After a refusal the dialog stays open and its button comes back with the focus, so Enter
        // can try again.
        QVERIFY(dialog->isVisible());
        QTRY_VERIFY(shown(dialog, u"quizStartButton"_s));
        QCOMPARE(QApplication::focusWidget(), shown<QWidget>(dialog, u"quizStartButton"_s));
    }
    // Checked for both rows, since a second request must be held off whether the first succeeds or
    // fails.
    QCOMPARE(m_fx.requestCount(u"/api/quiz-start/21/1"_s), 1);
}

void TestQuizDetails::questionsTab()
{
    MyQuizDetailsPageView *details = openDetails(21);
    QTest::mouseClick(shown<QAbstractButton>(details, u"questionsTab"_s), Qt::LeftButton);
    QWidget *tab = shown(details, u"quizQuestionsTab"_s);
    QCOMPARE(tab->findChildren<QWidget *>(u"quizCommentRow"_s).size(), 2);
    // The rows run from the older comment to the newer.
    QCOMPARE(labelTexts(tab, u"quizCommentDate"_s), (QStringList{u"2 days ago"_s, u"1 day ago"_s}));
    m_fx.screenshot(u"quiz_details_questions_light"_s);

    // Blanks and line breaks alone are not sent.
    auto *field = shown<QPlainTextEdit>(details, u"quizCommentField"_s);
    field->setFocus();
    // Typed as real keys: two spaces and a line break leave the field holding text, so a check for
    // emptiness alone would send it.
    QTest::keyClicks(field, u"  "_s);
    QTest::keyClick(field, Qt::Key_Return);
    QTest::mouseClick(shown<QAbstractButton>(details, u"quizCommentSend"_s), Qt::LeftButton);
    // Waits before counting, so that a request sent late would still be seen.
    m_fx.settle();
    QCOMPARE(m_fx.requestCount(u"/api/comment"_s), 0);

    // A question is sent as typed, once however often the button is pressed meanwhile.
    obtainController<QuizController>()->commentController.set(u" Is there a retake? "_s);
    m_fx.backend().overrideRoute({.method = "POST", .path = u"/api/comment"_s, .delay = std::chrono::milliseconds(300)});
    QTest::mouseClick(shown<QAbstractButton>(details, u"quizCommentSend"_s), Qt::LeftButton);
    // The flag is already up when the click returns, which is what lets the next click be ignored.
    QVERIFY(quiz_details::isPostingComment());
    QTest::mouseClick(shown<QAbstractButton>(details, u"quizCommentSend"_s), Qt::LeftButton);
    QTRY_VERIFY(!quiz_details::isPostingComment());
    QCOMPARE(m_fx.requestCount(u"/api/comment"_s), 1);
    QByteArray sent;
    const std::optional<fake::RecordedRequest> request = m_fx.lastRequestTo(u"/api/comment"_s);
    for (const fake::FormField &field : request->fields) {
        if (field.name == u"comment"_s)
            sent = field.value;
    }
    // The outer spaces are sent too: blank text is refused, but other text is not trimmed.
    QCOMPARE(sent, QByteArray(" Is there a retake? "));
    // The reloaded details come back on the Q/A tab with the new row and an empty field.
    QTRY_VERIFY(details->scrollView() && !details->isShowingIndicator());
    m_fx.settle();
    QCOMPARE(details->tabs()->tabController(), 2);
    QWidget *reloaded = shown(details, u"quizQuestionsTab"_s);
    QVERIFY(reloaded);
    // The two seeded comments and the one just sent make three.
    QTRY_COMPARE(reloaded->findChildren<QWidget *>(u"quizCommentRow"_s).size(), 3);
    QCOMPARE(shown<QPlainTextEdit>(details, u"quizCommentField"_s)->toPlainText(), QString());
}

void TestQuizDetails::anAttemptOpensItsResult()
{
    MyQuizDetailsPageView *details = openDetails(23);
    QTest::mouseClick(shown<QAbstractButton>(details, u"resultsTab"_s), Qt::LeftButton);
    QWidget *results = shown(details, u"quizResultsTab"_s);
    const QList<QAbstractButton *> rows = results->findChildren<QAbstractButton *>(u"attemptRow"_s);
    QCOMPARE(rows.size(), 2);
    // The second row is clicked because a handler that always opened the first attempt would pass
    // with row 0.
    QTest::mouseClick(rows.at(1), Qt::LeftButton);
    QTRY_COMPARE(m_fx.navigator()->rootStack()->top()->objectName(), u"quizResultScreen"_s);
    QVERIFY(m_fx.lastRequestTo(u"/api/quiz-result-preview/4"_s));
    m_fx.settle();
    m_fx.screenshot(u"quiz_result_from_details"_s);
}

void TestQuizDetails::arabicPictures()
{
    if (qEnvironmentVariableIsEmpty("SHELL_SCREENSHOTS"))
        QSKIP("SHELL_SCREENSHOTS is not set");
    // The delimiter "j" is needed because "minute(s)" contains a bracket followed by a quote,
    // which would end a plain raw string. The four pieces join into one JSON object.
    MyQuizDetailsPageView *details =
        openDetails(23, R"j({"Instruction":"التعليمات","Results":"النتائج","Q/A":"سؤال/جواب","Quiz Time":"مدة الاختبار",)j"
                        R"j("minute(s)":"دقيقة","Start Quiz":"ابدأ الاختبار","Date":"التاريخ","Mark":"العلامة",)j"
                        R"j("Rating":"التقييم","Add Comment":"أضف تعليقا","Start":"ابدأ","Cancel":"إلغاء",)j"
                        R"j("Do you want to start the quiz?":"هل تريد بدء الاختبار؟"})j");
    QVERIFY(details);
    m_fx.screenshot(u"quiz_details_instruction_arabic"_s);
    QTest::mouseClick(shown<QAbstractButton>(details, u"resultsTab"_s), Qt::LeftButton);
    m_fx.screenshot(u"quiz_details_results_arabic"_s);
    QTest::mouseClick(shown<QAbstractButton>(details, u"questionsTab"_s), Qt::LeftButton);
    m_fx.screenshot(u"quiz_details_questions_arabic"_s);
    // The start button is on the instruction tab, and shown would return null for it while another
    // tab is in front.
    QTest::mouseClick(shown<QAbstractButton>(details, u"instructionTab"_s), Qt::LeftButton);
    QTest::mouseClick(shown<QAbstractButton>(details, u"startQuizButton"_s), Qt::LeftButton);
    m_fx.screenshot(u"quiz_start_dialog_arabic"_s);
    // The theme changes while the dialog is open, so the same dialog is pictured in both looks.
    Themes::apply(ThemeMode::Dark);
    m_fx.screenshot(u"quiz_start_dialog_dark_arabic"_s);
    // The theme is shared by the whole application, so it is set back to light before the test
    // ends.
    Themes::apply(ThemeMode::Light);
    m_fx.navigator()->back();
}

QTEST_MAIN(TestQuizDetails)
#include "test_quiz_details.moc"
