/*
 * Checks the decoding and encoding of the course details record with its nested lessons, files,
 * comments, enrolments, reviews and quizzes. Most slots start from the valid answer built by
 * course(), change one value at a JSON pointer, and look either at the error path or at what the
 * encoder then writes. Others feed the nested records their own encoded text, or pass raw text
 * through the text-level decoder. The two directions are not symmetric: some keys are read under
 * one name and written under another, and absent lists are written as empty ones.
 */
#include "models/course/course_main.h"
#include "unit/models/model_fixture.h"
#include "unit/models/record_round_trip.h"

#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Mixes numbers and texts for marks and gives status as a text, as the decoder must accept both.
// The two questions have the ids 1 and 2 in that order, which quizIsSharedBetweenCopies() relies
// on.
const char *const quizText = R"({"id":9,"title":"Check quiz","percentage":50,"status":"1",
    "assign":[{"id":1,"question_bank":{"id":1,"type":"M","question":"Q1","marks":"1","question_mu":[]}},
              {"id":2,"question_bank":{"id":2,"type":"M","question":"Q2","marks":1,"question_mu":[]}}]})";

// A course as the details answer carries it, with one element in every list.
const char *const courseText = R"({"id":12,"category_id":1,"subcategory_id":null,"user_id":2,"lang_id":"en",
    "title":"Flutter basics","slug":"flutter-basics","duration":"2.5","image":"c.png","thumbnail":"t.png",
    "price":"49.99","discount_price":"39.99","publish":1,"status":1,"trailer_link":"trailer-1",
    "host":"Youtube","meta_description":"m","about":"<p>About</p>","total_enrolled":5,"type":1,
    "sumRev":4,"purchasePrice":39.99,"enrollCount":5,
    "instructors":{"id":2,"name":"Ada","image":"ada.png","total_rating":"4.50"},
    "chapters":[{"id":1,"course_id":12,"name":"Start","chapter_no":1,"is_lock":0}],
    "lessons":[{"id":100,"course_id":12,"chapter_id":"1","name":"Intro","video_url":"abc","host":"Youtube",
                "duration":12,"is_lock":0,"is_quiz":"0"},
               {"id":101,"course_id":12,"chapter_id":1,"quiz_id":9,"name":"Check","duration":1.5,
                "is_lock":"1","is_quiz":1,"quiz":[]}],
    "files":[{"id":1,"course_id":12,"fileName":"notes.pdf","file":"uploads/notes.pdf","lock":0,"status":1}],
    "comments":[{"user_id":3,"course_id":12,"instructor_id":2,"status":1,"comment":"How?",
                 "submittedDate":"2024-03-05","commentDate":"5 Mar 2024","user":{"id":3,"name":"Bo"}}],
    "enrolls":[{"id":1,"tracking":"T1","user_id":"15","course_id":12,"purchase_price":39.99,
                "created_at":"2024-03-05T10:20:30Z","updated_at":"2024-03-05 10:20:30","enrolledDate":"5 Mar"}],
    "reviews":[{"id":1,"star":"4.5","comment":"Good","created_at":"2024-03-05T10:20:30Z","userId":3,
                "userName":"Bo"}],
    "reveiw":"4.3","class":[],"course_level":{"id":2,"title":"Beginner"},
    "requirements":"<p>None</p>","outcomes":null})";

// The end carries a time of day and the start does not; the row that uses this expects only the
// date to be written.
const char *const liveClassText = R"({"start_date":"2024-03-05","end_date":"2024-03-06T18:00:00"})";

// Builds a new value on every call, so a test can change its copy without affecting the next one.
Json course()
{
    Json j = Json::parse(courseText);
    j["quiz"] = Json::parse(quizText);
    // Adds the quiz to the empty list of the second lesson. The index and the "quiz":[] in the
    // text belong together: rows with /lessons/1/quiz/0 need this element.
    j["lessons"][1]["quiz"].push_back(Json::parse(quizText));
    return j;
}

// Decodes under the prefix "data", so error paths read like data.lessons[0].is_lock. failures()
// adds the same prefix to the path it expects.
Decoded<CourseMain> decoded(const Json &j)
{
    return CourseMain::fromJson(j, u"data"_s);
}

