/*
 * Checks how quiz records are read from JSON and written back. A data row names a record, its JSON
 * input and the result it must give; the slot looks the name up in a table of decode-and-encode
 * functions, so one slot body serves several record types. Successful rows compare one value
 * picked from the encoded result, failing rows compare the place where decoding stopped. Other
 * tests work on the record classes directly, for the complete key order and for
 * default-constructed records, and the last one feeds raw text to the quiz start decoder.
 */
#include "models/quiz/quiz.h"
#include "models/quiz/quiz_start_model.h"
#include "record_round_trip.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Maps the "record" column of the data rows to the function that decodes that type and encodes it
// again. A name in a row must match a key here exactly, because QHash::value() returns a
// default-constructed entry for an unknown key.
const QHash<QString, EncodeAgain> records{
    {u"Quiz"_s, &encodeAgain<Quiz>},
    {u"Assign"_s, &encodeAgain<Assign>},
    {u"QuestionBank"_s, &encodeAgain<QuestionBank>},
    {u"QuestionMu"_s, &encodeAgain<QuestionMu>},
    {u"QuizStartModel"_s, &encodeAgain<QuizStartModel>},
    {u"QData"_s, &encodeAgain<QData>},
};

// Mixes the forms that the decoder has to accept: settings as numbers and as texts ("status":"1"
// beside "is_taken":0), three spellings of a date, explicit nulls, an unlisted key, and a second
// option that leaves out most of its keys. The line breaks fall between JSON tokens, so they don't
// change the values.
const QByteArray fullQuiz =
    R"({"id":3,"title":"Algebra","percentage":50,"instruction":"<p>Go</p>","status":"1",
 "is_taken":0,"is_closed":"0","is_waiting":0,"is_running":1,"active_status":"1","category_id":2,
 "sub_category_id":null,"course_id":"9","created_by":1,"updated_by":1,"random_question":"1",
 "question_time_type":"0","question_time":"5","question_review":1,"show_result_each_submit":"0",
 "multiple_attend":1,"losing_focus_acceptance_number":"3","unknown":"ignored",
 "assign":[{"id":11,"created_at":"2024-03-05 10:20:30","updated_at":"2024-03-05T10:20:30.123456Z",
  "online_exam_id":3,"question_bank_id":21,"created_by":1,"updated_by":null,
  "question_bank":{"id":21,"type":"M","question":"<p>2+2?</p>","marks":"2","trueFalse":null,
   "suitable_words":"four","number_of_option":"2","q_group_id":1,"category_id":2,"sub_category_id":null,
   "active_status":1,"created_at":"2024-03-05T10:20:30+02:00","updated_at":null,"user_id":1,"image":"q.png",
   "question_mu":[{"id":31,"title":"4","status":"1","active_status":1,"created_at":null,"updated_at":null,
     "question_bank_id":21,"created_by":1,"updated_by":1},{"id":32,"title":"5","status":0}]}}]})";

// A bare key and value without braces, to be spliced into the objects that rows build. Rows whose
// input needs a valid start_at use it, so that the key under test is the one that decides the
// result.
const QByteArray startAt = R"("start_at":"2024-03-05 10:20:30")";
// The smallest question bank that decodes: "marks" and "question_mu" are required, while an empty
// option list is enough.
const QByteArray bank = R"({"marks":1,"question_mu":[]})";

} // namespace

