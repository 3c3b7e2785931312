/*
 * Checks how course cards, a student's own courses, classes and quizzes, and the category and
 * level lists are decoded. Single records are compared field by field or through their encoded
 * text, which also pins key order and number format. Whole lists go through outcome(), which
 * reduces a decode of any listed record to "ok" or the full error text, so one table can cover
 * them. The last slots cover the filter on top categories and the difference between a list that
 * is absent and one that is empty.
 */
#include "models/course/all_categories.h"
#include "models/course/course_model.h"
#include "models/course/level.h"
#include "models/course/my_list_models.h"
#include "models/course/top_category.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Turns a fixture into a Json value without a result to check, so fixtures passed here must be
// well-formed. Tests of malformed text need a decoder that takes the text itself.
Json parsed(const QByteArray &text)
{
    return Json::parse(text.toStdString());
}

// The error path of decoding `text` as `record`, or "ok".
QString outcome(const QString &record, const QByteArray &text)
{
    const Json j = parsed(text);
    // Generic because each record type yields a different Decoded type. Both branches give a
    // QString, so the lambda has one return type.
    const auto describe = [](const auto &decoded) { return decoded ? u"ok"_s : decoded.error().toString(); };
    if (record == u"Course")
        return describe(json::decodeList(j, u"data"_s, &Course::fromJson));
    if (record == u"MyCourseModel")
        return describe(json::decodeList(j, u"data"_s, &MyCourseModel::fromJson));
    if (record == u"MyClassModel")
        return describe(json::decodeList(j, u"data"_s, &MyClassModel::fromJson));
    if (record == u"MyQuizModel")
        return describe(json::decodeList(j, u"data"_s, &MyQuizModel::fromJson));
    // CategoryList and LevelList decode the list themselves and take the path prefix directly; the
    // records above describe one element and need decodeList() around them.
    if (record == u"CategoryList")
        return describe(CategoryList::fromJson(j, u"data"_s));
    if (record == u"LevelList")
        return describe(LevelList::fromJson(j, u"data"_s));
    // No row expects this text, so a misspelt record name fails its row instead of passing
    // unnoticed.
    return u"unknown record"_s;
}

} // namespace

class TestCatalogueModels : public QObject {
    Q_OBJECT

private slots:
    void courseCard()
    {
        // Integers are given for price and a real for discount_price, since both must be accepted
        // as numbers.
        const auto full = Course::fromJson(parsed(R"({"id":7,"title":"Qt","image":"","thumbnail":"t.png",
            "price":100,"discount_price":79.5,"assigned_instructor":"Sara","purchase_price":1,"quiz_id":2})"));
        QCOMPARE(full->id, 7);
        QCOMPARE(full->title, u"Qt"_s);
        QCOMPARE(full->image, QString()); // an empty text is kept, not replaced by the placeholder
        QCOMPARE(full->price, 100.0);
        QCOMPARE(full->discountPrice, 79.5);
        QCOMPARE(full->assignedInstructor, u"Sara"_s);

        // Mixes null keys (title, image, price) with absent ones (discount_price,
        // assigned_instructor): both kinds take the default. Only id is needed for a card to
        // decode.
        const auto bare = Course::fromJson(parsed(R"({"id":8,"title":null,"image":null,"price":null})"));
        QCOMPARE(bare->title, u"No Title"_s);
        // A null image is replaced by the default picture, whereas the empty text in the full card
        // stayed empty.
        QCOMPARE(bare->image, u"http://backend.test/default_image.jpg"_s);
        QCOMPARE(bare->price, 0.0);
        QCOMPARE(bare->discountPrice, 0.0);
        QCOMPARE(bare->assignedInstructor, u"Unknown Instructor"_s);
    }