// Maps the names in the nestedRoundTrip() rows to decode-and-encode functions. A new row with
// another record needs an entry here first, since value() gives an unknown name a
// default-constructed EncodeAgain.
const QHash<QString, EncodeAgain> records{
    {u"Chapter"_s, &encodeAgain<Chapter>},         {u"Lesson"_s, &encodeAgain<Lesson>},
    {u"FileElement"_s, &encodeAgain<FileElement>}, {u"Comment"_s, &encodeAgain<Comment>},
    {u"Enroll"_s, &encodeAgain<Enroll>},           {u"Review"_s, &encodeAgain<Review>},
    {u"CourseLevel"_s, &encodeAgain<CourseLevel>},
};

} // namespace

class TestCourseDetails : public QObject {
    Q_OBJECT

private slots:
    void decodesACourse()
    {
        const Decoded<CourseMain> c = decoded(course());
        // The message argument may be evaluated even when the check passes, so the conditional
        // keeps error() from being called on a successful result.
        QVERIFY2(c.ok(), qPrintable(c ? QString() : c.error().toString()));
        // The id is kept as a raw Json value and compared as one, unlike typed fields such as
        // title or duration.
        QCOMPARE(c->id, Json(12));
        QCOMPARE(c->title, u"Flutter basics"_s);
        // The fixture holds the text "2.5"; the record holds a number.
        QCOMPARE(c->duration, 2.5);
        QCOMPARE(c->instructors->name, u"Ada"_s);
        QCOMPARE(c->chapters->size(), 1);
        QCOMPARE(c->lessons->at(1).isQuiz, 1);
        // The list holds handles to quizzes rather than quizzes, hence the second arrow after
        // first().
        QCOMPARE(c->lessons->at(1).quiz->first()->title, u"Check quiz"_s);
        QCOMPARE(c->files->first().file, u"uploads/notes.pdf"_s);
        QCOMPARE(c->comments->first().user->name, u"Bo"_s);
        // Arrives as the text "15" and is stored as an integer.
        QCOMPARE(c->enrolls->first().userId, 15);
        QCOMPARE(c->reviews->first().star, 4.5);
        // The review has no userImage key, and the decoder gives it an empty text.
        QCOMPARE(c->reviews->first().userImage, QString());
        // Read from the key "reveiw", which is how the answer spells it, and kept as a text.
        QCOMPARE(c->review, Json("4.3"));
        QCOMPARE(c->quiz->assign->size(), 2);
        QCOMPARE(c->courseLevel->title, u"Beginner"_s);
        // An empty list under "class" means that there is no live class.
        QVERIFY(!c->classData);
        // Neither key occurs in the fixture, so both must stay unset without failing the decode.
        QVERIFY(!c->level && !c->iapProductId);
    }

