// The module's one exported function: the backend's factory behind a C name.
#include <type_traits>

#include "platform/webkit/WebKitGtkModule.h"
#include "platform/webkit/WebKitGtkWebView.h"

extern "C" __attribute__((visibility("default"))) orvane::platform::WebView* orvane_webkit_make_web_view(
    const orvane::platform::WebViewConfiguration* configuration) {
  return orvane::platform::makeWebKitGtkWebView(*configuration).release();
}

static_assert(std::is_same_v<decltype(&orvane_webkit_make_web_view), orvane::platform::WebKitGtkModuleEntry>);
