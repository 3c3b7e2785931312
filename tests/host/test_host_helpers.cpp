// The host's pure helpers on Linux: text conversion and the DPI arithmetic of the window.

#include "command_line.h"
#include "platform/platform.h"
#include "win32_window.h"

#include <QtTest>

#include <cstdio>
#include <unistd.h>

// QTest columns store their values through QMetaType, so the wide strings of the data table are
// declared to it here.
Q_DECLARE_METATYPE(std::wstring)

class TestHostHelpers : public QObject {
    Q_OBJECT
private slots:
    void utf16ToUtf8_data();
    void utf16ToUtf8();
    void scaling_data();
    void scaling();
    void captureExclusionIsUnavailableAndNotedOnce();
};

void TestHostHelpers::utf16ToUtf8_data()
{
    QTest::addColumn<std::wstring>("input");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("ascii") << std::wstring(L"two words") << QByteArray("two words");
    QTest::newRow("arabic") << std::wstring(L"\u0645\u0631\u062d\u0628\u0627")
                            << QString::fromUtf8("مرحبا").toUtf8();
    QTest::newRow("accented") << std::wstring(L"caf\u00e9 \u00fcber")
                              << QString::fromUtf8("café über").toUtf8();
    QTest::newRow("empty") << std::wstring() << QByteArray();
    // wchar_t holds whole code points here; a lone surrogate is as invalid as on Windows.
    QTest::newRow("unpaired surrogate") << std::wstring(1, wchar_t(0xD800)) << QByteArray();
}

void TestHostHelpers::utf16ToUtf8()
{
    QFETCH(std::wstring, input);
    QFETCH(QByteArray, expected);
    // The std::string is taken over with its full length, so stray bytes after the text would fail
    // the comparison too. The empty row and the surrogate row both expect zero bytes: invalid
    // input gives no partial text.
    QCOMPARE(QByteArray::fromStdString(Utf16ToUtf8(input.c_str())), expected);
    QCOMPARE(Utf16ToUtf8(nullptr), std::string());
}

void TestHostHelpers::scaling_data()
{
    QTest::addColumn<unsigned>("dpi");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("100 %") << 96u << QRect(10, 10, 1280, 720);
    // 120 / 96 is 1.25: the origin 10 becomes 12.5 and is cut to 12, while 1280 x 720 becomes
    // exactly 1600 x 900.
    QTest::newRow("125 %") << 120u << QRect(12, 12, 1600, 900);
    QTest::newRow("150 %") << 144u << QRect(15, 15, 1920, 1080);
    QTest::newRow("175 %, origin truncated from 17.5") << 168u << QRect(17, 17, 2240, 1260);
}

void TestHostHelpers::scaling()
{
    QFETCH(unsigned, dpi);
    QFETCH(QRect, expected);
    const Point origin = Win32Window::ScaledOrigin({10, 10}, dpi);
    const Size size = Win32Window::ScaledSize({1280, 720}, dpi);
    QCOMPARE(QRect(origin.x, origin.y, size.width, size.height), expected);
}

void TestHostHelpers::captureExclusionIsUnavailableAndNotedOnce()
{
    QTemporaryFile captured;
    QVERIFY(captured.open());
    // Text still buffered from before goes to the real stderr, not into the captured file.
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(captured.handle(), STDERR_FILENO);
    const bool first = platform::SetWindowDisplayAffinity(nullptr, platform::kDisplayAffinityMonitor);
    const bool second = platform::SetWindowDisplayAffinity(nullptr, platform::kDisplayAffinityMonitor);
    const bool reset = platform::SetWindowDisplayAffinity(nullptr, platform::kDisplayAffinityNone);
    // Flushed while the descriptor still points at the file; after the restore, buffered text
    // would miss the capture.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);

    // Checked only after stderr is restored, since a failing QVERIFY returns at once and would
    // leave the later output going into the file.
    QVERIFY(!first && !second && !reset);
    // The duplicated descriptor shares its file offset with captured, so what was written left the
    // position at the end.
    captured.seek(0);
    const QByteArray output = captured.readAll();
    // One note across all three calls, the reset included.
    QCOMPARE(output.count("not available"), 1);
}

QTEST_GUILESS_MAIN(TestHostHelpers)
#include "test_host_helpers.moc"
