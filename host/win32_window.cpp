/*
 * Runs a top-level window from creation to destruction and routes its messages to the C++ object
 * that owns it. OpenWindow passes the object as creation parameter; WindowProcedure stores it in
 * the window on the first creation message and sends later messages to HandleMessage. Closing by
 * the user and ReleaseWindow meet in the same clean-up. A count of live objects, shared by all of
 * them, decides when the window class is unregistered.
 */
#include "win32_window.h"

namespace {

constexpr const wchar_t *kWindowClassName = L"HOST_MAIN_WINDOW";

// Made on first use and never freed.
struct WindowClassRegistry {
    // Registering a name twice fails, so this flag must change together with the class: set in
    // OpenWindow, cleared in ReleaseWindow.
    bool classRegistered = false;

    static WindowClassRegistry &Get()
    {
        static auto *registry = new WindowClassRegistry;
        return *registry;
    }
};

} // namespace

Win32Window::Win32Window()
{
    ++activeWindowCount;
}

Win32Window::~Win32Window()
{
    // Lowered before the release, so that the last object sees zero there and unregisters the
    // class. The count follows objects, not open windows.
    --activeWindowCount;
    ReleaseWindow();
}

Point Win32Window::ScaledOrigin(const Point &origin, unsigned dpi)
{
    const double scale = dpi / 96.0;
    return {static_cast<int>(origin.x * scale), static_cast<int>(origin.y * scale)};
}

Size Win32Window::ScaledSize(const Size &size, unsigned dpi)
{
    // 96 DPI is a scale of 1. At 144 DPI the scale is 1.5, and a width of 1281 gives 1921.5, cut
    // to 1921.
    const double scale = dpi / 96.0;
    return {static_cast<int>(size.width * scale), static_cast<int>(size.height * scale)};
}

bool Win32Window::OpenWindow(const std::wstring &title, const Point &origin, const Size &size)
{
    // Reopening replaces the window this object already has.
    ReleaseWindow();

    auto &registry = WindowClassRegistry::Get();
    if (!registry.classRegistered) {
        platform::RegisterWindowClass(kWindowClassName, &Win32Window::WindowProcedure);
        registry.classRegistered = true;
    }

    // The monitor is chosen with the unscaled origin, because the scale is not known until its DPI
    // is.
    const unsigned dpi = MonitorDpi(platform::MonitorFromPoint(origin.x, origin.y));
    const Point position = ScaledOrigin(origin, dpi);
    const Size scaled = ScaledSize(size, dpi);
    // windowHandle is set by WindowProcedure during this call, so it is ready for OnWindowCreated
    // below.
    platform::WindowHandle window = platform::CreateHiddenWindow(
        kWindowClassName, title.c_str(), position.x, position.y, scaled.width, scaled.height, this);
    if (!window)
        return false;

    ApplyTitleBarTheme(window);
    return OnWindowCreated();
}

void Win32Window::ReleaseWindow()
{
    // Destroying a live window re-enters this method through kDestroy, so the hook can run twice
    // for one window and an override must tolerate that.
    OnWindowDestroyed();
    if (windowHandle) {
        platform::DestroyWindow(windowHandle);
        windowHandle = nullptr;
    }
    if (activeWindowCount == 0) {
        auto &registry = WindowClassRegistry::Get();
        platform::UnregisterWindowClass(kWindowClassName);
        registry.classRegistered = false;
    }
}

void Win32Window::SetQuitWhenClosed(bool quit)
{
    quitWhenClosed = quit;
}

void Win32Window::EmbedContent(platform::WindowHandle content)
{
    childContent = content;
    platform::SetParent(content, windowHandle);
    platform::MoveWindow(content, ClientArea(), true);
    platform::SetFocus(content);
}

void Win32Window::ShowOnScreen()
{
    platform::ShowWindowNormal(windowHandle);
}

platform::Rect Win32Window::ClientArea() const
{
    return platform::GetClientRect(windowHandle);
}

void Win32Window::ApplyTitleBarTheme(platform::WindowHandle window)
{
    // A missing value leaves the title bar as the system draws it.
    if (const auto lightTheme = platform::ReadAppsUseLightTheme())
        platform::SetImmersiveDarkMode(window, *lightTheme == 0);
}

platform::LResult Win32Window::WindowProcedure(platform::WindowHandle window, unsigned message,
                                               platform::WParam wparam, platform::LParam lparam)
{
    if (message == platform::kNcCreate) {
        auto *self = static_cast<Win32Window *>(platform::CreationParameter(lparam));
        platform::SetWindowUserData(window, self);
        platform::EnableNonClientDpiScaling(window);
        // Set before creation finishes, so that handlers running inside the creation call can
        // already use the handle.
        self->windowHandle = window;
        return platform::DefaultWindowProcedure(window, message, wparam, lparam);
    }
    // Some messages arrive before kNcCreate, while no object is stored yet; they get the default
    // treatment.
    if (auto *self = static_cast<Win32Window *>(platform::GetWindowUserData(window)))
        return self->HandleMessage(window, message, wparam, lparam);
    return platform::DefaultWindowProcedure(window, message, wparam, lparam);
}

platform::LResult Win32Window::HandleMessage(platform::WindowHandle window, unsigned message,
                                             platform::WParam wparam, platform::LParam lparam)
{
    switch (message) {
    case platform::kDestroy:
        // Cleared first, so that ReleaseWindow does not destroy a window that is already going
        // away.
        windowHandle = nullptr;
        ReleaseWindow();
        if (quitWhenClosed)
            platform::PostQuitMessage(0);
        return 0;
    case platform::kDpiChanged: {
        const auto *suggested = reinterpret_cast<const platform::Rect *>(lparam);
        // Taking the suggested rectangle keeps the window's apparent size on the new monitor; the
        // resize then reaches the child through kSize.
        platform::SetWindowPosition(window, *suggested);
        return 0;
    }
    case platform::kSize:
        if (childContent)
            platform::MoveWindow(childContent, ClientArea(), true);
        return 0;
    case platform::kActivate:
        // Keyboard input belongs to the embedded child, so activation passes the focus on.
        if (childContent)
            platform::SetFocus(childContent);
        return 0;
    case platform::kColorizationChanged:
        ApplyTitleBarTheme(window);
        return 0;
    default:
        return platform::DefaultWindowProcedure(window, message, wparam, lparam);
    }
}

bool Win32Window::OnWindowCreated()
{
    return true;
}

void Win32Window::OnWindowDestroyed() {}
