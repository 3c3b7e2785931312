// The host's Windows helpers on the real Windows API, run under Wine by cross_check.sh.
// The first argument picks the case; the exit code is 0 when every check of it held.

#include "command_line.h"
#include "win32_window.h"

#include <windows.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Runs one named case per process and counts failed checks in a shared counter, so one run reports
// each mismatch before wmain turns the count into the exit code. The cases compare string
// conversion, DPI scaling, argument parsing, the theme setting and a real window's life cycle with
// fixed expectations. The window case also relies on the MonitorDpi defined below, which returns a
// DPI set here and records the monitor it was asked about. One case starts this same executable
// again as a child and judges it by its exit code.
int failures = 0;
unsigned monitorDpi = 96;
platform::MonitorHandle lastMonitor = nullptr;

std::string shown(const std::string &text)
{
    return '"' + text + '"';
}

std::string shown(long number)
{
    return std::to_string(number);
}

// An opening brace alone has length 1, so the size test leaves out the separator before the first
// item only. An empty first string still adds its two quotes, so {"", "c"} prints with its comma.
std::string shown(const std::vector<std::string> &list)
{
    std::string out = "{";
    for (const auto &item : list)
        out += (out.size() > 1 ? ", " : "") + shown(item);
    return out + "}";
}

// Both arguments must deduce the same T, which is why callers write 0L or cast to long. The shown
// overloads have to stay above this template: they take standard or built-in types, so
// argument-dependent lookup would not find later ones in this namespace.
template <class T> void expectEqual(const T &actual, const T &expected, const char *what, int line)
{
    if (actual == expected)
        return;
    ++failures;
    std::fprintf(stderr, "line %d: %s is %s, expected %s\n", line, what, shown(actual).c_str(),
                 shown(expected).c_str());
}

void expect(bool condition, const char *what, int line)
{
    if (condition)
        return;
    ++failures;
    std::fprintf(stderr, "line %d: check failed: %s\n", line, what);
}

// A string literal is a non-null pointer, so EXPECT(!"text") is a check that fails whenever it is
// reached and prints its text.
#define EXPECT(condition) expect((condition), #condition, __LINE__)
#define EXPECT_EQ(actual, expected) expectEqual((actual), (expected), #actual, __LINE__)

void utf8Conversion()
{
    struct Case {
        const char *name;
        const wchar_t *input;
        std::string expected;
    };
    // An unpaired surrogate empties the whole result, not just its own place: "ab" followed by
    // D800 must give "", not "ab". A valid pair becomes one four-byte sequence.
    const Case cases[] = {
        {"no input", nullptr, ""},
        {"empty", L"", ""},
        {"ASCII", L"velmora --flag", "velmora --flag"},
        {"Arabic", L"مرحبا بكم", "مرحبا بكم"},
        {"accented", L"café déjà Ünïcode", "café déjà Ünïcode"},
        {"surrogate pair", L"x\U0001F600", "x\xF0\x9F\x98\x80"},
        {"unpaired high surrogate", L"ab\xD800", ""},
        {"unpaired low surrogate", L"\xDC00z", ""},
    };
    for (const Case &c : cases) {
        const std::string actual = Utf16ToUtf8(c.input);
        if (actual != c.expected) {
            ++failures;
            std::fprintf(stderr, "Utf16ToUtf8 (%s) gave %s, expected %s\n", c.name, shown(actual).c_str(),
                         shown(c.expected).c_str());
        }
    }
}

void scaling()
{
    struct Case {
        unsigned dpi;
        Point origin;
        Size size;
    };
    // Expected values are the 96 DPI ones times dpi / 96, with fractions dropped. At 120 the
    // factor is 1.25, so 10 becomes 12.5 and then 12, while 1280 becomes 1600.
    const Case cases[] = {
        {96, {10, 10}, {1280, 720}},
        {120, {12, 12}, {1600, 900}},
        {144, {15, 15}, {1920, 1080}},
        {168, {17, 17}, {2240, 1260}}, // 17.5 truncated
    };
    for (const Case &c : cases) {
        const Point origin = Win32Window::ScaledOrigin({10, 10}, c.dpi);
        const Size size = Win32Window::ScaledSize({1280, 720}, c.dpi);
        if (origin.x != c.origin.x || origin.y != c.origin.y || size.width != c.size.width ||
            size.height != c.size.height) {
            ++failures;
            std::fprintf(stderr, "DPI %u gave (%d, %d) %dx%d\n", c.dpi, origin.x, origin.y, size.width,
                         size.height);
        }
    }
}

