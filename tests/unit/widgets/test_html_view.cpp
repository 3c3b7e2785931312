// The HTML view that fits its content's height inside a scrolling page: it is as tall as its text
// at whatever width it gets, and once laid out it asks for no further layout passes.

#include "widget_test_env.h"

#include "support/layout_passes.h"
#include "ui/html_view.h"

#include <QScrollArea>
#include <QTextDocument>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A scrolling page like the details tab and the quiz card: the view above a stretch.
struct Page {
    QScrollArea window;
    HtmlView *view = new HtmlView;

    explicit Page(const QString &html)
    {
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        view->setFitContent(true);
        view->setHtml(html);
        column->addWidget(view);
        column->addStretch();
        window.setWidgetResizable(true);
        window.setWidget(content);
        window.resize(600, 400);
        window.show();
    }

    // The height the document needs at the view's width.
    int contentHeight() const
    {
        std::unique_ptr<QTextDocument> copy(view->document()->clone());
        copy->setTextWidth(view->width());
        return qCeil(copy->size().height());
    }
};

QString longText()
{
    QString text;
    for (int i = 0; i < 40; ++i)
        text += u"Selectors, the box model and flexbox, step by step. "_s;
    return text;
}

} // namespace

class TestHtmlView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { widget_test::prepare(m_dir); }
    void settledViewLaysNothingOut_data();
    void settledViewLaysNothingOut();
    void heightFollowsWidthAndFont();

private:
    QTemporaryDir m_dir;
};

void TestHtmlView::settledViewLaysNothingOut_data()
{
    QTest::addColumn<QString>("html");
    QTest::newRow("heading and list") << u"<h3>Build real pages</h3><p>Learn <b>HTML</b>.</p><ul><li>Flexbox</li></ul>"_s;
    QTest::newRow("long paragraph") << u"<p>"_s + longText() + u"</p>"_s;
    QTest::newRow("arabic") << u"<p dir=\"rtl\">"_s + QString(u"تعلم بناء صفحات الويب خطوة بخطوة. "_s).repeated(30) + u"</p>"_s;
    QTest::newRow("table") << u"<table border=1><tr><td>&lt;h1&gt;</td><td>71.1</td></tr></table>"_s;
    QTest::newRow("empty") << QString();
}

void TestHtmlView::settledViewLaysNothingOut()
{
    QFETCH(QString, html);
    Page page(html);
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    QVERIFY(support::settleLayouts(&page.window));
    QCOMPARE(support::layoutPassesOver(&page.window), 0);
    // A resize settles too.
    page.window.resize(420, 400);
    QVERIFY(support::settleLayouts(&page.window));
    QCOMPARE(support::layoutPassesOver(&page.window), 0);
}

void TestHtmlView::heightFollowsWidthAndFont()
{
    Page page(u"<p>"_s + longText() + u"</p>"_s);
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    QVERIFY(support::settleLayouts(&page.window));
    const int wide = page.view->height();
    QCOMPARE(wide, page.contentHeight());

    page.window.resize(360, 400);
    QVERIFY(support::settleLayouts(&page.window));
    QVERIFY2(page.view->height() > wide, qPrintable(u"%1 px, was %2"_s.arg(page.view->height()).arg(wide)));
    QCOMPARE(page.view->height(), page.contentHeight());

    // A larger font needs more room at the same width; nothing measured before may stand.
    const int narrow = page.view->height();
    QFont larger = page.view->font();
    larger.setPixelSize(24);
    page.view->setFont(larger);
    QVERIFY(support::settleLayouts(&page.window));
    QVERIFY(page.view->height() > narrow);
    QCOMPARE(page.view->height(), page.contentHeight());
}

QTEST_MAIN(TestHtmlView)
#include "test_html_view.moc"
