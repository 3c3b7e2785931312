// The host's operating-system calls on the Windows API.

#include "platform/platform.h"
#include "resources/resource.h"

#include <cstddef>
#include <cstdio>
#include <cwchar>
#include <dwmapi.h>
#include <io.h>
#include <objbase.h>
#include <shellapi.h>

namespace platform {

// The suggested rectangle of WM_DPICHANGED is read through Rect, so both must share one layout.
static_assert(sizeof(Rect) == sizeof(RECT));
// Equal size alone would not catch reordered fields: with left and top swapped, sizeof would still
// match while a cast RECT put each value in the wrong place.
static_assert(offsetof(Rect, left) == offsetof(RECT, left) && offsetof(Rect, top) == offsetof(RECT, top) &&
              offsetof(Rect, right) == offsetof(RECT, right) &&
              offsetof(Rect, bottom) == offsetof(RECT, bottom));

namespace {

// Not named in every SDK's headers; the value is fixed since Windows 10 20H1.
constexpr DWORD kUseImmersiveDarkMode = 20;

// Class registration, window creation and class removal must all name the same module, so they all
// take it from here.
HINSTANCE programModule()
{
    // A null name gives the module of the running executable. It adds no reference, so there is
    // nothing to free.
    return GetModuleHandleW(nullptr);
}

} // namespace

bool AttachParentConsole()
{
    // Fails when the parent has no console or this process already has one. False therefore leaves
    // the caller to decide on AllocateConsole.
    return AttachConsole(ATTACH_PARENT_PROCESS) != FALSE;
}

bool DebuggerPresent()
{
    return IsDebuggerPresent() != FALSE;
}

bool AllocateConsole()
{
    // A process can hold only one console, so this fails if one is already attached.
    return AllocConsole() != FALSE;
}

// Needs a console first, from AttachParentConsole or AllocateConsole, because CONOUT$ names the
// screen buffer of the attached console.
bool ReopenStandardStream(std::FILE *stream)
{
    std::FILE *reopened = nullptr;
    // The same FILE object is reopened in place, so existing users of stream follow it. The out
    // pointer is only there because freopen_s demands it.
    return freopen_s(&reopened, "CONOUT$", "w", stream) == 0;
}

void DuplicateStdoutOnto(int descriptor)
{
    // _dup2 closes whatever descriptor referred to and points it at stdout's current target.
    // Reopen stdout before this call, or the descriptor gets the old target.
    _dup2(_fileno(stdout), descriptor);
}

void InitializeCom()
{
    // Puts the calling thread in a single-threaded apartment, which relies on that thread pumping
    // messages, as RunMessageLoop does.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

void UninitializeCom()
{
    // Must run on the thread that called InitializeCom, after its last use of COM.
    CoUninitialize();
}

std::optional<std::vector<std::wstring>> SplitCommandLine()
{
    int count = 0;
    wchar_t **entries = CommandLineToArgvW(GetCommandLineW(), &count);
    // Null means the split failed, which the caller sees as nullopt and not as an empty list.
    if (!entries)
        return std::nullopt;
    // The strings are copied before the release below, since CommandLineToArgvW puts the pointers
    // and their text in one block that a single LocalFree returns.
    std::vector<std::wstring> arguments(entries, entries + count);
    LocalFree(entries);
    return arguments;
}

std::optional<std::string> WideToUtf8(const wchar_t *text)
{
    if (!text)
        return std::nullopt;
    // Length -1 counts the terminator; WC_ERR_INVALID_CHARS makes an unpaired surrogate fail the
    // query instead of turning into a replacement character.
    const int size =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    // Drops the terminator from the count: "é" gives size 3 and length 2. A failed query gives
    // size 0, caught below before the -1 is used. Empty text gives size 1 and so also ends as
    // nullopt.
    const int length = size - 1;
    if (size == 0 || length == 0)
        return std::nullopt;
    std::string converted(static_cast<std::size_t>(length), '\0');
    // The explicit character count keeps the terminator out of the output. With -1 here, "é" would
    // need 3 bytes and fail in the 2-byte buffer.
    const int written =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, static_cast<int>(std::wcslen(text)),
                            converted.data(), length, nullptr, nullptr);
    if (written == 0)
        return std::nullopt;
    return converted;
}

int RunMessageLoop()
{
    MSG message{};
    // GetMessageW gives -1 on an error; that must end the loop rather than dispatch garbage.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Turns key presses into character messages, which are posted to the queue and arrive on a
        // later turn of the loop.
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // WM_QUIT ends the loop with a result of 0 and carries in wParam the code given to
    // PostQuitMessage, which becomes the return value.
    return static_cast<int>(message.wParam);
}

void RegisterWindowClass(const wchar_t *className, WindowProcedure procedure)
{
    WNDCLASSW windowClass{};
    // Redraws the whole client area when its width or height changes, not just the newly exposed
    // strip.
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = programModule();
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // With no background brush the system does not erase the client area, so whatever fills the
    // window has to paint all of it.
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = className;
    RegisterClassW(&windowClass);
}

void UnregisterWindowClass(const wchar_t *className)
{
    // Windows refuses this while a window of the class still exists, so destroy the windows first.
    UnregisterClassW(className, programModule());
}

MonitorHandle MonitorFromPoint(long x, long y)
{
    // A point outside every monitor yields the nearest one, so the caller has a monitor to ask for
    // its DPI even for an off-screen origin.
    return ::MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST);
}

