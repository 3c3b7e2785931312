#pragma once

// The few operating-system calls the host makes, named after the Windows calls they stand for.
// platform/win32 implements them with the Windows API; platform/qt gives the same results on Qt
// for the Linux build.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform {

#ifdef _WIN32
using WindowHandle = HWND;
using MonitorHandle = HMONITOR;
using WParam = WPARAM;
using LParam = LPARAM;
using LResult = LRESULT;
inline constexpr unsigned kNcCreate = WM_NCCREATE;
inline constexpr unsigned kDestroy = WM_DESTROY;
inline constexpr unsigned kDpiChanged = WM_DPICHANGED;
inline constexpr unsigned kSize = WM_SIZE;
inline constexpr unsigned kActivate = WM_ACTIVATE;
inline constexpr unsigned kColorizationChanged = WM_DWMCOLORIZATIONCOLORCHANGED;
inline constexpr unsigned kFontChange = WM_FONTCHANGE;
#else
struct NativeWindow;
using WindowHandle = NativeWindow *;
using MonitorHandle = void *;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;
inline constexpr unsigned kNcCreate = 0x0081;
inline constexpr unsigned kDestroy = 0x0002;
inline constexpr unsigned kDpiChanged = 0x02E0;
inline constexpr unsigned kSize = 0x0005;
inline constexpr unsigned kActivate = 0x0006;
inline constexpr unsigned kColorizationChanged = 0x0320;
inline constexpr unsigned kFontChange = 0x001D;
#endif

struct Rect {
    long left = 0;
    long top = 0;
    long right = 0;
    long bottom = 0;
};

using WindowProcedure = LResult (*)(WindowHandle window, unsigned message, WParam wparam, LParam lparam);

// Process.
bool AttachParentConsole();
bool DebuggerPresent();
bool AllocateConsole();
bool ReopenStandardStream(std::FILE *stream); // on the new console's output device
void DuplicateStdoutOnto(int descriptor);
void InitializeCom();
void UninitializeCom();
// The full command line split into its arguments, program name first; none when it cannot be split.
std::optional<std::vector<std::wstring>> SplitCommandLine();
// UTF-16 (UTF-32 on Linux, where wchar_t is wider) to UTF-8; none when the input is not valid.
std::optional<std::string> WideToUtf8(const wchar_t *text);
int RunMessageLoop(); // returns when the quit message arrives

// Window class and windows.
void RegisterWindowClass(const wchar_t *className, WindowProcedure procedure);
void UnregisterWindowClass(const wchar_t *className);
MonitorHandle MonitorFromPoint(long x, long y);
WindowHandle CreateHiddenWindow(const wchar_t *className, const wchar_t *title, int x, int y, int width,
                                int height, void *creationParameter);
void DestroyWindow(WindowHandle window);
void SetWindowUserData(WindowHandle window, void *data);
void *GetWindowUserData(WindowHandle window);
void *CreationParameter(LParam lparam); // of the creation message
void EnableNonClientDpiScaling(WindowHandle window);
LResult DefaultWindowProcedure(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
void PostQuitMessage(int code);
void SetWindowPosition(WindowHandle window, const Rect &rect); // no z-order change, no activation
Rect GetClientRect(WindowHandle window);
void MoveWindow(WindowHandle window, const Rect &rect, bool repaint);
void SetFocus(WindowHandle window);
void SetParent(WindowHandle child, WindowHandle parent);
void ShowWindowNormal(WindowHandle window);
// HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize\AppsUseLightTheme as a
// 32-bit value; none when missing or of another type.
std::optional<std::uint32_t> ReadAppsUseLightTheme();
void SetImmersiveDarkMode(WindowHandle window, bool dark);
// WDA_NONE and WDA_MONITOR: with the monitor affinity the window's content shows on the monitor
// and is black in screen captures and recordings.
inline constexpr std::uint32_t kDisplayAffinityNone = 0;
inline constexpr std::uint32_t kDisplayAffinityMonitor = 1;
// False where the system refuses or has no such facility (Linux, which notes that once).
bool SetWindowDisplayAffinity(WindowHandle window, std::uint32_t affinity);

// The engine's view window as a platform window handle.
WindowHandle FromEngineWindow(void *engineNativeWindow);
void *ToEngineWindow(WindowHandle window);

} // namespace platform