    // Each "decode fails when" that matters, with the path the error must name.
    void failures_data()
    {
        // Rows give a name, a JSON pointer into course(), the new value as JSON text and the
        // expected path without the "data." prefix. Rows named "missing" pass an empty value text,
        // which is different from the text null.
        failureColumns();
        failureRow("title a number", "/title", "5", "title");
        failureRow("image a number", "/image", "5", "image");
        failureRow("about a list", "/about", "[]", "about");
        failureRow("sumRev a text", "/sumRev", R"("4")", "sumRev");
        failureRow("requirements a number", "/requirements", "5", "requirements");
        failureRow("outcomes an object", "/outcomes", "{}", "outcomes");
        // An empty object is taken as a class and fails on its first needed key, while an empty
        // list is accepted as no class at all.
        failureRow("class an empty object", "/class", "{}", "class.start_date");
        failureRow("class a text", "/class", R"("x")", "class");
        failureRow("class a boolean", "/class", "true", "class");
        failureRow("instructor a text", "/instructors", R"("Ada")", "instructors");
        failureRow("instructor id a text", "/instructors/id", R"("2")", "instructors.id");
        failureRow("chapters a text", "/chapters", R"("x")", "chapters");
        failureRow("chapter not an object", "/chapters/0", "1", "chapters[0]");
        failureRow("chapter name a number", "/chapters/0/name", "1", "chapters[0].name");
        // The lock flag takes an integer or a text holding one. A boolean, "1.0", null and an
        // absent key are refused in these four rows, so there is no default that could show a
        // lesson as unlocked by accident.
        failureRow("is_lock true", "/lessons/0/is_lock", "true", "lessons[0].is_lock");
        failureRow("is_lock 1.0", "/lessons/0/is_lock", R"("1.0")", "lessons[0].is_lock");
        failureRow("is_lock null", "/lessons/0/is_lock", "null", "lessons[0].is_lock");
        failureRow("is_lock missing", "/lessons/0/is_lock", "", "lessons[0].is_lock");
        failureRow("is_quiz missing", "/lessons/1/is_quiz", "", "lessons[1].is_quiz");
        failureRow("lesson quiz a text", "/lessons/1/quiz", R"("x")", "lessons[1].quiz");
        // Shows that the path runs through both lists, the lesson's index and the quiz's, down to
        // the field.
        failureRow("lesson quiz fails inside", "/lessons/1/quiz/0/status", R"("x")",
                   "lessons[1].quiz[0].status");
        failureRow("file path a number", "/files/0/file", "3", "files[0].file");
        failureRow("comment author a text", "/comments/0/user", R"("Bo")", "comments[0].user");
        failureRow("comment author id a text", "/comments/0/user/id", R"("3")", "comments[0].user.id");
        failureRow("enrol user_id 15.0", "/enrolls/0/user_id", R"("15.0")", "enrolls[0].user_id");
        failureRow("enrol user_id missing", "/enrolls/0/user_id", "", "enrolls[0].user_id");
        // "5 Mar" is fine for enrolledDate, which is free text, but created_at has to be a date
        // that can be parsed.
        failureRow("enrol created_at not a date", "/enrolls/0/created_at", R"("5 Mar")",
                   "enrolls[0].created_at");
        failureRow("enrol updated_at missing", "/enrolls/0/updated_at", "", "enrolls[0].updated_at");
        failureRow("review star missing", "/reviews/0/star", "", "reviews[0].star");
        // A star rating has no fallback: an empty text fails here, whereas the same empty text in
        // the course duration becomes 0.0.
        failureRow("review star empty text", "/reviews/0/star", R"("")", "reviews[0].star");
        failureRow("review created_at missing", "/reviews/0/created_at", "", "reviews[0].created_at");
        // An absent userImage is accepted as an empty text, but a present one must be a text.
        failureRow("review userImage a number", "/reviews/0/userImage", "5", "reviews[0].userImage");
        failureRow("quiz a text", "/quiz", R"("x")", "quiz");
        // Being absent and being of the wrong type differ: without the key the level id becomes 0,
        // with a text it fails.
        failureRow("course_level id a text", "/course_level/id", R"("3")", "course_level.id");
        failureRow("course_level a list", "/course_level", "[]", "course_level");
    }
    void failures()
    {
        QFETCH(QByteArray, pointer);
        QFETCH(QByteArray, value);
        QFETCH(QString, path);
        // One value is changed in an otherwise valid course, so the error can only come from that
        // change.
        const Decoded<CourseMain> c = decoded(patched(course(), pointer, value));
        QVERIFY(!c.ok());
        QCOMPARE(c.error().path, u"data."_s + path);
    }

