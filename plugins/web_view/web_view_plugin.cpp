#include "plugins/registration.h"

#include "engine/services/web_view.h"
#include "support/backend_module.h"
#include "web_view_backend_api.h"

#include <QCoreApplication>

namespace {

// The browser engine is large; it is loaded with the first web view, not with the program.
class LazyWebViewFactory final : public engine::WebViewFactory {
public:
    engine::WebView *create(const engine::WebViewSettings &settings, QWidget *parent) override
    {
        const auto create = m_create.get();
        return create ? create(&settings, parent) : nullptr;
    }

private:
    plugins::BackendEntry<CreateWebViewFunction> m_create{QStringLiteral("libweb_view_backend.so"),
                                                          createWebViewSymbol};
};

// The browser engine renders through OpenGL contexts shared with the application, which can only
// be asked for before the application object exists: this library is loaded with the program,
// before main runs.
void shareOpenGLContexts()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}
Q_CONSTRUCTOR_FUNCTION(shareOpenGLContexts)

} // namespace

void WebViewPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    if (registrar)
        registrar->publish(std::make_shared<LazyWebViewFactory>());
}