    void studentCards()
    {
        // An empty object is enough here and gives id 0, while Course refuses an element without
        // an id. The title placeholder differs too: "Unknown Title" here, "No Title" on a course
        // card.
        const auto course = MyCourseModel::fromJson(parsed("{}"));
        QCOMPARE(
            course->toJson().dump(),
            R"({"id":0,"title":"Unknown Title","image":"","thumbnail":"","price":0.0,"discount_price":0.0,)"
            R"("purchase_price":0.0,"assigned_instructor":"Unknown Instructor","totalCompletePercentage":0})");
        // Prices are stored as reals, so the integer 10 is written as 10.0; the percentage stays
        // an integer.
        const auto progressed =
            MyCourseModel::fromJson(parsed(R"({"id":4,"price":10,"totalCompletePercentage":33})"));
        QCOMPARE(progressed->totalCompletePercentage, 33);
        QCOMPARE(progressed->toJson()["price"].dump(), "10.0");

        // The class record writes purchase_price before discount_price, the reverse of the course
        // record, and has no percentage. The text comparison depends on that order.
        const auto cls = MyClassModel::fromJson(
            parsed(R"({"id":5,"title":"Live","image":"i","thumbnail":"t","price":3,"purchase_price":2.5,)"
                   R"("discount_price":1,"assigned_instructor":"Ali"})"));
        QCOMPARE(cls->toJson().dump(),
                 R"({"id":5,"title":"Live","image":"i","thumbnail":"t","price":3.0,)"
                 R"("purchase_price":2.5,"discount_price":1.0,"assigned_instructor":"Ali"})");

        // A quiz entry carries both id and quiz_id, and they must not be mixed up: 9 and 21 have
        // to come out under their own keys.
        const auto quiz = MyQuizModel::fromJson(parsed(R"({"id":9,"quiz_id":21,"discount_price":5})"));
        QCOMPARE(quiz->toJson().dump(),
                 R"({"id":9,"quiz_id":21,"title":"Unknown Title","image":"","thumbnail":"","price":0.0,)"
                 R"("discount_price":5.0,"purchase_price":0.0,"assigned_instructor":"Unknown Instructor"})");
    }

