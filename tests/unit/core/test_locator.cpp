/*
 * Runs short scripts of Locator operations and compares the exact order of events with an expected
 * list. Probe controllers write their making, starting, closing and deletion to a global log, with
 * a serial number that tells instances of one type apart. For each row registrations() resets the
 * log and the serials, splits the script at semicolons and hands the typed steps to run().
 * Deferred deletions are flushed after each step, which gives the "delete" entries a fixed place
 * in the log.
 */
#include "core/locator.h"

#include <QCoreApplication>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What the controllers did, in order: "new A1", "init A1", "close A1", "delete A1", and what
// each lookup returned: "got A1".
QStringList g_log;
// Set to the row's own Locator before the script starts, because the constructor of C takes no
// arguments and has no other way to reach it.
Locator *g_locator = nullptr;

class Probe : public Controller {
public:
    // The serial is raised before use, so the first instance after a reset is A1, not A0.
    explicit Probe(const QString &type, int &serial)
        : m_name(type + QString::number(++serial))
    {
        g_log << u"new "_s + m_name;
    }
    ~Probe() override { g_log << u"delete "_s + m_name; }
    void onInit() override { g_log << u"init "_s + m_name; }
    void onClose() override { g_log << u"close "_s + m_name; }
    QString name() const { return m_name; }

private:
    QString m_name;
};

int g_serialA = 0, g_serialB = 0, g_serialC = 0;

class A : public Probe {
public:
    A()
        : Probe(u"A"_s, g_serialA)
    {}
};
class B : public Probe {
public:
    B()
        : Probe(u"B"_s, g_serialB)
    {}
};
// Looks up B while it is being made, as the signed-in state's controller does with the cart's.
class C : public Probe {
public:
    C()
        : Probe(u"C"_s, g_serialC)
    {
        // The base constructor has already logged "new C1" here, and B is made, started and
        // returned before C's own onInit runs.
        g_log << u"got "_s + g_locator->find<B>()->name();
    }
};

// The put variants build their T as an argument, so "new" is logged even when the locator then
// drops the object. The lazy variants log nothing until a lookup runs the factory. Only the page
// variants use the page pointer.
template <typename T> void run(Locator &locator, const QString &op, const QString &type, QObject *page)
{
    auto got = [](Probe *p) { g_log << u"got "_s + p->name(); };
    if (op == u"lazy")
        locator.lazyPut<T>([] { return std::make_unique<T>(); });
    else if (op == u"put")
        got(locator.put(std::make_unique<T>()));
    else if (op == u"perm")
        got(locator.put(std::make_unique<T>(), Locator::Scope::permanent()));
    else if (op == u"page")
        got(locator.put(std::make_unique<T>(), Locator::Scope::page(page)));
    else if (op == u"lazypage")
        locator.lazyPut<T>([] { return std::make_unique<T>(); }, Locator::Scope::page(page));
    else if (op == u"find")
        got(locator.find<T>());
    else if (op == u"registered")
        g_log << (locator.isRegistered<T>() ? u"has "_s : u"lacks "_s) + type;
    else
        QFAIL(qPrintable(u"unknown step "_s + op));
}

} // namespace

class TestLocator : public QObject {
    Q_OBJECT
private slots:
    void registrations_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("lazy, then found twice: one instance, one onInit")
            << QString("lazy A; find A; find A") << QStringList{"new A1", "init A1", "got A1", "got A1"};
        QTest::newRow("lazy and never found: nothing is made")
            << QString("lazy A; registered A") << QStringList{"has A"};
        QTest::newRow("put of a new type runs onInit")
            << QString("put A") << QStringList{"new A1", "init A1", "got A1"};
        // A1 is the object passed to put(), built before the locator is even called. The factory
        // then makes A2, which is started and returned, and A1 goes without onInit or onClose.
        QTest::newRow("put after lazy: the lazy one is made, the passed one dropped unstarted")
            << QString("lazy A; put A") << QStringList{"new A1", "new A2", "init A2", "delete A1", "got A2"};
        QTest::newRow("put after put keeps the first")
            << QString("put A; put A")
            << QStringList{"new A1", "init A1", "got A1", "new A2", "delete A2", "got A1"};
        QTest::newRow("lazy after put is ignored")
            << QString("put A; lazy A; find A") << QStringList{"new A1", "init A1", "got A1", "got A1"};
        // The lookup of B is nested inside the making of C, so all three B entries fall between
        // "new C1" and "init C1".
        QTest::newRow("a factory may find another type; each onInit follows its own making")
            << QString("lazy B; lazy C; find C")
            << QStringList{"new C1", "new B1", "init B1", "got B1", "init C1", "got C1"};
        QTest::newRow("page entries are released with their page; the next opening starts afresh")
            << QString("page A; release; registered A; page A")
            << QStringList{"new A1",  "init A1", "got A1",  "close A1", "delete A1",
                           "lacks A", "new A2",  "init A2", "got A2"};
        QTest::newRow("a lazy page entry never made releases quietly")
            << QString("lazypage A; release; registered A") << QStringList{"lacks A"};
        QTest::newRow("another page closing leaves the entry")
            << QString("page A; releaseOther; find A")
            << QStringList{"new A1", "init A1", "got A1", "got A1"};
        // Here the QObject itself is destroyed and releasePage() is never called, so the locator
        // has to notice the deletion by itself.
        QTest::newRow("a page deleted without the navigator releases its entries")
            << QString("page A; deletePage; registered A")
            << QStringList{"new A1", "init A1", "got A1", "close A1", "delete A1", "lacks A"};
        QTest::newRow("permanent entries survive a reset, others do not")
            << QString("perm A; put B; reset; registered B; find A")
            << QStringList{"new A1", "init A1",  "got A1",    "new B1",  "init B1",
                           "got B1", "close B1", "delete B1", "lacks B", "got A1"};
        // B1 is deleted before A1 is closed. Deletions left to the flush after the step would put
        // both "close" entries first.
        QTest::newRow("clear releases everything, newest first")
            << QString("perm A; put B; clear")
            << QStringList{"new A1", "init A1",  "got A1",    "new B1",   "init B1",
                           "got B1", "close B1", "delete B1", "close A1", "delete A1"};
    }

    void registrations()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, expected);
        g_log.clear();
        // The counters are global, and each row expects its numbering to start at 1.
        g_serialA = g_serialB = g_serialC = 0;
        Locator locator;
        g_locator = &locator;
        auto page = std::make_unique<QObject>();
        QObject otherPage;

        for (const QString &step : script.split(u';')) {
            const QStringList words = step.trimmed().split(u' ');
            // A step without a type has an empty second word. An unknown operation ends up in
            // run(), where QFAIL marks the row as failed but does not stop the loop.
            const QString &op = words.first();
            if (op == u"release")
                locator.releasePage(page.get());
            else if (op == u"releaseOther")
                locator.releasePage(&otherPage);
            else if (op == u"deletePage")
                page.reset();
            else if (op == u"reset")
                locator.reset();
            else if (op == u"clear")
                locator.clear();
            else if (words.value(1) == u"A")
                run<A>(locator, op, words.value(1), page.get());
            else if (words.value(1) == u"B")
                run<B>(locator, op, words.value(1), page.get());
            else
                run<C>(locator, op, words.value(1), page.get());
            // Released controllers are deleted once control returns to the event loop.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Whatever is still registered is released after this comparison, so the expected lists
        // leave it out.
        QCOMPARE(g_log, expected);
    }
};

QTEST_GUILESS_MAIN(TestLocator)
#include "test_locator.moc"
