// The quiz details: what it derives from its records (start allowed, quiz time wording, the
// attempts table) and, in the real shell against the fake backend, its screen.

#include "unit/learning/dashboard_fixture.h"

#include "core/i18n/translations.h"
#include "features/learning/views/dashboard_tab/quiz_details/quiz_details_texts.h"

using namespace Qt::StringLiterals;

namespace {

QString translated(const QString &english)
{
    return i18n::translated(english);
}

CourseMain quizDetails(const QByteArray &quiz)
{
    const Decoded<CourseMain> details =
        CourseMain::fromJson(Json::parse(R"({"id":21,"title":"Quiz","quiz":)" + quiz.toStdString() + "}"));
    return details ? *details : CourseMain();
}

MyQuizResultsData attempt(const QByteArray &json)
{
    const Decoded<MyQuizResultsData> decoded = MyQuizResultsData::fromJson(Json::parse(json.toStdString()));
    if (!decoded)
        qWarning("attempt: %s", qPrintable(decoded.error().message));
    return decoded ? *decoded : MyQuizResultsData();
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
};

void TestQuizDetails::startAllowed_data()
{
    QTest::addColumn<QByteArray>("quiz");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("multiple_attend 1") << QByteArray(R"({"multiple_attend":1})") << true;
    QTest::newRow("multiple_attend \"1\" read as 1") << QByteArray(R"({"multiple_attend":"1"})") << true;
    QTest::newRow("multiple_attend 0") << QByteArray(R"({"multiple_attend":0})") << false;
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
    QTest::newRow("type 0: per question") << QByteArray(R"({"question_time_type":0,"question_time":2})")
                                          << u"2 "_s + perQuestion;
    QTest::newRow("type 1: the whole quiz") << QByteArray(R"({"question_time_type":1,"question_time":10})")
                                            << u"10 "_s + whole;
    QTest::newRow("type 2") << QByteArray(R"({"question_time_type":2,"question_time":5})") << u"5 "_s + whole;
    QTest::newRow("no type") << QByteArray(R"({"question_time":5})") << u"5 "_s + whole;
    QTest::newRow("no time: the wording alone") << QByteArray(R"({"question_time_type":0})") << perQuestion;
    QTest::newRow("no quiz") << QByteArray("null") << whole;
}

void TestQuizDetails::quizTime()
{
    QFETCH(QByteArray, quiz);
    QFETCH(QString, text);
    QCOMPARE(quiz_details::quizTimeText(quizDetails(quiz).quiz.get()), text);
}

void TestQuizDetails::attemptRows_data()
{
    QTest::addColumn<QByteArray>("attempt");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("percentage");
    QTest::addColumn<QString>("state");

    const auto with = [](const char *results) {
        return QByteArray(R"({"id":7,"start_at":"2024-03-05 10:20:30","result":)") + results + '}';
    };
    QTest::newRow("published: the backend's status")
        << with(R"([{"quiz_test_id":7,"score":6,"totalScore":7,"publish":1,"status":"Passed"}])") << u" 6/7"_s
        << u"85.71 %"_s << u"Passed"_s;
    QTest::newRow("published Failed")
        << with(R"([{"quiz_test_id":7,"score":1,"totalScore":3,"publish":1,"status":"Failed"}])") << u" 1/3"_s
        << u"33.33 %"_s << u"Failed"_s;
    QTest::newRow("publish 0: pending")
        << with(R"([{"quiz_test_id":7,"score":5,"totalScore":10,"publish":0,"status":"Passed"}])")
        << u" 5/10"_s << u"50.00 %"_s << u"Pending"_s;
    QTest::newRow("publish absent: pending")
        << with(R"([{"quiz_test_id":7,"score":10,"totalScore":10}])") << u" 10/10"_s << u"100.00 %"_s
        << u"Pending"_s;
    QTest::newRow("publish the text 1: pending")
        << with(R"([{"quiz_test_id":7,"score":1,"totalScore":2,"publish":"1","status":"Passed"}])") << u" 1/2"_s
        << u"50.00 %"_s << u"Pending"_s;
    QTest::newRow("two results for the attempt: the later wins")
        << with(R"([{"quiz_test_id":7,"score":1,"totalScore":2,"publish":1,"status":"Failed"},
                    {"quiz_test_id":7,"score":2,"totalScore":2,"publish":1,"status":"Passed"}])")
        << u" 2/2"_s << u"100.00 %"_s << u"Passed"_s;
    QTest::newRow("no match: a text id never equals a number")
        << with(R"([{"quiz_test_id":"7","score":1,"totalScore":2,"publish":1},
                    {"quiz_test_id":8,"score":1,"totalScore":2,"publish":1}])")
        << u" 0/0"_s << u" %"_s << QString();
    QTest::newRow("total 0 reads 0.00")
        << with(R"([{"quiz_test_id":7,"score":0,"totalScore":0,"publish":1,"status":"Passed"}])") << u" 0/0"_s
        << u"0.00 %"_s << u"Passed"_s;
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

    const quiz_details::AttemptRow row = quiz_details::attemptRow(::attempt(attempt));
    QCOMPARE(row.date, u"Mar 5, 2024"_s);
    QCOMPARE(row.markText(), mark);
    QCOMPARE(row.percentageText(), percentage);
    QCOMPARE(row.state, state);
}

void TestQuizDetails::badges()
{
    const QColor primary(0x85, 0x55, 0xf9);
    const quiz_details::Badge pending = quiz_details::badgeFor(u"Pending"_s, primary);
    QCOMPARE(pending.text, u"PENDING"_s);
    QCOMPARE(pending.background, QColor(0xF4, 0xF6, 0xFE));
    QCOMPARE(pending.textColor, QColor(0, 0, 0, 138));
    const quiz_details::Badge failed = quiz_details::badgeFor(u"Failed"_s, primary);
    QCOMPARE(failed.text, u"Failed"_s);
    QCOMPARE(failed.background, QColor(0xFF, 0x14, 0x14));
    for (const QString &state : {u"Passed"_s, QString()}) {
        const quiz_details::Badge other = quiz_details::badgeFor(state, primary);
        QCOMPARE(other.text, state);
        QCOMPARE(other.background, primary);
        QCOMPARE(other.textColor, QColor(Qt::white));
    }
}

QTEST_MAIN(TestQuizDetails)
#include "test_quiz_details.moc"
