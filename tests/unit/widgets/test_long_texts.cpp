// Texts written by other users can be megabytes long; showing them must not freeze the window.

#include "support/thread_cpu_clock.h"
#include "ui/kit/styled_label.h"
#include "widget_test_env.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestLongTexts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { widget_test::prepare(m_dir); }
    void boundedLayout_data();
    void boundedLayout();
    void keptHeightsFollowTheLabel_data();
    void keptHeightsFollowTheLabel();

private:
    QTemporaryDir m_dir;
};

// A row with 0 sets no line limit, so there the text has to be bounded by something other than the
// number of lines.
void TestLongTexts::boundedLayout_data()
{
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<qsizetype>("size");
    QTest::newRow("10 MB single-line title") << 1 << qsizetype(10'000'000);
    QTest::newRow("10 MB two-line title") << 2 << qsizetype(10'000'000);
    QTest::newRow("1 MB wrapped description") << 0 << qsizetype(1'000'000);
}

void TestLongTexts::boundedLayout()
{
    QFETCH(int, maxLines);
    QFETCH(qsizetype, size);
    QString text;
    text.reserve(size);
    // Each round adds 5 characters, so 1,000,000 takes 200,000 rounds. Cutting afterwards keeps
    // the length exact for sizes that 5 does not divide.
    while (text.size() < size)
        text += u"word "_s;
    text.truncate(size);

    // Processor time: what laying the text out costs, whatever else the machine runs.
    const qint64 start = support::threadCpuMs();
    StyledLabel label(QString(), [](const Theme &) { return TextStyle{QFont(), Qt::black}; });
    label.setMaxLines(maxLines);
    label.setText(text);
    label.resize(400, 200);
    label.show();
    // Ten widths, from 300 to 660, so the label has to be measured anew and not just once. Where
    // it reports no height for a width, 200 is used; grab() forces the painting, which is then
    // part of the measured time.
    for (int width = 300; width < 700; width += 40) {
        label.resize(width, label.heightForWidth(width) > 0 ? label.heightForWidth(width) : 200);
        label.grab();
        QCoreApplication::processEvents();
    }
    const qint64 spent = support::threadCpuMs() - start;
    QVERIFY2(spent < 3000, qPrintable(QString::number(spent)));
    // A prefix of the text, cut with an ellipsis.
    QVERIFY(label.text().size() < 100'000);
    // chopped(1) drops the ellipsis; what is left must match the start of the full text unchanged.
    QVERIFY(text.startsWith(label.text().chopped(1)));
    QVERIFY(label.text().endsWith(QChar(0x2026)));
}

// One value for each kind of change that can alter the height a label needs at a given width.
enum class Change { Text, Font, MaxLines, ContentsMargins, Margin, Indent, NoWrap, WordTooLong };

void TestLongTexts::keptHeightsFollowTheLabel_data()
{
    QTest::addColumn<Change>("change");
    QTest::newRow("longer text") << Change::Text;
    QTest::newRow("larger font") << Change::Font;
    QTest::newRow("line limit") << Change::MaxLines;
    QTest::newRow("contents margins") << Change::ContentsMargins;
    QTest::newRow("margin") << Change::Margin;
    QTest::newRow("indent") << Change::Indent;
    QTest::newRow("no wrapping") << Change::NoWrap;
    QTest::newRow("a word wider than the label") << Change::WordTooLong;
}

// A label measured at a width and then changed measures what a label made in the changed state
// measures: a kept height never outlives what it was measured from.
void TestLongTexts::keptHeightsFollowTheLabel()
{
    QFETCH(Change, change);
    const auto style = [](const Theme &) { return TextStyle{QFont(), Qt::black}; };
    const QString words = u"Chapters and lessons of a course, wrapped over a few lines"_s;
    // Both labels go through this same function, so they end in the same state and differ only in
    // whether they were measured before.
    const auto apply = [&](StyledLabel &label) {
        switch (change) {
        case Change::Text:
            label.setText(words + u' ' + words);
            break;
        case Change::Font: {
            QFont font = label.font();
            font.setPixelSize(30);
            label.setFont(font);
            break;
        }
        case Change::MaxLines:
            label.setMaxLines(1);
            break;
        case Change::ContentsMargins:
            label.setContentsMargins(20, 7, 20, 9);
            break;
        case Change::Margin:
            label.setMargin(12);
            break;
        case Change::Indent:
            label.setIndent(60);
            break;
        case Change::NoWrap:
            label.setWordWrap(false);
            break;
        case Change::WordTooLong:
            // 300 letters without a space offer no place to wrap between words at either width.
            label.setText(QString(300, u'a'));
            break;
        }
    };
    constexpr int width = 160;
    StyledLabel measured(words, style);
    // Measures at 160, at 200 and at 160 again, so heights for both widths may be kept, and the
    // first is asked for once more before the change.
    for (int at : {width, width + 40, width})
        QVERIFY(measured.heightForWidth(at) > 0);
    apply(measured);
    StyledLabel fresh(words, style);
    apply(fresh);
    // Guards the comparison: two labels that both reported no height would otherwise count as
    // equal.
    QVERIFY(fresh.heightForWidth(width) > 0);
    QCOMPARE(measured.heightForWidth(width), fresh.heightForWidth(width));
    // The second width was measured before the change as well, so renewing only the height asked
    // for last is not enough.
    QCOMPARE(measured.heightForWidth(width + 40), fresh.heightForWidth(width + 40));
}

QTEST_MAIN(TestLongTexts)
#include "test_long_texts.moc"
