// Where the desktop really put the windows. GTK 4 reports no window
// positions and places no window, so on X11 the X server is asked: for
// each window's content, whose place the model's content origin follows,
// and to move a window where the program puts it. Elsewhere the origins
// stay as the application set them.
#pragma once

#include <memory>
#include <optional>

#include "platform/appkit/Geometry.h"

typedef struct _GtkWindow GtkWindow;

namespace orvane::platform {

class Window;

// Screen coordinates as the model has them: y up from the bottom of the
// X screen.
void windowsReadScreenPositions();

// One toplevel's place on an X11 screen. It follows the configure events
// of the window's X window, so that a move by the user or the window
// manager reaches the model (`contentOriginDidChange`), and moves the
// window where the program asks once it is mapped. With a window manager
// the request names the frame's corner, so the frame's extents the manager
// announces are taken off; the request is made again (at most a few
// times) while the manager's extents change under it. A window shown
// larger than its screen's work area with its frame and menu bar (a size
// kept in points from a smaller scale, or a copy of a large window) is
// made to fit it, and moved onto it, when it is first shown and after a
// change of scale; so is one whose title would be above the top of the
// screen.
class WindowScreenPlacement {
 public:
  WindowScreenPlacement(Window& model, GtkWindow* window);
  ~WindowScreenPlacement();
  WindowScreenPlacement(const WindowScreenPlacement&) = delete;
  WindowScreenPlacement& operator=(const WindowScreenPlacement&) = delete;

  void moveContent(Point origin);
  // The content has its size and place in the window: where it will be
  // on screen is known now.
  void allocated();
  // The window's scale changed: its pixels grew or shrank with it, and it
  // is fitted to its screen again once laid out at the new scale.
  void scaleChanged();

 private:
  struct Native;
  void connect();
  void configured();
  void request();
  void report();
  void keepOnScreen();
  void fitScreen();
  void keepOnScreenOnceLaidOut();

  Window& model_;
  GtkWindow* window_;
  std::optional<Point> target_;
  int requests_ = 0;
  bool kept_ = false;
  // A fit waiting for the layout of the window's new size.
  bool keepDue_ = false;
  // The X window's size, in points, at the content's last layout.
  Size laidOutFor_;
  unsigned long handler_ = 0;
  void* display_ = nullptr;
};

}  // namespace orvane::platform
