// What realises a Window on screen. The model calls it when something the
// screen shows changes; a headless window has none. The application
// installs a factory once a display is open, and a window gets its
// backend the first time it is ordered front.
#pragma once

#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/appkit/Cursor.h"
#include "platform/appkit/Geometry.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GMenuModel GMenuModel;

namespace orvane::platform {

class InputMethod;
class View;
class Window;

class WindowBackend {
 public:
  virtual ~WindowBackend() = default;

  virtual void setTitle(const std::string& title) = 0;
  // The window the shown one belongs to (Window::transientFor), or none;
  // one that is not on screen yet is told again when it shows.
  virtual void setTransientFor(Window* parent) = 0;
  // Whether the desktop draws the window's title bar and borders.
  virtual void setDecorated(bool decorated) = 0;
  virtual void setContentSize(Size size) = 0;
  // Shows the window and asks the desktop to make it the active one.
  virtual void show() = 0;
  virtual void hide() = 0;
  // Something needs layout or drawing: a display pass is due this turn.
  virtual void displayCycleRequested() = 0;
  // Only a view's new frame is to be shown: no layout or drawing is due,
  // and the pass may come with the window's next paint.
  virtual void frameCycleRequested() { displayCycleRequested(); }
  // Requests of the desktop, which answers through the window's
  // ...DidChange calls; a backend that cannot ask ignores them. A full
  // screen request says whether an answer will come.
  virtual bool setFullScreen(bool fullScreen) = 0;
  virtual void setZoomed(bool /*zoomed*/) {}
  virtual void miniaturize() {}
  // The content's bottom-left corner to a screen point, in the model's
  // coordinates; a window not yet on screen goes there as it shows.
  virtual void moveContent(Point origin) = 0;
  // The window manager moves the window with the pointer, from the press
  // the backend last delivered, until its release.
  virtual void beginMove() = 0;
  // Shows a menu popped up by the press the backend last delivered once
  // that press is released, the release being the menu's as AppKit's menu
  // tracking eats it; at once where no press is held.
  virtual void showMenuAfterPress(std::function<void()> show) { show(); }
  virtual void setContentMinSize(Size /*size*/) {}
  virtual void setResizable(bool resizable) = 0;
  // The window's own background under the tree, left out for a window
  // whose content paints it all.
  virtual void setOpaque(bool opaque) = 0;
  // Around each view's draw() in the display pass; the backend makes the
  // graphics context current for it.
  virtual void willDrawView(View& view, Rect dirtyRect) = 0;
  virtual void didDrawView(View& view) = 0;
  virtual double scaleFactor() const { return 1; }
  // The widget that shows the window (its frame clock drives display
  // links); null where there is none.
  virtual GtkWidget* widget() const { return nullptr; }
  // A native widget (a web view) shown over the tree's drawing where the
  // view is: at its frame, cut to the ancestors that clip, hidden with it,
  // and placed again at every display pass. A widget given another parent
  // (or none) is dropped.
  // The controls of a view with a control group label (View.h) go into a
  // group widget of their own under the root widget, marked with this data.
  virtual void hostWidget(GtkWidget* /*widget*/, View& /*view*/) {}
  // The desktop's input method for the window's text input clients; null
  // where the plain method serves.
  virtual InputMethod* inputMethod() { return nullptr; }
  // The pointer's shape over the window, or none at all.
  virtual void setCursor(Cursor /*cursor*/, bool /*hidden*/) {}
  // A menu bar of the model above the content; none takes it away.
  virtual void showMenuBar(GMenuModel* /*model*/) {}
  // The desktop's monitor that shows most of the window, counted from 1 in
  // the desktop's list of monitors; none while it shows on none.
  virtual std::optional<uint32_t> monitorNumber() const = 0;
  // The text or the selection that a view offers screen readers
  // (AccessibleText.h) changed: they get it now, not at the next read.
  virtual void accessibleTextChanged(View& view) = 0;
};

using WindowBackendFactory = std::function<std::unique_ptr<WindowBackend>(Window&)>;

// Replaces the factory; an empty one keeps windows headless.
void windowBackendSetFactory(WindowBackendFactory factory);
std::unique_ptr<WindowBackend> windowBackendMake(Window& window);

inline constexpr const char* kControlGroupData = "orvane-control-group";

}  // namespace orvane::platform
