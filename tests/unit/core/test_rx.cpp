/*
 * Counts the notifications that an observable value, list or map sends while a small action runs
 * on it. Setting a plain value to what it already holds stays silent, while a list or map reports
 * each write even if its contents stay equal. The last case counts calls of an observer's callback
 * instead. Steps within a test build on the state left by earlier ones, so their order matters.
 */
#include "core/rx.h"

#include <QSignalSpy>
#include <QTest>

namespace {

struct Unordered { // no operator==: every set must notify
    int n = 0;
};

// The spy lives for this call alone, so earlier writes do not count. No event loop runs before the
// count is read: the notification must come during the write.
int changes(const RxBase &rx, const std::function<void()> &action)
{
    QSignalSpy spy(rx.notifier(), &RxNotifier::changed);
    action();
    return int(spy.count());
}

} // namespace

class TestRx : public QObject {
    Q_OBJECT
private slots:
    void valueNotifiesOnlyOnChange()
    {
        Rx<QString> name{QStringLiteral("a")};
        QCOMPARE(changes(name, [&] { name.set(QStringLiteral("a")); }), 0);
        QCOMPARE(changes(name, [&] { name.set(QStringLiteral("b")); }), 1);
        QCOMPARE(name(), QStringLiteral("b"));
        QCOMPARE(changes(name, [&] { name.update([](QString &s) { s += u'!'; }); }), 1);
        QCOMPARE(name.value(), QStringLiteral("b!"));

        Rx<Unordered> record;
        QCOMPARE(changes(record, [&] { record.set(Unordered{}); }), 1);
    }

    void listsAndMapsNotifyOnEveryAssignment()
    {
        RxList<int> list{QList<int>{1, 2}};
        QCOMPARE(changes(list, [&] { list.set({1, 2}); }), 1);
        QCOMPARE(changes(list, [&] { list.clear(); }), 1);
        // From empty: [3], then [3, 4, 5], then [4, 5]. Appending two items at once is one write,
        // hence three signals.
        QCOMPARE(changes(list,
                         [&] {
                             list.append(3);
                             list.append(QList<int>{4, 5});
                             list.removeAt(0);
                         }),
                 3);
        QCOMPARE(list(), (QList<int>{4, 5}));

        RxMap<QString, QString> lang;
        QCOMPARE(changes(lang, [&] { lang.set({{QStringLiteral("Home"), QStringLiteral("Accueil")}}); }), 1);
        QCOMPARE(changes(lang, [&] { lang.insert(QStringLiteral("Home"), QStringLiteral("Accueil")); }), 1);
        QCOMPARE(lang.get(QStringLiteral("Home")), std::optional<QString>(QStringLiteral("Accueil")));
        QCOMPARE(lang.get(QStringLiteral("Cart")), std::nullopt);
        QCOMPARE(changes(lang, [&] { lang.remove(QStringLiteral("Home")); }), 1);
        QVERIFY(lang.isEmpty());
    }

    void observeCallsUntilTheObserverIsDestroyed()
    {
        Rx<int> count{0};
        RxList<int> items;
        int calls = 0;
        auto *screen = new QObject;
        observe(screen, {&count, &items}, [&calls] { ++calls; });

        count.set(1);
        items.append(7);
        QCOMPARE(calls, 2);

        delete screen;
        count.set(2);
        items.append(8);
        QCOMPARE(calls, 2);
    }
};

QTEST_GUILESS_MAIN(TestRx)
#include "test_rx.moc"
