#include "core/async/while_alive.h"

#include <QCoroSignal>
#include <QScopeGuard>
#include <QTest>

#include <memory>
#include <optional>
#include <stdexcept>

// The gate stands for a request: the test decides when, and with what, it answers.
class Gate : public QObject {
    Q_OBJECT
public:
    // The awaiting coroutine hears of the signal through a queued call.
    void open(int value)
    {
        emit opened(value);
        QCoreApplication::sendPostedEvents();
    }
signals:
    void opened(int value);
};

class TestWhileAlive : public QObject {
    Q_OBJECT

private slots:
    void resumesWhileTheOwnerLives();
    void ownerDeletedDuringTheAwait_data();
    void ownerDeletedDuringTheAwait();
    void heldTaskKeepsItsFrameUntilReleased();
    void failuresReachTheCoroutine();
};

namespace {

// Counts the coroutine frames' locals still alive: a leaked frame keeps its count up.
int liveLocals = 0;
struct Local {
    Local() { ++liveLocals; }
    ~Local() { --liveLocals; }
    Local(const Local &) = delete;
};

QCoro::Task<int> answerOf(Gate *gate)
{
    co_return co_await qCoro(gate, &Gate::opened);
}

struct Trace {
    bool ranAfterAwait = false;
    bool guardRan = false;
    std::optional<int> seen;
};

// A controller-like coroutine of owner: it reads the answer, then writes to its trace.
QCoro::Task<std::optional<int>> ownerWork(QObject *owner, Gate *gate, std::shared_ptr<Trace> trace)
{
    Local local;
    const auto done = qScopeGuard([trace] { trace->guardRan = true; });
    const int value = co_await async::whileAlive(owner, answerOf(gate));
    trace->ranAfterAwait = true;
    trace->seen = value;
    co_return value;
}

// Another object's coroutine that awaits the owner's: it must always resume.
QCoro::Task<> caller(QObject *owner, Gate *gate, std::shared_ptr<Trace> trace, std::optional<int> &result,
                     bool &resumed)
{
    result = co_await ownerWork(owner, gate, trace);
    resumed = true;
}

} // namespace

void TestWhileAlive::resumesWhileTheOwnerLives()
{
    QObject owner;
    Gate gate;
    auto trace = std::make_shared<Trace>();
    std::optional<int> result;
    bool resumed = false;
    caller(&owner, &gate, trace, result, resumed);
    QVERIFY(!resumed);
    gate.open(7);
    QVERIFY(resumed);
    QCOMPARE(result, std::optional<int>(7));
    QVERIFY(trace->ranAfterAwait);
    QVERIFY(trace->guardRan);
    QCOMPARE(liveLocals, 0);
}

void TestWhileAlive::ownerDeletedDuringTheAwait_data()
{
    QTest::addColumn<bool>("awaited");
    QTest::newRow("awaited by another coroutine") << true;
    QTest::newRow("started and forgotten") << false;
}

void TestWhileAlive::ownerDeletedDuringTheAwait()
{
    QFETCH(bool, awaited);
    auto owner = std::make_unique<QObject>();
    Gate gate;
    auto trace = std::make_shared<Trace>();
    std::optional<int> result = 99;
    bool resumed = false;
    if (awaited)
        caller(owner.get(), &gate, trace, result, resumed);
    else
        ownerWork(owner.get(), &gate, trace);
    QCOMPARE(liveLocals, 1);

    owner.reset();
    gate.open(7);

    // Nothing after the await ran; the frame is gone with its guard and locals.
    QVERIFY(!trace->ranAfterAwait);
    QVERIFY(trace->guardRan);
    QCOMPARE(liveLocals, 0);
    // The awaiting coroutine goes on with what a bare co_return gives.
    QCOMPARE(resumed, awaited);
    if (awaited)
        QCOMPARE(result, std::nullopt);
}

void TestWhileAlive::heldTaskKeepsItsFrameUntilReleased()
{
    auto owner = std::make_unique<QObject>();
    Gate gate;
    auto trace = std::make_shared<Trace>();
    {
        QCoro::Task<std::optional<int>> held = ownerWork(owner.get(), &gate, trace);
        owner.reset();
        gate.open(3);
        QVERIFY(!trace->ranAfterAwait);
        // Still owned by the task: its locals go with it.
        QVERIFY(!trace->guardRan);
        QCOMPARE(liveLocals, 1);
    }
    QVERIFY(trace->guardRan);
    QCOMPARE(liveLocals, 0);
}

void TestWhileAlive::failuresReachTheCoroutine()
{
    QObject owner;
    Gate gate;
    const auto failing = [](Gate *g) -> QCoro::Task<int> {
        co_await qCoro(g, &Gate::opened);
        throw std::runtime_error("lost");
    };
    bool caught = false;
    [](QObject *o, QCoro::Task<int> task, bool &caught) -> QCoro::Task<> {
        try {
            co_await async::whileAlive(o, std::move(task));
        } catch (const std::runtime_error &) {
            caught = true;
        }
    }(&owner, failing(&gate), caught);
    gate.open(1);
    QVERIFY(caught);
}

QTEST_GUILESS_MAIN(TestWhileAlive)
#include "test_while_alive.moc"