// Qt Test runs the private slots as tests. A slot with the suffix _data isn't a test itself: it
// fills the table for the slot of the same name, which then runs once for each row, so the two
// must be renamed together.
class TestQuizModels : public QObject {
    Q_OBJECT

private slots:
    // Compares the whole text rather than single values, so a key that moves, disappears or is
    // added fails the test as well as a wrong value.
    void fullQuizEncodesInTableOrder()
    {
        const Decoded<Json> parsed = json::parse(fullQuiz);
        QVERIFY(parsed.ok());
        const Decoded<Quiz> quiz = Quiz::fromJson(*parsed);
        // The conditional keeps error() from being called on a result that holds a value.
        QVERIFY2(quiz.ok(), qPrintable(quiz ? QString() : quiz.error().toString()));
        QCOMPARE(quiz->losingFocusAcceptanceNumber, 3);
        QCOMPARE(quiz->assign->at(0).questionBank->questionMu->size(), 2);

        // The expected text differs from the input where the encoder normalises: percentage 50
        // becomes the text "50.0", marks "2" becomes 2.0, and 10:20:30+02:00 becomes
        // 08:20:30.000Z. A date without a zone stays without one and gains milliseconds, while the
        // microseconds of the assign's updated_at come through unchanged. Option 32 was sent with
        // three keys, and its absent ones are written as null. Adjacent raw literals are joined
        // before the _ba suffix applies, so the splits add no characters.
        const QByteArray expected =
            R"({"id":3,"title":"Algebra","percentage":"50.0","instruction":"<p>Go</p>",)"
            R"("status":1,"is_taken":0,"is_closed":0,"is_waiting":0,"is_running":1,)"
            R"("active_status":1,"category_id":2,"sub_category_id":null,"course_id":"9",)"
            R"("created_by":1,"updated_by":1,"random_question":1,"question_time_type":0,)"
            R"("question_time":5,"question_review":1,"show_result_each_submit":0,)"
            R"("multiple_attend":1,"assign":[{"id":11,"created_at":"2024-03-05T10:20:30.000",)"
            R"("updated_at":"2024-03-05T10:20:30.123456Z","online_exam_id":3,)"
            R"("question_bank_id":21,"created_by":1,"updated_by":null,"question_bank":{"id":21,)"
            R"("type":"M","question":"<p>2+2?</p>","marks":2.0,"trueFalse":null,)"
            R"("suitable_words":"four","number_of_option":2,"q_group_id":1,"category_id":2,)"
            R"("sub_category_id":null,"active_status":1,"created_at":"2024-03-05T08:20:30.000Z",)"
            R"("updated_at":null,"user_id":1,"image":"q.png","question_mu":[{"id":31,"title":"4",)"
            R"("status":1,"active_status":1,"created_at":null,"updated_at":null,)"
            R"("question_bank_id":21,"created_by":1,"updated_by":1},{"id":32,"title":"5",)"
            R"("status":0,"active_status":null,"created_at":null,"updated_at":null,)"
            R"("question_bank_id":null,"created_by":null,"updated_by":null}]}}]})"_ba;
        const Json encoded = quiz->toJson();
        QCOMPARE(dumped(encoded), expected);

        // Decoding the encoder's output gives the same values, less the leave limit.
        const Decoded<Quiz> again = Quiz::fromJson(encoded);
        QVERIFY(again.ok());
        // The normalised forms must themselves be accepted and left alone: "50.0" has to stay
        // "50.0" and 2.0 has to stay 2.0, or the text would drift with each pass.
        QCOMPARE(dumped(again->toJson()), expected);
        QCOMPARE(again->losingFocusAcceptanceNumber, std::nullopt);
    }

    // A default-constructed record encodes with its keys present and null. That differs from
    // decoding an empty object, where the percentage becomes the text "null", as the "percentage
    // missing" row shows.
    void placeholdersAreAllNull()
    {
        const Json quiz = Quiz().toJson();
        // The count comes before the loop because a loop over an empty object would pass without
        // checking anything. The 22 keys are those of the full quiz above; the leave limit isn't
        // among them, since it is read but not written.
        QCOMPARE(quiz.size(), 22u);
        for (const auto &[key, value] : quiz.items())
            QVERIFY2(value.is_null(), key.c_str());
        QCOMPARE(dumped(QuizStartModel().toJson()), u"{\"success\":null,\"data\":null}"_s);
        QCOMPARE(dumped(Assign().toJson().at("question_bank")), u"null"_s);
    }

    // "pointer" is a JSON pointer into the encoded result, not into the input, and "expected" is
    // the dumped JSON of the value found there. Quotes therefore matter: "\"50.0\"" is a text,
    // while 50.0 would be a number.
    void decodes_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("pointer");
        QTest::addColumn<QByteArray>("expected");