// The arguments each case is started with (by the script or by CreateProcessW), after the case name.
const std::map<std::wstring, std::vector<std::string>> expectedArguments = {
    {L"arguments-quoted", {"one", "two words"}},
    {L"arguments-unicode", {"مرحبا", "café"}},
    // A Unix command line cannot carry an unpaired surrogate, so this case is started by
    // arguments-surrogate below.
    {L"arguments-surrogate-child", {"", "c"}},
};

// The mode must be a key of expectedArguments, because at() throws otherwise; wmain checks this
// first. The parsed list leaves out the program name but keeps the case name, so the mode goes in
// front: the surrogate child expects its own name, then "" for the malformed argument, then "c".
// The empty entry keeps later arguments in position.
void checkArguments(const std::wstring &mode)
{
    std::vector<std::string> expected = expectedArguments.at(mode);
    expected.insert(expected.begin(), Utf16ToUtf8(mode.c_str()));
    EXPECT_EQ(CommandLineArgumentsUtf8(), expected);
}

void startChildWithUnpairedSurrogate()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    // The path is quoted so that spaces in it do not split the first argument. The string is a
    // mutable local because CreateProcessW may write to its command line buffer.
    std::wstring commandLine = L"\"" + std::wstring(path) + L"\" arguments-surrogate-child a\xD800 c";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(path, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        EXPECT(!"CreateProcessW failed");
        return;
    }
    // Starting at 1 makes an exit code that could not be read count as a failure. A child still
    // running after the 60-second wait reports STILL_ACTIVE, which is not 0 either.
    DWORD exitCode = 1;
    EXPECT(WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0);
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(long(exitCode), 0L);
}

void themeValue(const std::wstring &expected)
{
    const auto value = platform::ReadAppsUseLightTheme();
    // An absent setting is compared as the word "none", so the caller can expect it just like a
    // number.
    const std::string actual = value ? std::to_string(*value) : "none";
    EXPECT_EQ(actual, Utf16ToUtf8(expected.c_str()));
}

// Counts the window callbacks so realWindow can check that they ran. Creation still goes through
// the base class, whose result is passed on.
class ProbeWindow : public Win32Window {
public:
    int created = 0;
    int destroyed = 0;

protected:
    bool OnWindowCreated() override
    {
        ++created;
        return Win32Window::OnWindowCreated();
    }
    void OnWindowDestroyed() override { ++destroyed; }
};

long width(const RECT &r)
{
    return r.right - r.left;
}

long height(const RECT &r)
{
    return r.bottom - r.top;
}