WindowHandle CreateHiddenWindow(const wchar_t *className, const wchar_t *title, int x, int y, int width,
                                int height, void *creationParameter)
{
    // The style lacks WS_VISIBLE, so the window stays hidden until ShowWindowNormal. The window
    // procedure already runs during this call and can fetch creationParameter through
    // CreationParameter. The result is null on failure.
    return CreateWindowExW(0, className, title, WS_OVERLAPPEDWINDOW, x, y, width, height, nullptr, nullptr,
                           programModule(), creationParameter);
}

void DestroyWindow(WindowHandle window)
{
    ::DestroyWindow(window);
}

void SetWindowUserData(WindowHandle window, void *data)
{
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));
}

void *GetWindowUserData(WindowHandle window)
{
    // Null until SetWindowUserData has run for this window, which lets a window procedure
    // recognise early messages.
    return reinterpret_cast<void *>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void *CreationParameter(LParam lparam)
{
    // Valid only while handling WM_NCCREATE or WM_CREATE; for other messages lparam does not point
    // to a CREATESTRUCTW.
    return reinterpret_cast<const CREATESTRUCTW *>(lparam)->lpCreateParams;
}

void EnableNonClientDpiScaling(WindowHandle window)
{
    // Looked up at run time: the function exists only from Windows 10 1607 on.
    HMODULE user32 = LoadLibraryA("User32.dll");
    if (!user32)
        return;
    using EnableFunction = BOOL(WINAPI *)(HWND);
    // Through void(*)(), the one function pointer type every other converts from without warning.
    if (auto enable = reinterpret_cast<EnableFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(user32, "EnableNonClientDpiScaling"))))
        enable(window);
    // Balances the LoadLibraryA above, so repeated calls do not pile up references.
    FreeLibrary(user32);
}

LResult DefaultWindowProcedure(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    return DefWindowProcW(window, message, wparam, lparam);
}

void PostQuitMessage(int code)
{
    ::PostQuitMessage(code);
}

void SetWindowPosition(WindowHandle window, const Rect &rect)
{
    // Windows wants a width and height, not the far corner: {100, 50, 900, 650} becomes 800 by 600
    // at (100, 50). SWP_NOZORDER makes the null insert-after handle ignored.
    SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

Rect GetClientRect(WindowHandle window)
{
    // Zeroed first, so a failed call yields an empty rectangle. On success left and top are 0,
    // because the area is in client coordinates, which are also what a child window is placed in.
    RECT area{};
    ::GetClientRect(window, &area);
    return {area.left, area.top, area.right, area.bottom};
}

void MoveWindow(WindowHandle window, const Rect &rect, bool repaint)
{
    ::MoveWindow(window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 repaint ? TRUE : FALSE);
}

void SetFocus(WindowHandle window)
{
    ::SetFocus(window);
}

void SetParent(WindowHandle child, WindowHandle parent)
{
    ::SetParent(child, parent);
}

void ShowWindowNormal(WindowHandle window)
{
    ShowWindow(window, SW_SHOWNORMAL);
}

std::optional<std::uint32_t> ReadAppsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    // The flag accepts only a DWORD, so a value of another type fails like a missing one and gives
    // nullopt.
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

void SetImmersiveDarkMode(WindowHandle window, bool dark)
{
    const BOOL value = dark ? TRUE : FALSE;
    // The attribute is read as a four-byte BOOL, hence the copy from bool. The result is dropped:
    // a system that does not know the attribute keeps its title bar as it was.
    DwmSetWindowAttribute(window, kUseImmersiveDarkMode, &value, sizeof(value));
}

bool SetWindowDisplayAffinity(WindowHandle window, std::uint32_t affinity)
{
    // The leading :: selects the Windows function instead of this wrapper of the same name.
    return ::SetWindowDisplayAffinity(window, affinity) != FALSE;
}

WindowHandle FromEngineWindow(void *engineNativeWindow)
{
    // The engine hands its window over as an untyped pointer that must really be an HWND;
    // ToEngineWindow is the reverse conversion.
    return static_cast<HWND>(engineNativeWindow);
}

void *ToEngineWindow(WindowHandle window)
{
    return window;
}

} // namespace platform
