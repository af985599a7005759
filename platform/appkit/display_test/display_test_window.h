// A window of the tree shown on the virtual X server with a view first
// responder and X's input focus: where the tests that type start.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "platform/appkit/Window.h"
#include "platform/appkit/display_test/display_test_util.h"

// Xlib's macros last, so that they reach nothing above.
#include <X11/Xlib.h>
#include <gdk/x11/gdkx.h>

namespace orvane::platform {

// A view that takes the keys and keeps what they type.
class DisplayTestTypingView : public View {
 public:
  using View::View;
  bool acceptsFirstResponder() const override { return true; }
  void keyDown(const KeyEvent& e) override { typed += e.characters; }
  std::string typed;
};

// The X window that shows a window of the tree.
inline ::Window displayTestXWindow(const Window& window) {
  GtkWidget* root = window.backend()->widget();
  return gdk_x11_surface_get_xid(gtk_native_get_surface(gtk_widget_get_native(root)));
}

// Adds the view, makes it first responder, shows the window and gives it
// the focus; false when the window did not become key.
inline bool displayTestShowFocused(Window& window, View& view) {
  window.contentView()->addSubview(view.shared_from_this());
  if (!window.makeFirstResponder(&view)) return false;
  window.makeKeyAndOrderFront();
  GtkWidget* root = window.backend()->widget();
  if (!displayTestRunUntil([&] { return gtk_widget_get_mapped(root); })) return false;
  XSetInputFocus(gdk_x11_display_get_xdisplay(gtk_widget_get_display(root)), displayTestXWindow(window),
                 RevertToParent, CurrentTime);
  return displayTestRunUntil([&] { return window.isKeyWindow(); });
}

}  // namespace orvane::platform
