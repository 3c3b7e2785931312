// The application code loaded ahead of the toolkit: its preload entry runs on the loading thread,
// the view controller takes the same library and calls the entry on the UI thread; code that was
// not loaded ahead loads as before, without the preload entry.

#include "engine/engine.h"

#include <QTemporaryDir>
#include <QtTest>
#include <dlfcn.h>

namespace {

engine::EngineProject project(const QString &assets)
{
    engine::EngineProject p;
    p.assetsPath = assets.toStdWString();
    p.icuDataPath = QStringLiteral(PRELOAD_PROBE).toStdWString(); // any readable file
    p.codePath = QStringLiteral(PRELOAD_PROBE).toStdWString();
    return p;
}

QStringList takeEvents()
{
    void *library = dlopen(PRELOAD_PROBE, RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return {QStringLiteral("the code is not loaded")};
    auto take = reinterpret_cast<QStringList (*)()>(dlsym(library, "takeEvents"));
    const QStringList events = take();
    dlclose(library);
    return events;
}

// A view controller made for p, returning what the code's entries noted.
QStringList start(const engine::EngineProject &p)
{
    engine::ViewController *controller = engine::CreateViewController(100, 100, p);
    const bool started = engine::GetView(controller) != nullptr;
    engine::DestroyViewController(controller);
    if (!started)
        return {QStringLiteral("not started")};
    return takeEvents();
}

} // namespace

class TestEnginePreload : public QObject {
    Q_OBJECT
private slots:
    void preloadedCodeStartsOnTheUiThread();
    void codeNotLoadedAheadLoadsOnItsOwn();
};

void TestEnginePreload::preloadedCodeStartsOnTheUiThread()
{
    QTemporaryDir assets;
    engine::PreloadCode(project(assets.path()));
    const QStringList expected{QStringLiteral("preload on worker, assets ") + assets.path(),
                               QStringLiteral("main on ui")};
    QCOMPARE(start(project(assets.path())), expected);
}

void TestEnginePreload::codeNotLoadedAheadLoadsOnItsOwn()
{
    QTemporaryDir assets;
    const QStringList entryOnly{QStringLiteral("main on ui")};
    QCOMPARE(start(project(assets.path())), entryOnly);

    // Another library loaded ahead is not taken for the project's code.
    Dl_info engineLibrary{};
    QVERIFY(dladdr(reinterpret_cast<void *>(&engine::PreloadCode), &engineLibrary));
    engine::EngineProject other = project(assets.path());
    other.codePath = QString::fromLocal8Bit(engineLibrary.dli_fname).toStdWString();
    engine::PreloadCode(other);
    QCOMPARE(start(project(assets.path())), entryOnly);
}

QTEST_MAIN(TestEnginePreload)
#include "test_engine_preload.moc"
