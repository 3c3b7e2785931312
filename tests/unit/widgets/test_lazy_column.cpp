// The lazy column on its own: items made only as they come near the view, in order, and placed in
// the Tab order among the window's other widgets where the column stands, not after them.

#include "ui/kit/lazy_column.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

class TestLazyColumn : public QObject {
    Q_OBJECT

private slots:
    void itemsComeAsTheyNearTheViewInTabOrder();
    void withoutScrollAreaEveryItemThatShowsIsMade();
};

namespace {

constexpr int itemHeight = 40;

QWidget *button(int index)
{
    auto *item = new QPushButton(QString::number(index));
    item->setFixedHeight(itemHeight);
    item->setFocusPolicy(Qt::StrongFocus);
    return item;
}

// The next widget that Tab stops at after widget.
QWidget *nextStop(QWidget *widget)
{
    for (QWidget *next = widget->nextInFocusChain(); next != widget; next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible())
            return next;
    }
    return nullptr;
}

} // namespace

void TestLazyColumn::itemsComeAsTheyNearTheViewInTabOrder()
{
    QWidget window;
    window.resize(300, 400);
    auto *column = new QVBoxLayout(&window);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto *list = new LazyColumn;
    list->setSpacing(10);
    list->setItems(100, button, itemHeight);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
    // A widget after the list: a later item must still come before it.
    auto *after = new QPushButton(QStringLiteral("after"));
    column->addWidget(after);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const int viewport = scroll->viewport()->height();
    QVERIFY(list->madeCount() >= viewport / (itemHeight + 10));
    QVERIFY2(list->madeCount() <= (viewport + LazyColumn::lookAhead) / (itemHeight + 10) + 1,
             qPrintable(QString::number(list->madeCount())));
    // Every item counts in the height, made or not.
    QCOMPARE(list->height(), 100 * itemHeight + 99 * 10);

    const int made = list->madeCount();
    scroll->verticalScrollBar()->setValue(20 * (itemHeight + 10));
    QTRY_VERIFY(list->madeCount() > made);
    for (int index = 1; index < list->madeCount(); ++index) {
        QCOMPARE(list->item(index)->y(), list->item(index - 1)->geometry().bottom() + 1 + 10);
        QCOMPARE(nextStop(list->item(index - 1)), list->item(index));
    }
    QCOMPARE(nextStop(list->item(list->madeCount() - 1)), after);
}

void TestLazyColumn::withoutScrollAreaEveryItemThatShowsIsMade()
{
    QWidget window;
    window.resize(300, 400);
    auto *list = new LazyColumn(&window);
    list->setItems(5, button, itemHeight);
    list->setGeometry(0, 0, 300, list->heightForWidth(300));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(list->madeCount(), 5);
}

QTEST_MAIN(TestLazyColumn)
#include "test_lazy_column.moc"