        // The text "0" and the number 0 must both give the integer 0, and a null must not be
        // turned into 0. The three time type rows keep these cases apart.
        QTest::newRow("time type text 0")
            << u"Quiz"_s << R"({"question_time_type":"0"})"_ba << u"/question_time_type"_s << "0"_ba;
        QTest::newRow("time type number 0")
            << u"Quiz"_s << R"({"question_time_type":0})"_ba << u"/question_time_type"_s << "0"_ba;
        QTest::newRow("time type null is absent")
            << u"Quiz"_s << R"({"question_time_type":null})"_ba << u"/question_time_type"_s << "null"_ba;
        QTest::newRow("negative setting") << u"Quiz"_s << R"({"status":"-2"})"_ba << u"/status"_s << "-2"_ba;
        QTest::newRow("percentage number")
            << u"Quiz"_s << R"({"percentage":50})"_ba << u"/percentage"_s << "\"50.0\""_ba;
        QTest::newRow("percentage text")
            << u"Quiz"_s << R"({"percentage":"50"})"_ba << u"/percentage"_s << "\"50.0\""_ba;
        QTest::newRow("percentage fraction")
            << u"Quiz"_s << R"({"percentage":"4.5"})"_ba << u"/percentage"_s << "\"4.5\""_ba;
        // A percentage that is missing, not numeric or a boolean doesn't fail the quiz. It is
        // encoded as the four-letter text "null", which is not the same as a JSON null.
        QTest::newRow("percentage missing") << u"Quiz"_s << R"({})"_ba << u"/percentage"_s << "\"null\""_ba;
        QTest::newRow("percentage not a number")
            << u"Quiz"_s << R"({"percentage":"abc"})"_ba << u"/percentage"_s << "\"null\""_ba;
        QTest::newRow("percentage boolean")
            << u"Quiz"_s << R"({"percentage":true})"_ba << u"/percentage"_s << "\"null\""_ba;
        // A null list and an empty list stay distinct through decoding and encoding.
        QTest::newRow("assign null stays null")
            << u"Quiz"_s << R"({"assign":null})"_ba << u"/assign"_s << "null"_ba;
        QTest::newRow("assign empty stays empty")
            << u"Quiz"_s << R"({"assign":[]})"_ba << u"/assign"_s << "[]"_ba;
        // The id isn't converted: a text "7" is written back as a text, unlike the settings, where
        // "1" becomes 1.
        QTest::newRow("id kept as sent") << u"Quiz"_s << R"({"id":"7"})"_ba << u"/id"_s << "\"7\""_ba;

        QTest::newRow("assign without created_at")
            << u"Assign"_s << "{\"question_bank\":" + bank + "}" << u"/created_at"_s << "null"_ba;
        QTest::newRow("no options") << u"QuestionBank"_s << bank << u"/question_mu"_s << "[]"_ba;
        QTest::newRow("marks from text")
            << u"QuestionBank"_s << R"({"marks":"4","question_mu":[]})"_ba << u"/marks"_s << "4.0"_ba;
        QTest::newRow("marks real") << u"QuestionBank"_s << R"({"marks":4.5,"question_mu":[]})"_ba
                                    << u"/marks"_s << "4.5"_ba;
        QTest::newRow("status text") << u"QuestionMu"_s << R"({"status":"1"})"_ba << u"/status"_s << "1"_ba;
        QTest::newRow("status number") << u"QuestionMu"_s << R"({"status":1})"_ba << u"/status"_s << "1"_ba;

