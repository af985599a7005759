#include "platform/windowserver/window_blur.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <string>

namespace orvane::windowserver {
namespace {

constexpr const char* kBlurAtom = "_KDE_NET_WM_BLUR_BEHIND_REGION";

std::atomic<HostWindowResolver> g_resolver{nullptr};

Display* display_of(const X11Window& window) { return static_cast<Display*>(window.display); }

}  // namespace

void window_blur_set_resolver(HostWindowResolver resolver) { g_resolver.store(resolver); }

std::optional<X11Window> window_blur_resolve(void* host_window) {
  HostWindowResolver resolver = g_resolver.load();
  if (resolver == nullptr || host_window == nullptr) return std::nullopt;
  std::optional<X11Window> found = resolver(host_window);
  if (!found || found->display == nullptr || found->window == 0) return std::nullopt;
  return found;
}

bool window_blur_supported(const X11Window& window) {
  Display* display = display_of(window);
  if (display == nullptr || window.window == 0) return false;
  // Only an existing atom can be on the root window.
  const Atom atom = XInternAtom(display, kBlurAtom, True);
  if (atom == None) return false;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window.window, &attributes) == 0) return false;
  // Without a compositing manager on the window's screen nothing blurs.
  const std::string manager = "_NET_WM_CM_S" + std::to_string(XScreenNumberOfScreen(attributes.screen));
  if (XGetSelectionOwner(display, XInternAtom(display, manager.c_str(), False)) == None) return false;
  int count = 0;
  Atom* properties = XListProperties(display, attributes.root, &count);
  bool announced = false;
  for (int i = 0; i < count; ++i) announced = announced || properties[i] == atom;
  if (properties != nullptr) XFree(properties);
  return announced;
}

bool window_blur_set(const X11Window& window, int32_t radius) {
  if (!window_blur_supported(window)) return false;
  Display* display = display_of(window);
  const Atom atom = XInternAtom(display, kBlurAtom, False);
  if (radius == 0) {
    XDeleteProperty(display, window.window, atom);
  } else {
    // No rectangles: the region is the whole window.
    XChangeProperty(display, window.window, atom, XA_CARDINAL, 32, PropModeReplace, nullptr, 0);
  }
  XFlush(display);
  return true;
}

}  // namespace orvane::windowserver