    // Defaults, text-parsed numbers and kept values, seen through what the encoder writes.
    void values_data()
    {
        valueColumns();
        // Columns after the name are the pointer to change, the new value, the pointer to read in
        // the output, and the expected JSON text there. Two pointers are needed because some keys
        // are written under another name.
        valueRow("duration text", "/duration", R"("2.5")", "/duration", "2.5");
        valueRow("duration integer", "/duration", "3", "/duration", "3.0");
        valueRow("duration empty text", "/duration", R"("")", "/duration", "0.0");
        valueRow("duration not a number", "/duration", R"("abc")", "/duration", "0.0");
        // 1e400 is beyond the largest double, about 1.8e308, and must give 0.0 instead of
        // infinity.
        valueRow("duration overflowing", "/duration", R"("1e400")", "/duration", "0.0");
        valueRow("duration boolean", "/duration", "true", "/duration", "0.0");
        valueRow("duration null", "/duration", "null", "/duration", "0.0");
        valueRow("duration missing", "/duration", "", "/duration", "0.0");
        // The fallback is the integer 0, not 0.0, and a given value keeps its type, so the text
        // "0" two rows below stays a text.
        valueRow("discount_price missing", "/discount_price", "", "/discount_price", "0");
        valueRow("discount_price null", "/discount_price", "null", "/discount_price", "0");
        valueRow("discount_price text kept", "/discount_price", R"("0")", "/discount_price", R"("0")");
        valueRow("image null", "/image", "null", "/image", R"("")");
        valueRow("thumbnail missing", "/thumbnail", "", "/thumbnail", R"("")");
        valueRow("about missing", "/about", "", "/about", R"("")");
        // Unlike discount_price, an absent price has no default and is written as null.
        valueRow("price missing", "/price", "", "/price", "null");
        // The rating comes in as "reveiw" and goes out as "review", with its type unchanged: a
        // text stays a text and 4 stays 4.
        valueRow("rating text under review", "/reveiw", R"("4.3")", "/review", R"("4.3")");
        valueRow("rating number under review", "/reveiw", "4", "/review", "4");
        valueRow("sumRev integer", "/sumRev", "4", "/sumRev", "4.0");
        // Null stays null here, while a null duration turns into 0.0; sumRev has no default.
        valueRow("sumRev null", "/sumRev", "null", "/sumRev", "null");
        valueRow("class list", "/class", "[]", "/class", "null");
        // The time is cut off: 2024-03-06T18:00:00 is written as 2024-03-06.
        valueRow("class end date alone", "/class", liveClassText, "/class/end_date", R"("2024-03-06")");
        valueRow("chapters null", "/chapters", "null", "/chapters", "[]");
        // The encoder writes neither outcomes nor requirements, so these two rows read the title
        // instead. They show only that the decode succeeds without those values.
        valueRow("outcomes null", "/outcomes", "null", "/title", R"("Flutter basics")");
        valueRow("requirements missing", "/requirements", "", "/title", R"("Flutter basics")");
        // A lesson's duration goes the other way from the course's: numbers become texts, 12
        // giving "12" and 1.5 giving "1.5". Texts such as "1:30" pass unchanged, so code must not
        // expect a number in it.
        valueRow("lesson duration 12", "/lessons/0/duration", "12", "/lessons/0/duration", R"("12")");
        valueRow("lesson duration 1.5", "/lessons/0/duration", "1.5", "/lessons/0/duration", R"("1.5")");
        valueRow("lesson duration missing", "/lessons/0/duration", "", "/lessons/0/duration", R"("0")");
        valueRow("lesson duration text kept", "/lessons/0/duration", R"("1:30")", "/lessons/0/duration",
                 R"("1:30")");
        valueRow("is_lock text", "/lessons/0/is_lock", R"("1")", "/lessons/0/is_lock", "1");
        // Negative integers are accepted, so the flag is not limited to 0 and 1.
        valueRow("is_lock negative text", "/lessons/0/is_lock", R"("-1")", "/lessons/0/is_lock", "-1");
        valueRow("lesson quiz missing", "/lessons/1/quiz", "", "/lessons/1/quiz", "[]");
        valueRow("star text", "/reviews/0/star", R"("4.5")", "/reviews/0/star", "4.5");
        valueRow("star integer", "/reviews/0/star", "4", "/reviews/0/star", "4.0");
        valueRow("star integer text", "/reviews/0/star", R"("4")", "/reviews/0/star", "4.0");
        valueRow("enrol user_id number", "/enrolls/0/user_id", "15", "/enrolls/0/user_id", "15");
        // The offset is applied and the result written in UTC: 10:20:30 at +02:00 is 08:20:30Z. A
        // space in place of the T is accepted on input.
        valueRow("enrol date with offset", "/enrolls/0/created_at", R"("2024-03-05 10:20:30+02:00")",
                 "/enrolls/0/created_at", R"("2024-03-05T08:20:30.000Z")");
        // Six fraction digits survive, while a time without a fraction is written with three
        // zeros.
        valueRow("enrol date with microseconds", "/enrolls/0/created_at", R"("2024-03-05T10:20:30.123456Z")",
                 "/enrolls/0/created_at", R"("2024-03-05T10:20:30.123456Z")");
        valueRow("level id missing", "/course_level/id", "", "/course_level/id", "0");
        valueRow("level title null", "/course_level/title", "null", "/course_level/title", R"("")");
    }
    void values()
    {
        QFETCH(QByteArray, pointer);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, expected);
        const Decoded<CourseMain> c = decoded(patched(course(), pointer, value));
        QVERIFY2(c.ok(), qPrintable(c ? QString() : c.error().toString()));
        // Comparing the dumped text keeps 0 and 0.0, or 4 and "4", apart. at() throws on an absent
        // key, so a row expecting null also proves that the key is written.
        QCOMPARE(dumped(c->toJson().at(Json::json_pointer(written.toStdString()))), expected);
    }

    // A null list and an erased one both leave the field unset, while [] gives a present, empty
    // list. The encoder writes [] in either case, so the difference can be seen only on the record
    // itself.
    void absentListsStayApartFromEmptyOnes()
    {
        Json j = course();
        j["chapters"] = nullptr;
        j.erase("files");
        j["reviews"] = Json::array();
        const Decoded<CourseMain> c = decoded(j);
        QVERIFY(c.ok());
        QVERIFY(!c->chapters);
        QVERIFY(!c->files);
        QVERIFY(c->reviews && c->reviews->isEmpty());
    }

    // An unfilled record writes its six lists as [] and the remaining keys as null. Defaults such
    // as 0.0 for duration come from decoding and do not appear here. The text also fixes the order
    // of the keys.
    void emptyRecordEncoding()
    {
        QCOMPARE(dumped(CourseMain().toJson()),
                 R"({"id":null,"category_id":null,"subcategory_id":null,"quiz_id":null,"class_id":null,)"
                 R"("user_id":null,"lang_id":null,"title":null,"slug":null,"duration":null,"image":null,)"
                 R"("thumbnail":null,"price":null,"discount_price":null,"publish":null,"status":null,)"
                 R"("level":null,"review":null,"trailer_link":null,"host":null,"meta_keywords":null,)"
                 R"("meta_description":null,"about":null,"special_commission":null,"total_enrolled":null,)"
                 R"("type":null,"sumRev":null,"purchasePrice":null,"enrollCount":null,"user":null,)"
                 R"("enrolls":[],"chapters":[],"lessons":[],"files":[],"comments":[],"reviews":[],)"
                 R"("class":null,"quiz":null,"course_level":null,"iap_product_id":null})"_ba);
        QCOMPARE(dumped(FileElement().toJson()),
                 R"({"id":null,"course_id":null,"fileName":null,"file":null,"lock":null,"status":null})"_ba);
    }

    // The encoder writes the instructor under "user" and the rating under "review", which the
    // decoder does not read back; everything else survives a second pass unchanged.
    void encodeThenDecode()
    {
        Json j = course();
        // With no chapters in the input, the first pass leaves them unset and writes []; the
        // second pass then reads a present, empty list, which is checked below.
        j.erase("chapters");
        const Decoded<CourseMain> first = decoded(j);
        QVERIFY(first.ok());
        const Json written = first->toJson();
        QCOMPARE(dumped(written.at("user").at("name")), R"("Ada")"_ba);

        const Decoded<CourseMain> second = decoded(written);
        QVERIFY2(second.ok(), qPrintable(second ? QString() : second.error().toString()));
        QVERIFY(!second->instructors);
        QVERIFY(!second->review);
        QVERIFY(second->chapters && second->chapters->isEmpty());
        // Starts from the first output and clears the two keys that the decoder reads under other
        // names. Comparing the whole text shows that the other keys, nested records included, come
        // through the second pass unchanged.
        Json expected = written;
        expected["user"] = nullptr;
        expected["review"] = nullptr;
        QCOMPARE(dumped(second->toJson()), dumped(expected));
    }

    void nestedRoundTrip_data()
    {
        // There is no column for the expected result: the text is both input and expectation, so
        // it has to be in the encoder's exact form, with its key order and null keys written out.
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("chapter; no key fills the dates")
            << u"Chapter"_s
            << R"({"id":1,"course_id":12,"name":"Start","chapter_no":1,"is_lock":0,"unlock_date":null,)"
               R"("unlock_days":"3","created_at":null,"updated_at":null})"_ba;
        // Flags appear as numbers and the duration as a text, because that is how they are
        // written. With is_lock as "0" the row would decode but no longer match.
        QTest::newRow("lesson")
            << u"Lesson"_s
            << R"({"id":100,"course_id":12,"chapter_id":"1","quiz_id":null,"name":"Intro",)"
               R"("description":"d","video_url":"abc","host":"Youtube","duration":"12",)"
               R"("is_lock":0,"is_quiz":0,"quiz":[]})"_ba;
        QTest::newRow("file")
            << u"FileElement"_s
            << R"({"id":1,"course_id":12,"fileName":"notes.pdf","file":"uploads/notes.pdf",)"
               R"("lock":0,"status":1})"_ba;
        QTest::newRow("comment")
            << u"Comment"_s
            << R"({"user_id":3,"course_id":12,"instructor_id":2,"status":1,"comment":"How?",)"
               R"("submittedDate":"2024-03-05","commentDate":"5 Mar 2024","user":null})"_ba;
        // created_at ends in Z and updated_at has no zone. Both forms must survive, so a time
        // without a zone is not turned into UTC on the way.
        QTest::newRow("enrol")
            << u"Enroll"_s
            << R"({"id":1,"tracking":"T1","user_id":15,"course_id":12,"purchase_price":39.99,)"
               R"("coupon":null,"discount_amount":"0","status":1,"reason":null,)"
               R"("created_at":"2024-03-05T10:20:30.000Z","updated_at":"2024-03-05T10:20:30.000",)"
               R"("enrolledDate":"5 Mar"})"_ba;
        QTest::newRow("review")
            << u"Review"_s
            << R"({"id":1,"star":4.5,"comment":"Good","created_at":"2024-03-05T10:20:30.000Z",)"
               R"("userId":3,"userName":"Bo","userImage":""})"_ba;
        QTest::newRow("level") << u"CourseLevel"_s << R"({"id":2,"title":"Beginner"})"_ba;
    }
    void nestedRoundTrip()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, text);
        // The hash lookup yields a function, which is called at once with the text. It decodes the
        // record and returns what that record encodes to.
        const Decoded<Json> again = records.value(record)(text);
        QVERIFY2(again.ok(), qPrintable(again ? QString() : again.error().toString()));
        QCOMPARE(dumped(*again), text);
    }

    // The quiz page reorders questions in place; every holder of the quiz must see that order.
    void quizIsSharedBetweenCopies()
    {
        const Decoded<CourseMain> c = decoded(course());
        QVERIFY(c.ok());
        CourseMain copy = *c;
        // Turns the order 1, 2 into 2, 1 through the copy. The original then starts with id 2,
        // because copying a course copies the handle to its quiz and not the questions.
        std::reverse(copy.quiz->assign->begin(), copy.quiz->assign->end());
        QCOMPARE(c->quiz->assign->first().id, Json(2));

        // The lesson is a copy as well. Calling first() on it may detach its own list, but the
        // handles inside still lead to the same quiz, so the new title is visible through the
        // course. Changes to the list itself, such as removing a quiz, would not be shared.
        Lesson lesson = c->lessons->at(1);
        lesson.quiz->first()->title = u"Renamed"_s;
        QCOMPARE(c->lessons->at(1).quiz->first()->title, u"Renamed"_s);
    }

    void hostileInput_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        // Both nested texts are balanced and valid as JSON, so depth is the one thing that
        // separates them: 200 levels pass and 100000 must be refused.
        const QByteArray deep = QByteArray(200, '[') + QByteArray(200, ']');
        const QByteArray tooDeep = QByteArray(100000, '[') + QByteArray(100000, ']');
        QTest::newRow("a list") << "[]"_ba << false;
        QTest::newRow("a text") << R"("course")"_ba << false;
        QTest::newRow("null") << "null"_ba << false;
        QTest::newRow("nothing") << ""_ba << false;
        QTest::newRow("truncated") << R"({"id":1,"lessons":[{"is_lock":1,"is_quiz":0})"_ba << false;
        // The bytes FF and FE occur in no valid UTF-8 text. They must give an error and not a
        // title with replaced characters.
        QTest::newRow("broken UTF-8") << "{\"title\":\"\xff\xfe\"}"_ba << false;
        // As a bare JSON number, 1e400 makes the whole text fail, in contrast to the text "1e400"
        // in the duration, which becomes 0.0.
        QTest::newRow("number out of range") << R"({"price":1e400})"_ba << false;
        // The object has no other key, so this row also shows that a course decodes without an id
        // or a title. meta_keywords takes a value of any depth the parser allows.
        QTest::newRow("deep but bounded") << R"({"meta_keywords":)" + deep + "}" << true;
        QTest::newRow("too deep") << R"({"meta_keywords":)" + tooDeep + "}" << false;
    }
    void hostileInput()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        // Goes through the text-level decoder instead of course(), since these rows test parsing
        // too. Bad input has to come back as a failed result; an exception would abort the slot.
        const Decoded<CourseMain> c = json::decodeObjectText(text, &CourseMain::fromJson);
        QCOMPARE(c.ok(), ok);
        if (ok)
            QVERIFY(c->toJson().at("meta_keywords").is_array());
    }
};

QTEST_GUILESS_MAIN(TestCourseDetails)
#include "test_course_details.moc"
