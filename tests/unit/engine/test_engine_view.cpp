// The engine's view: post-frame callbacks fire for a hidden view (off-screen frame) and for a
// view on screen whose whole area the application's widgets cover.

#include "engine_internal.h"

#include <QLabel>
#include <QtTest>

namespace {

// Counts its paints: the splash takes its picture in its first one.
class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

} // namespace

class TestEngineView : public QObject {
    Q_OBJECT
private slots:
    void hiddenViewRendersOffScreen();
    void coveredViewOnScreenStillReportsFrames();
};

void TestEngineView::hiddenViewRendersOffScreen()
{
    engine::View view(QSize(320, 200));
    int frames = 0;
    view.addPostFrameCallback([&] { ++frames; });
    view.scheduleFrame();
    QTest::qWait(20);
    QCOMPARE(frames, 0); // nothing to draw before the application shows its root

    auto *root = new PaintCounter;
    view.setRoot(root);
    QTRY_COMPARE(frames, 1);
    QVERIFY(!view.isVisible());
    // The root painted before the frame counted, though the off-screen pixels are not kept.
    QCOMPARE(root->paints, 1);
}

void TestEngineView::coveredViewOnScreenStillReportsFrames()
{
    engine::View view(QSize(320, 200));
    auto *root = new QLabel(QStringLiteral("opaque root"));
    root->setAutoFillBackground(true);
    root->setAttribute(Qt::WA_OpaquePaintEvent);
    view.setRoot(root);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTest::qWait(50);

    for (int round = 1; round <= 2; ++round) {
        int frames = 0;
        view.addPostFrameCallback([&] { ++frames; });
        view.scheduleFrame();
        QTRY_COMPARE(frames, 1);
    }
}

QTEST_MAIN(TestEngineView)
#include "test_engine_view.moc"
