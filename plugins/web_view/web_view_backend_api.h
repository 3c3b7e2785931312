#pragma once

// The one entry of the web view backend module, resolved by name when the first view is made.

class QWidget;

namespace engine {
class WebView;
struct WebViewSettings;
} // namespace engine

using CreateWebViewFunction = engine::WebView *(*)(const engine::WebViewSettings *settings, QWidget *parent);
inline constexpr const char *createWebViewSymbol = "velmora_create_web_view";
