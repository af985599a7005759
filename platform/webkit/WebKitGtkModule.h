// WebKitGTK as a module the application loads with its first web view:
// WebKitGTK and the eighty libraries it links (GStreamer, the speech voices,
// the image codecs) cost a start that shows no page a large part of its
// time and memory. The module ("orvane-webkit.so") holds the backend of
// WebKitGtkWebView.h and is loaded once, never unloaded.
#pragma once

#include <string>

#include "platform/webkit/WebView.h"

namespace orvane::platform {

// The one entry the module exports, so that its type is checked on both sides.
using WebKitGtkModuleEntry = WebView* (*)(const WebViewConfiguration* configuration);
inline constexpr const char* kWebKitGtkModuleEntry = "orvane_webkit_make_web_view";

// A factory that loads the module at `path` on its first call. A module that
// cannot be loaded makes no view, and says why once on standard error.
WebViewFactory webKitGtkModuleFactory(std::string path);

}  // namespace orvane::platform
