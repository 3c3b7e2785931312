/*
 * Checks the decoding and encoding of two answers about finished quizzes: the preview of one
 * attempt, whose "data" is an object, and the list of attempts, whose "data" is a list. Two
 * helpers build small answers that hold the required keys, and a row adds the fragment it wants to
 * test. Data rows pick the record by name from a table, as full encodings and as failures with
 * their paths. The last test gives the same texts to both decoders, through both text overloads.
 */
#include "models/quiz/my_quiz_results_model.h"
#include "models/quiz/question_result_model.h"
#include "record_round_trip.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The keys are the values allowed in the "record" column. A name that isn't listed would look up a
// default-constructed function.
const QHash<QString, EncodeAgain> records{
    {u"QuizResultModel"_s, &encodeAgain<QuizResultModel>},
    {u"MyQuizResultsModel"_s, &encodeAgain<MyQuizResultsModel>},
};

// A result preview whose attempt holds the required keys and `extra` (which starts with a comma).
QByteArray previewWith(const QByteArray &extra)
{
    // "questions" is already here as an empty list, and several rows pass a second "questions" in
    // `extra`. They rely on the parser keeping the later of two equal keys, so `extra` has to stay
    // behind the defaults.
    return R"({"data":{"created_at":"2024-03-05T10:00:00Z","start_at":"2024-03-05T09:30:00Z","questions":[])"_ba +
           extra + "}}";
}

// An attempts answer with one attempt that holds "start_at" and `extra`.
QByteArray attemptsWith(const QByteArray &extra)
{
    // As above, `extra` starts with a comma or is empty. It lands inside the single attempt, so
    // the paths of its errors begin with data[0].
    return R"({"data":[{"start_at":"2024-03-05T09:30:00Z")"_ba + extra + "}]}";
}

} // namespace

class TestQuizResultModels : public QObject {
    Q_OBJECT

private slots:
    // Inputs and outputs are complete answers, so each row fixes the order of the keys and what is
    // written for absent ones.
    void fullAnswersEncodeInTableOrder_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected");

