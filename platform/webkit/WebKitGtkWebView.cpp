#include "platform/webkit/WebKitGtkWebView.h"

namespace orvane::platform {
std::unique_ptr<WebView> makeWebKitGtkWebView(const WebViewConfiguration&) { return nullptr; }
}  // namespace orvane::platform