        // Ids in the attempt are written as texts, and a number keeps its own spelling: 12 gives
        // "12", and 4.0 in the next row gives "4.0", not "4".
        QTest::newRow("course id as text")
            << u"QuizStartModel"_s << R"({"success":true,"data":{"course_id":12,)"_ba + startAt + "}}"
            << u"/data/course_id"_s << "\"12\""_ba;
        QTest::newRow("quiz id real as text")
            << u"QData"_s << R"({"quiz_id":4.0,)"_ba + startAt + "}" << u"/quiz_id"_s << "\"4.0\""_ba;
        // Without a zone the time is kept as given and no Z is added. With an offset it is moved
        // to UTC, as in the row below: 10:20:30.5+02:00 minus two hours gives 08:20:30.500Z.
        QTest::newRow("start with blank, local")
            << u"QData"_s << "{" + startAt + "}" << u"/start_at"_s << "\"2024-03-05T10:20:30.000\""_ba;
        QTest::newRow("start with T and Z") << u"QData"_s << R"({"start_at":"2024-03-05T10:20:30Z"})"_ba
                                            << u"/start_at"_s << "\"2024-03-05T10:20:30.000Z\""_ba;
        QTest::newRow("start with offset") << u"QData"_s << R"({"start_at":"2024-03-05T10:20:30.5+02:00"})"_ba
                                           << u"/start_at"_s << "\"2024-03-05T08:20:30.500Z\""_ba;
        // The empty pointer selects the whole document, so this row checks the key order of the
        // answer and of the attempt inside it. The input has "id" first and the output has it
        // last.
        QTest::newRow("attempt in table order")
            << u"QuizStartModel"_s
            << R"({"data":{"id":77,"duration":null,"end_at":"x","quiz_type":2,"quiz_id":"5","course_id":null,)"_ba +
                   R"("user_id":1,"start_at":"2024-03-05T10:20:30Z"}})"
            << u""_s
            << R"({"success":null,"data":{"user_id":1,"course_id":null,"quiz_id":"5","quiz_type":2,)"
               R"("start_at":"2024-03-05T10:20:30.000Z","end_at":"x","duration":null,"id":77}})"_ba;
    }

    void decodes()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, input);
        QFETCH(QString, pointer);
        QFETCH(QByteArray, expected);

        // The table's function does both steps, so a failure here means that the input was refused
        // before there was anything to compare.
        const Decoded<Json> encoded = records.value(record)(input);
        QVERIFY2(encoded.ok(), qPrintable(encoded ? QString() : encoded.error().toString()));
        QCOMPARE(dumped(encoded->at(Json::json_pointer(pointer.toStdString()))), expected);
    }

    // "path" is the place where decoding must fail, written with dots for keys and [n] for list
    // positions counted from 0. Checking the place as well as the failure keeps a row from passing
    // because of some other bad key.
    void failures_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("path");

        QTest::newRow("title not a text") << u"Quiz"_s << R"({"title":5})"_ba << u"title"_s;
        QTest::newRow("time type not an integer")
            << u"Quiz"_s << R"({"question_time_type":"x"})"_ba << u"question_time_type"_s;
        // Integers in text form may not have a fraction, even a zero one: "5" is accepted for
        // question_time, "1.0" is not.
        QTest::newRow("time with a fraction")
            << u"Quiz"_s << R"({"question_time":"1.0"})"_ba << u"question_time"_s;
        QTest::newRow("setting boolean") << u"Quiz"_s << R"({"is_taken":true})"_ba << u"is_taken"_s;
        QTest::newRow("leave limit not an integer")
            << u"Quiz"_s << R"({"losing_focus_acceptance_number":"many"})"_ba
            << u"losing_focus_acceptance_number"_s;
        QTest::newRow("assign object") << u"Quiz"_s << R"({"assign":{}})"_ba << u"assign"_s;
        QTest::newRow("assign element number") << u"Quiz"_s << R"({"assign":[1]})"_ba << u"assign[0]"_s;
        QTest::newRow("assign without question")
            << u"Quiz"_s << R"({"assign":[{"id":1}]})"_ba << u"assign[0].question_bank"_s;
        // One bad option deep inside fails the whole quiz instead of being skipped. The first
        // option is valid, so the index in the path must be 1.
        QTest::newRow("bad option fails the quiz")
            << u"Quiz"_s << R"({"assign":[{"question_bank":{"marks":1,"question_mu":[{"status":1},{}]}}]})"_ba
            << u"assign[0].question_bank.question_mu[1].status"_s;

        QTest::newRow("assign date not a text")
            << u"Assign"_s << "{\"created_at\":5,\"question_bank\":" + bank + "}" << u"created_at"_s;
        QTest::newRow("question bank a list")
            << u"Assign"_s << R"({"question_bank":[]})"_ba << u"question_bank"_s;

        QTest::newRow("marks missing") << u"QuestionBank"_s << R"({"question_mu":[]})"_ba << u"marks"_s;
        QTest::newRow("marks empty text")
            << u"QuestionBank"_s << R"({"marks":"","question_mu":[]})"_ba << u"marks"_s;
        QTest::newRow("marks not a number")
            << u"QuestionBank"_s << R"({"marks":"abc","question_mu":[]})"_ba << u"marks"_s;
        // A missing or null option list is an error here, whereas a quiz may have a null "assign".
        QTest::newRow("options missing") << u"QuestionBank"_s << R"({"marks":1})"_ba << u"question_mu"_s;
        QTest::newRow("options null")
            << u"QuestionBank"_s << R"({"marks":1,"question_mu":null})"_ba << u"question_mu"_s;
        QTest::newRow("day-first date")
            << u"QuestionBank"_s << R"({"marks":1,"question_mu":[],"updated_at":"05/03/2024"})"_ba
            << u"updated_at"_s;
        QTest::newRow("option count a word")
            << u"QuestionBank"_s << R"({"marks":1,"question_mu":[],"number_of_option":"two"})"_ba
            << u"number_of_option"_s;

        QTest::newRow("status boolean") << u"QuestionMu"_s << R"({"status":true})"_ba << u"status"_s;
        QTest::newRow("status missing") << u"QuestionMu"_s << R"({"title":"A"})"_ba << u"status"_s;
        QTest::newRow("option title number")
            << u"QuestionMu"_s << R"({"status":1,"title":4})"_ba << u"title"_s;

        QTest::newRow("start data null")
            << u"QuizStartModel"_s << R"({"success":false,"data":null})"_ba << u"data"_s;
        // The data is complete, so the text in "success" is the one thing that can fail.
        QTest::newRow("start success text")
            << u"QuizStartModel"_s << R"({"success":"yes","data":{)"_ba + startAt + "}}" << u"success"_s;
        QTest::newRow("start without start_at")
            << u"QuizStartModel"_s << R"({"success":true,"data":{}})"_ba << u"data.start_at"_s;
        QTest::newRow("start_at day-first")
            << u"QData"_s << R"({"start_at":"05/03/2024 10:20:30"})"_ba << u"start_at"_s;
        QTest::newRow("start_at a number") << u"QData"_s << R"({"start_at":1709634030})"_ba << u"start_at"_s;
    }

    void failures()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, input);
        QFETCH(QString, path);

        checkFailsAt(records.value(record), input, path);
    }

    // These rows start from raw text instead of a named record, so they also cover input that
    // isn't JSON at all. "ok" tells whether decoding must succeed.
    void startAnswerText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");

        QTest::newRow("object") << R"({"success":true,"data":{"id":5,)"_ba + startAt + "}}" << true;
        QTest::newRow("list") << R"([{"data":{}}])"_ba << false;
        QTest::newRow("text") << R"("data")"_ba << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("truncated") << R"({"success":true,"data":{"id":5,)"_ba << false;
        // 100000 opening brackets that are never closed. The decoder has to return an error for
        // them; running out of stack would end the whole test program.
        QTest::newRow("deep nesting") << "{\"data\":" + QByteArray(100000, '[') << false;
        QTest::newRow("not JSON") << "<html>502</html>"_ba << false;
    }

    void startAnswerText()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);

        // The byte array and the string overloads must agree on the same text, so both are checked
        // against one expectation.
        QCOMPARE(quizStartModelFromJson(text).ok(), ok);
        QCOMPARE(quizStartModelFromJson(QString::fromUtf8(text)).ok(), ok);
    }
};

// Runs the slots without creating an application object. The .moc file has to be included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_APPLESS_MAIN(TestQuizModels)
#include "test_quiz_models.moc"
