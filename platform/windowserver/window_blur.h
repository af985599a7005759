// The blur behind a translucent window, asked of the window manager. On
// X11 that is the KDE blur hint (the window's _KDE_NET_WM_BLUR_BEHIND_REGION
// property), which compositing managers that blur announce by putting the
// same atom on the root window; elsewhere (Wayland, or a manager without it) the
// capability is false and nothing is asked. The hint has no strength: the
// manager's own setting decides how much it blurs.
#pragma once

#include <cstdint>
#include <optional>

namespace orvane::windowserver {

// A window as the X server knows it: the Xlib Display* of the connection
// and the window's id.
struct X11Window {
  void* display = nullptr;
  unsigned long window = 0;
};

// The application knows its toolkit: it tells the engine how to find the
// X11 window behind one of its window objects (none for a window not on
// X11 or not shown yet). Without a resolver no window is ever found.
using HostWindowResolver = std::optional<X11Window> (*)(void* host_window);
void window_blur_set_resolver(HostWindowResolver resolver);
std::optional<X11Window> window_blur_resolve(void* host_window);

bool window_blur_supported(const X11Window& window);

// A radius of 0 takes the hint away; any other asks for blur behind the
// whole window. False, with nothing changed, where the blur is not
// supported.
bool window_blur_set(const X11Window& window, int32_t radius);

}  // namespace orvane::windowserver