    // One bad element fails the whole list, also for keys that are not kept.
    void listOutcomes_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("result");
        // The first element is valid, so the index in the path is shown to count from zero and to
        // point at the element that failed.
        QTest::newRow("course without id")
            << u"Course"_s << QByteArray(R"([{"id":1},{}])") << u"data[1].id: missing or null"_s;
        // A text in the message keeps its JSON quotes, which tells the text "1" from the number 1.
        QTest::newRow("course id as text") << u"Course"_s << QByteArray(R"([{"id":"1"}])")
                                           << u"data[0].id: expected an integer, got \"1\""_s;
        QTest::newRow("course price as text") << u"Course"_s << QByteArray(R"([{"id":1,"price":"100"}])")
                                              << u"data[0].price: expected a number, got \"100\""_s;
        QTest::newRow("course thumbnail not a text")
            << u"Course"_s << QByteArray(R"([{"id":1,"thumbnail":3}])")
            << u"data[0].thumbnail: expected a text, got 3"_s;
        QTest::newRow("course purchase_price as text")
            << u"Course"_s << QByteArray(R"([{"id":1,"purchase_price":"1"}])")
            << u"data[0].purchase_price: expected a number, got \"1\""_s;
        QTest::newRow("course quiz_id real") << u"Course"_s << QByteArray(R"([{"id":1,"quiz_id":1.5}])")
                                             << u"data[0].quiz_id: expected an integer, got 1.5"_s;
        QTest::newRow("course element not an object")
            << u"Course"_s << QByteArray(R"([{"id":1},7])") << u"data[1]: expected an object, got 7"_s;
        // The counterpart of "course without id": the same empty element passes for a student's
        // course.
        QTest::newRow("student course without id") << u"MyCourseModel"_s << QByteArray("[{}]") << u"ok"_s;
        // A fractional percentage is refused and not rounded to 33 or 34.
        QTest::newRow("percentage 33.5")
            << u"MyCourseModel"_s << QByteArray(R"([{"totalCompletePercentage":33.5}])")
            << u"data[0].totalCompletePercentage: expected an integer, got 33.5"_s;
        QTest::newRow("class title as number") << u"MyClassModel"_s << QByteArray(R"([{"title":1}])")
                                               << u"data[0].title: expected a text, got 1"_s;
        QTest::newRow("quiz quiz_id as text") << u"MyQuizModel"_s << QByteArray(R"([{"quiz_id":"2"}])")
                                              << u"data[0].quiz_id: expected an integer, got \"2\""_s;
        QTest::newRow("category count as text")
            << u"CategoryList"_s
            << QByteArray(R"([{"id":1,"name":"A","courseCount":2},{"id":2,"courseCount":"3"}])")
            << u"data[1].courseCount: expected an integer, got \"3\""_s;
        // For an object the message names only its kind, while the rows with a wrong number or
        // text quote the value itself.
        QTest::newRow("categories not a list")
            << u"CategoryList"_s << QByteArray(R"({"id":1})") << u"data: expected a list, got an object"_s;
        QTest::newRow("level id as text") << u"LevelList"_s << QByteArray(R"([{"id":"1"}])")
                                          << u"data[0].id: expected an integer, got \"1\""_s;
        // Checks that a regular level list passes, so the failing row above is not explained by a
        // decoder that refuses everything.
        QTest::newRow("levels") << u"LevelList"_s
                                << QByteArray(R"([{"id":1,"title":"Beginner","courseCount":4}])") << u"ok"_s;
    }
    void listOutcomes()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, list);
        QFETCH(QString, result);
        // Compares path and reason together, so rewording an error message breaks these rows.
        QCOMPARE(outcome(record, list), result);
    }

    // Only a numeric zero drops a category, be it 0 or 0.0. The text "0" is kept, as is a category
    // with no count, so ids 1 and 2 go and 3, 4 and 5 stay in their order.
    void topCategoriesDropZeroCounts()
    {
        const auto categories =
            topCategoryFromJson(QByteArray(R"([{"id":1,"course_count":0},{"id":2,"course_count":0.0},
            {"id":3,"course_count":"0"},{"id":4,"name":"Art","course_count":5},{"id":5}])"));
        QVERIFY(categories.ok());
        // Must come before the at() calls below, which need three elements to exist.
        QCOMPARE(categories->size(), 3);
        // The count is written back in the form it arrived in: the text "0" here, the number 5
        // next, and null when it was absent.
        QCOMPARE(categories->at(0).toJson().dump(), R"({"id":3,"name":null,"course_count":"0"})");
        QCOMPARE(categories->at(1).toJson().dump(), R"({"id":4,"name":"Art","course_count":5})");
        QCOMPARE(categories->at(2).toJson().dump(), R"({"id":5,"name":null,"course_count":null})");

        // The list must be the top level of the text; one wrapped in a data object is refused.
        // This call also goes through the QString overload, the others through QByteArray.
        QCOMPARE(topCategoryFromJson(u"{\"data\":[]}"_s).error().message,
                 u"expected a list, got an object"_s);
        // No prefix is given here, so the path begins with the index itself.
        QCOMPARE(topCategoryFromJson(QByteArray(R"([{"name":1}])")).error().toString(),
                 u"[0].name: expected a text, got 1"_s);
    }

    // A default-constructed record has no list, while decoding [] gives a list that is present and
    // empty. Code that reads categories has to test for presence before it dereferences.
    void categoryListPresence()
    {
        QVERIFY(!CategoryList().categories);
        const auto empty = CategoryList::fromJson(Json::array());
        QVERIFY(empty->categories);
        QVERIFY(empty->categories->isEmpty());
        // Leaves out courseCount, which a category does not need in order to decode.
        const auto one = CategoryList::fromJson(parsed(R"([{"id":3,"name":"Design"}])"));
        QCOMPARE(one->categories->at(0).id, 3);
        QCOMPARE(one->categories->at(0).name, u"Design"_s);
    }
};

// Sets up a QCoreApplication without any GUI, so QPixmap or widgets cannot be used in these tests.
QTEST_GUILESS_MAIN(TestCatalogueModels)
#include "test_catalogue_models.moc"