        // "message" comes first in the input and last in the output, since the order is the
        // encoder's. "wrong" is absent for option A and is a text for option B, yet the output has
        // true and false: it is derived from "right". The dates show both styles, with the
        // microseconds of created_at cut to .000Z and start_at left without a zone.
        QTest::newRow("preview")
            << u"QuizResultModel"_s
            << R"({"message":"ok","success":true,"data":{"id":9,"user_id":1,"course_id":4,"quiz_id":2,)"
               R"("created_at":"2024-03-05T10:00:00.000000Z","pass":0,"start_at":"2024-03-05 09:30:00",)"
               R"("end_at":null,"duration":"12.5","publish":1,"quiz_type":1,"questions":[)"
               R"({"qus":"<p>Q1</p>","type":"M","isSubmit":true,"isWrong":false,"answer":null,)"
               R"("option":[{"title":"A","right":false},{"title":"B","right":true,"wrong":"ignored"}]},)"
               R"({"qus":"<p>Q2</p>","type":"S","isSubmit":false,"answer":"<p>x</p>","option":null},)"
               R"({"type":"L","option":[]}]}})"_ba
            << R"({"success":true,"data":{"id":9,"user_id":1,"course_id":4,"quiz_id":2,)"
               R"("created_at":"2024-03-05T10:00:00.000Z","pass":0,"start_at":"2024-03-05T09:30:00.000",)"
               R"("end_at":null,"duration":"12.5","publish":1,"quiz_type":1,"questions":[)"
               R"({"qus":"<p>Q1</p>","type":"M","isSubmit":true,"isWrong":false,"answer":null,)"
               R"("option":[{"title":"A","right":false,"wrong":true},{"title":"B","right":true,"wrong":false}]},)"
               R"({"qus":"<p>Q2</p>","type":"S","isSubmit":false,"isWrong":null,"answer":"<p>x</p>","option":null},)"
               R"({"qus":null,"type":"L","isSubmit":null,"isWrong":null,"answer":null,"option":[]}]},)"
               R"("message":"ok"})"_ba;
        // The offset +00:00 is written as Z with its .250 kept. The second attempt has only an id
        // and a start, so its plain values become null, but its missing "result" becomes an empty
        // list.
        QTest::newRow("attempts")
            << u"MyQuizResultsModel"_s
            << R"({"success":true,"data":[{"id":5,"user_id":1,"course_id":4,"quiz_id":2,"pass":1,)"
               R"("start_at":"2024-03-05T09:30:00Z","end_at":"2024-03-05T09:40:00.250+00:00","duration":"10",)"
               R"("publish":1,"quiz_type":1,"result":[{"quiz_test_id":5,"totalQus":3,"date":"05 Mar 2024",)"
               R"("totalAns":3,"totalCorrect":2,"totalWrong":1,"score":"2","totalScore":3,"passMark":50,)"
               R"("mark":66.7,"publish":1,"status":"Passed","text_color":"success"}]},)"
               R"({"id":6,"start_at":"2024-03-06 08:00:00"}],"message":null})"_ba
            << R"({"success":true,"data":[{"id":5,"user_id":1,"course_id":4,"quiz_id":2,"pass":1,)"
               R"("start_at":"2024-03-05T09:30:00.000Z","end_at":"2024-03-05T09:40:00.250Z","duration":"10",)"
               R"("publish":1,"quiz_type":1,"result":[{"quiz_test_id":5,"totalQus":3,"date":"05 Mar 2024",)"
               R"("totalAns":3,"totalCorrect":2,"totalWrong":1,"score":"2","totalScore":3,"passMark":50,)"
               R"("mark":66.7,"publish":1,"status":"Passed","text_color":"success"}]},)"
               R"({"id":6,"user_id":null,"course_id":null,"quiz_id":null,"pass":null,)"
               R"("start_at":"2024-03-06T08:00:00.000","end_at":null,"duration":null,"publish":null,)"
               R"("quiz_type":null,"result":[]}],"message":null})"_ba;
        QTest::newRow("no attempts") << u"MyQuizResultsModel"_s << R"({"data":[]})"_ba
                                     << R"({"success":null,"data":[],"message":null})"_ba;
    }

    void fullAnswersEncodeInTableOrder()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);

        checkEncodesTo(records.value(record), input, expected);
    }

    // Reads the decoded fields themselves, while the table above sees them only after encoding.
    void optionWrongIsTheOppositeOfRight()
    {
        // The "questions" in this fragment replaces the empty list of the helper; otherwise at(0)
        // below would have no element to return.
        const Decoded<QuizResultModel> m = quizResultModelFromJson(
            previewWith(R"(,"ignored":1,"questions":[{"option":[{"title":"A","right":false}]}])"_ba));
        QVERIFY(m.ok());
        // The reference points into `m`, which therefore has to stay alive while the option is
        // examined.
        const quiz_result::Option &option = m->data->questions->at(0).option->at(0);
        QCOMPARE(option.right, false);
        QCOMPARE(option.wrong, true);
    }

    // The empty forms differ by record: a preview without data gives null, whereas an attempts
    // answer gives an empty list. Likewise a question's options start as null, but an attempt's
    // result rows start as an empty list.
    void placeholders()
    {
        QCOMPARE(dumped(QuizResultModel().toJson()), R"({"success":null,"data":null,"message":null})"_ba);
        QCOMPARE(dumped(MyQuizResultsModel().toJson()), R"({"success":null,"data":[],"message":null})"_ba);
        QCOMPARE(dumped(MyQuizResultsData().toJson().at("result")), "[]"_ba);
        QCOMPARE(dumped(quiz_result::Question().toJson()),
                 R"({"qus":null,"type":null,"isSubmit":null,"isWrong":null,"answer":null,"option":null})"_ba);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("path");

        const QString preview = u"QuizResultModel"_s;
        QTest::newRow("preview without data") << preview << R"({"success":true})"_ba << u"data"_s;
        QTest::newRow("preview data a list") << preview << R"({"data":[]})"_ba << u"data"_s;
        QTest::newRow("duration a number")
            << preview << previewWith(R"(,"duration":12.5)") << u"data.duration"_s;
        // Written out in full because the helper always supplies created_at and so can't be used
        // to leave it out.
        QTest::newRow("created_at missing")
            << preview << R"({"data":{"start_at":"2024-03-05T09:30:00Z","questions":[]}})"_ba
            << u"data.created_at"_s;
        QTest::newRow("start_at day-first")
            << preview
            << R"({"data":{"created_at":"2024-03-05","start_at":"05/03/2024 09:30:00","questions":[]}})"_ba
            << u"data.start_at"_s;
        QTest::newRow("end_at not a date")
            << preview << previewWith(R"(,"end_at":"soon")") << u"data.end_at"_s;
        // Both dates are given without a time of day, and the error must still be the missing
        // list.
        QTest::newRow("questions missing")
            << preview << R"({"data":{"created_at":"2024-03-05","start_at":"2024-03-05"}})"_ba
            << u"data.questions"_s;
        // The first option is valid, which makes the expected index 1. "right" is required because
        // "wrong" is computed from it.
        QTest::newRow("option without right")
            << preview << previewWith(R"(,"questions":[{"option":[{"right":true},{"title":"B"}]}])")
            << u"data.questions[0].option[1].right"_s;
        QTest::newRow("right as text")
            << preview << previewWith(R"(,"questions":[{"option":[{"right":"true"}]}])")
            << u"data.questions[0].option[0].right"_s;
        QTest::newRow("option an object")
            << preview << previewWith(R"(,"questions":[{"option":{}}])") << u"data.questions[0].option"_s;
        // The number 1 isn't taken for true, just as the text "true" isn't in the "right as text"
        // row.
        QTest::newRow("isSubmit as number")
            << preview << previewWith(R"(,"questions":[{"isSubmit":1}])") << u"data.questions[0].isSubmit"_s;
        // mid(1) drops the opening brace of the helper's answer, so that "message" can be put in
        // front: the text becomes {"message":5,"data":{...}}.
        QTest::newRow("message a number")
            << preview << "{\"message\":5," + previewWith({}).mid(1) << u"message"_s;

        const QString attempts = u"MyQuizResultsModel"_s;
        // The placeholder encodes "data" as an empty list, but a null that is sent for it is still
        // refused.
        QTest::newRow("attempts null") << attempts << R"({"data":null})"_ba << u"data"_s;
        QTest::newRow("attempts object") << attempts << R"({"data":{}})"_ba << u"data"_s;
        QTest::newRow("attempt a number") << attempts << R"({"data":[1]})"_ba << u"data[0]"_s;
        QTest::newRow("attempt without start_at")
            << attempts << R"({"data":[{"id":5}]})"_ba << u"data[0].start_at"_s;
        QTest::newRow("attempt duration a number")
            << attempts << attemptsWith(R"(,"duration":10)") << u"data[0].duration"_s;
        QTest::newRow("rows an object") << attempts << attemptsWith(R"(,"result":{})") << u"data[0].result"_s;
        QTest::newRow("row status a number")
            << attempts << attemptsWith(R"(,"result":[{"status":1}])") << u"data[0].result[0].status"_s;
        QTest::newRow("success a text") << attempts << R"({"success":"true","data":[]})"_ba << u"success"_s;
    }

    void failures()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, input);
        QFETCH(QString, path);

        checkFailsAt(records.value(record), input, path);
    }

    // Each row states the outcome for both decoders. The two valid answers are accepted by one and
    // refused by the other, because one needs an object under "data" and the other a list.
    void answerTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<bool>("attempts");

        QTest::newRow("valid preview") << previewWith({}) << true << false;
        QTest::newRow("valid attempts") << attemptsWith({}) << false << true;
        QTest::newRow("top-level list") << "[" + attemptsWith({}) + "]" << false << false;
        QTest::newRow("top-level null") << "null"_ba << false << false;
        // The answer ends in "[]}}", so cutting three characters leaves the question list open.
        QTest::newRow("truncated") << previewWith({}).chopped(3) << false << false;
        // The brackets are balanced, so the nesting itself is what this input tries out, unlike
        // the cut-off text in the row above.
        QTest::newRow("deep nesting")
            << "{\"data\":" + QByteArray(50000, '[') + QByteArray(50000, ']') + "}" << false << false;
        QTest::newRow("empty") << QByteArray() << false << false;
    }

    void answerTexts()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, preview);
        QFETCH(bool, attempts);

        // Four calls for each row: two decoders, each with bytes and with a string. The overloads
        // of a decoder share one expectation.
        QCOMPARE(quizResultModelFromJson(text).ok(), preview);
        QCOMPARE(quizResultModelFromJson(QString::fromUtf8(text)).ok(), preview);
        QCOMPARE(myQuizResultsModelFromJson(text).ok(), attempts);
        QCOMPARE(myQuizResultsModelFromJson(QString::fromUtf8(text)).ok(), attempts);
    }
};

// No application object is created, so a test added here can't depend on one.
QTEST_APPLESS_MAIN(TestQuizResultModels)
#include "test_quiz_result_models.moc"
