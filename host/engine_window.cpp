/*
 * Hosts the engine's view inside a native window. Creation builds the view controller, connects
 * the plug-ins, embeds the view and leaves showing the window to a frame callback. From then on
 * messages are offered to the engine before the base class. The window owns the controller, and a
 * null pointer marks that there is none to forward to or destroy.
 */
#include "engine_window.h"

#include "plugin_registrant.h"

EngineWindow::EngineWindow(const engine::EngineProject &p)
    : project(p)
{}

EngineWindow::~EngineWindow()
{
    if (viewController) {
        engine::DestroyViewController(viewController);
        viewController = nullptr;
    }
}

bool EngineWindow::OnWindowCreated()
{
    if (!Win32Window::OnWindowCreated())
        return false;

    const platform::Rect frame = ClientArea();
    if (viewController)
        engine::DestroyViewController(viewController);
    viewController =
        engine::CreateViewController(frame.right - frame.left, frame.bottom - frame.top, project);
    engine::Engine *eng = engine::GetEngine(viewController);
    engine::View *view = engine::GetView(viewController);
    // The controller stays set on this failure; the destructor or OnWindowDestroyed releases it.
    if (!eng || !view)
        return false;

    // The application's own top-level window, whichever window is in front when it asks.
    engine::SetCaptureExclusionHandler(eng, [this](bool exclude) {
        return platform::SetWindowDisplayAffinity(
            GetHandle(), exclude ? platform::kDisplayAffinityMonitor : platform::kDisplayAffinityNone);
    });
    RegisterNativePlugins(eng);
    EmbedContent(platform::FromEngineWindow(engine::GetNativeWindow(view)));
    // The window stays hidden until this runs, so it does not appear before there is a picture to
    // show.
    engine::SetNextFrameCallback(eng, [this] { ShowOnScreen(); });
    // A frame must follow even if the first one was finished before the callback was set.
    engine::ForceRedraw(viewController);
    return true;
}

platform::LResult EngineWindow::HandleMessage(platform::WindowHandle window, unsigned message,
                                              platform::WParam wparam, platform::LParam lparam)
{
    if (viewController) {
        // A result from the engine ends the handling here; the base class sees only messages the
        // engine leaves unanswered.
        if (const auto result = engine::HandleTopLevelWindowMessage(
                viewController, platform::ToEngineWindow(window), message, wparam, lparam))
            return *result;
    }
    if (message == platform::kFontChange && viewController)
        engine::ReloadSystemFonts(engine::GetEngine(viewController));
    return Win32Window::HandleMessage(window, message, wparam, lparam);
}

void EngineWindow::OnWindowDestroyed()
{
    if (viewController) {
        engine::ViewController *controller = viewController;
        // Cleared before the destruction, so a message arriving during the teardown finds no
        // controller in HandleMessage and goes straight to the base class.
        viewController = nullptr;
        engine::DestroyViewController(controller);
    }
    Win32Window::OnWindowDestroyed();
}
