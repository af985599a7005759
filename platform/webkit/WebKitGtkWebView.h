// The web view on WebKitGTK 6.0: a WebKitWebView in a network session of
// its own that keeps nothing on disk, with the preview's user scripts and
// message handlers, and the navigation policy in two stages. WebKitGTK
// does not say which frame a navigation decision targets: requests for
// the frame schemes ("about", "blob", "data") are first decided as a
// subframe's, and a main frame that commits one of them is decided again
// as the main frame's and stopped when that refuses. A file page reads
// only under the folder its load grants, held by content rules compiled
// before the page loads. PDF documents are printed to a private file.
// Needs GTK initialised on the main thread.
#pragma once

#include <memory>

#include "platform/webkit/WebView.h"

namespace orvane::platform {

// None when GTK has no display.
std::unique_ptr<WebView> makeWebKitGtkWebView(const WebViewConfiguration& configuration);

}  // namespace orvane::platform