void realWindow()
{
    const wchar_t *className = L"HOST_MAIN_WINDOW";
    HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    // At 96 DPI the scale factor is 1, so the outer rectangle can be compared with the requested
    // origin and size directly.
    monitorDpi = 96;
    {
        ProbeWindow window;
        EXPECT(window.OpenWindow(L"velmora", Point{10, 10}, Size{1280, 720}));
        EXPECT_EQ(window.created, 1);
        // Only MonitorDpi writes this handle, so a non-null value shows that opening the window
        // asked for the DPI of a real monitor.
        EXPECT(lastMonitor != nullptr);
        HWND handle = window.GetHandle();
        EXPECT(IsWindow(handle));
        EXPECT(!IsWindowVisible(handle));

        RECT outer{};
        GetWindowRect(handle, &outer);
        EXPECT_EQ(outer.left, 10L);
        EXPECT_EQ(outer.top, 10L);
        EXPECT_EQ(width(outer), 1280L);
        EXPECT_EQ(height(outer), 720L);

        EXPECT(GetClassInfoW(module, className, &windowClass));
        EXPECT_EQ(long(windowClass.style), long(CS_HREDRAW | CS_VREDRAW));
        EXPECT(windowClass.hIcon != nullptr); // icon resource 101
        EXPECT(windowClass.hCursor != nullptr);

        // The child content keeps filling the client area when the window is resized.
        HWND content = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, handle, nullptr,
                                       module, nullptr);
        window.EmbedContent(content);
        // The 900 by 600 size includes the frame, so the content is compared with the client
        // rectangle instead. It began as 1 by 1, so a match cannot come from its initial size.
        SetWindowPos(handle, nullptr, 0, 0, 900, 600, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT client{};
        RECT contentArea{};
        GetClientRect(handle, &client);
        GetWindowRect(content, &contentArea);
        EXPECT_EQ(width(contentArea), width(client));
        EXPECT_EQ(height(contentArea), height(client));

        // A DPI change moves the window to the rectangle Windows suggests.
        RECT suggested{20, 30, 20 + 1600, 30 + 900};
        // SendMessageW returns after the window procedure has handled the message, so the local
        // rectangle outlives its use and the new position can be read at once.
        SendMessageW(handle, WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&suggested));
        GetWindowRect(handle, &outer);
        EXPECT_EQ(outer.left, 20L);
        EXPECT_EQ(outer.top, 30L);
        EXPECT_EQ(width(outer), 1600L);
        EXPECT_EQ(height(outer), 900L);

        window.ShowOnScreen();
        EXPECT(IsWindowVisible(handle));
        EXPECT(!IsIconic(handle) && !IsZoomed(handle));

        // Capture exclusion of the video player: whatever the system answers, it must agree with
        // the affinity it reads back (Wine has no capture to exclude from).
        EXPECT(!platform::SetWindowDisplayAffinity(nullptr, platform::kDisplayAffinityMonitor));
        const bool excluded = platform::SetWindowDisplayAffinity(handle, platform::kDisplayAffinityMonitor);
        // WDA_NONE remains if the read-back fails, which then agrees only with a refused request.
        DWORD affinity = WDA_NONE;
        GetWindowDisplayAffinity(handle, &affinity);
        EXPECT_EQ(long(excluded), long(affinity == WDA_MONITOR));

        // Closing the window must end the message loop with the quit message of WM_DESTROY; the
        // timer only keeps a broken build from waiting for ever.
        window.SetQuitWhenClosed(true);
        // The timeout quits with 99, which differs from the 0 expected from a normal close. With
        // no window given, the callback runs only while the message loop dispatches messages.
        SetTimer(nullptr, 0, 10000, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(99); });
        // Posting leaves the close request in the queue, so it is handled inside RunMessageLoop
        // rather than before the loop starts.
        PostMessageW(handle, WM_CLOSE, 0, 0);
        EXPECT_EQ(long(platform::RunMessageLoop()), 0L);
        EXPECT(!IsWindow(handle));
        EXPECT(window.GetHandle() == nullptr);
        EXPECT(window.destroyed >= 1);
    }
    // These checks need the inner scope to have ended: once the last window object is gone, the
    // count is back to zero and the window class is no longer registered.
    EXPECT_EQ(Win32Window::ActiveWindowCount(), 0);
    EXPECT(!GetClassInfoW(module, className, &windowClass));
}

} // namespace

// Stand-ins for the engine library, which has no Windows build here.
namespace engine {
void ResyncOutputStreams() {}
} // namespace engine

unsigned MonitorDpi(platform::MonitorHandle monitor)
{
    lastMonitor = monitor;
    return monitorDpi;
}

int wmain(int argc, wchar_t **argv)
{
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    const std::map<std::wstring, std::function<void()>> cases = {
        {L"", [] { EXPECT(CommandLineArgumentsUtf8().empty()); }},
        {L"utf8", utf8Conversion},
        {L"scaling", scaling},
        {L"arguments-surrogate", startChildWithUnpairedSurrogate},
        {L"theme", [&] { themeValue(argc > 2 ? argv[2] : L"?"); }},
        {L"window", realWindow},
    };
    // Named cases are tried before the argument lists, and an unknown name counts as a failure, so
    // a misspelt case cannot pass unnoticed.
    if (const auto found = cases.find(mode); found != cases.end())
        found->second();
    else if (expectedArguments.count(mode))
        checkArguments(mode);
    else
        EXPECT(!"unknown case");
    return failures == 0 ? 0 : 1;
}
