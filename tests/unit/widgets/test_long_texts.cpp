// Texts written by other users can be megabytes long; showing them must not freeze the window.

#include "ui/kit/styled_label.h"
#include "widget_test_env.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestLongTexts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { widget_test::prepare(m_dir); }
    void boundedLayout_data();
    void boundedLayout();

private:
    QTemporaryDir m_dir;
};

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
    while (text.size() < size)
        text += u"word "_s;
    text.truncate(size);

    QElapsedTimer clock;
    clock.start();
    StyledLabel label(QString(), [](const Theme &) { return TextStyle{QFont(), Qt::black}; });
    label.setMaxLines(maxLines);
    label.setText(text);
    label.resize(400, 200);
    label.show();
    for (int width = 300; width < 700; width += 40) {
        label.resize(width, label.heightForWidth(width) > 0 ? label.heightForWidth(width) : 200);
        label.grab();
        QCoreApplication::processEvents();
    }
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    // A prefix of the text, cut with an ellipsis.
    QVERIFY(label.text().size() < 100'000);
    QVERIFY(text.startsWith(label.text().chopped(1)));
    QVERIFY(label.text().endsWith(QChar(0x2026)));
}

QTEST_MAIN(TestLongTexts)
#include "test_long_texts.moc"
