#include "platform/appkit/WindowScreenPosition.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

#include "platform/appkit/Screens.h"
#include "platform/appkit/Window.h"

// Xlib's macros last, so that they reach nothing above.
#include <X11/Xatom.h>
#include <gdk/x11/gdkx.h>

namespace orvane::platform {
namespace {

// A request the window manager keeps turning into another place is not
// made for ever.
constexpr int kMaximumRequests = 4;

struct X11Surface {
  Display* display = nullptr;
  ::Window xid = 0;
  GtkNative* native = nullptr;
  GdkSurface* surface = nullptr;
  double scale = 1;
};

std::optional<X11Surface> x11SurfaceOf(const Window& window) {
  GtkWidget* content = window.backend() != nullptr ? window.backend()->widget() : nullptr;
  GtkNative* native = content != nullptr ? gtk_widget_get_native(content) : nullptr;
  GdkSurface* surface = native != nullptr ? gtk_native_get_surface(native) : nullptr;
  if (surface == nullptr || !GDK_IS_X11_SURFACE(surface)) return std::nullopt;
  return X11Surface{gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface)), gdk_x11_surface_get_xid(surface),
                    native, surface, double(std::max(1, gdk_surface_get_scale_factor(surface)))};
}

// Where the content's top-left corner sits in its X window, in points:
// the surface's own margin (a client-side shadow), then the content's
// place in the window (below the menu bar); none before the window's
// first layout has placed it.
std::optional<Point> contentOffset(const Window& window, const X11Surface& x11) {
  if (gtk_widget_get_width(window.backend()->widget()) <= 0) return std::nullopt;
  double surfaceX = 0, surfaceY = 0;
  gtk_native_get_surface_transform(x11.native, &surfaceX, &surfaceY);
  graphene_point_t inWindow = GRAPHENE_POINT_INIT(0, 0);
  const graphene_point_t zero = GRAPHENE_POINT_INIT(0, 0);
  if (!gtk_widget_compute_point(window.backend()->widget(), GTK_WIDGET(x11.native), &zero, &inWindow)) {
    return std::nullopt;
  }
  return Point{surfaceX + inWindow.x, surfaceY + inWindow.y};
}

double screenHeight(const X11Surface& x11) { return DisplayHeight(x11.display, DefaultScreen(x11.display)) / x11.scale; }

// The content's bottom-left corner in the model's screen coordinates.
std::optional<Point> contentOrigin(const Window& window) {
  const std::optional<X11Surface> x11 = x11SurfaceOf(window);
  if (!x11) return std::nullopt;
  int rootX = 0, rootY = 0;
  ::Window child = 0;
  if (!XTranslateCoordinates(x11->display, x11->xid, DefaultRootWindow(x11->display), 0, 0, &rootX, &rootY,
                             &child)) {
    return std::nullopt;
  }
  const std::optional<Point> offset = contentOffset(window, *x11);
  if (!offset) return std::nullopt;
  const double left = rootX / x11->scale + offset->x;
  const double top = rootY / x11->scale + offset->y;
  return Point{left, screenHeight(*x11) - top - window.contentRect().size.height};
}

// The frame a window manager puts around the window, as it announces it,
// in device pixels; none without a manager that says.
struct Extents {
  double left = 0, right = 0, top = 0, bottom = 0;
};

Extents frameExtents(const X11Surface& x11) {
  const Atom atom = XInternAtom(x11.display, "_NET_FRAME_EXTENTS", True);
  Extents extents;
  if (atom == None) return extents;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x11.display, x11.xid, atom, 0, 4, False, XA_CARDINAL, &type, &format, &items, &after,
                         &data) == Success &&
      data != nullptr) {
    if (format == 32 && items == 4) {
      const auto* values = reinterpret_cast<const long*>(data);
      extents = {double(values[0]), double(values[1]), double(values[2]), double(values[3])};
    }
    XFree(data);
  }
  return extents;
}

bool near(Point a, Point b) { return std::abs(a.x - b.x) < 1 && std::abs(a.y - b.y) < 1; }

}  // namespace

struct WindowScreenPlacement::Native {
  static gboolean xevent(GdkX11Display*, const XEvent* event, gpointer data) {
    auto* self = static_cast<WindowScreenPlacement*>(data);
    const std::optional<X11Surface> x11 = x11SurfaceOf(self->model_);
    if (!x11 || event->xany.window != x11->xid) return FALSE;
    if (event->type == ConfigureNotify) self->configured();
    if (event->type == PropertyNotify &&
        event->xproperty.atom == XInternAtom(x11->display, "_NET_FRAME_EXTENTS", False)) {
      // The frame it fitted the screen with has changed.
      if (!self->target_) self->keepOnScreenOnceLaidOut();
      if (self->target_) self->request();
    }
    return FALSE;
  }
};

WindowScreenPlacement::WindowScreenPlacement(Window& model, GtkWindow* window) : model_(model), window_(window) {
  connect();
}

WindowScreenPlacement::~WindowScreenPlacement() {
  if (handler_ != 0) g_signal_handler_disconnect(display_, handler_);
  g_signal_handlers_disconnect_by_data(window_, this);
}

void WindowScreenPlacement::connect() {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
  if (!GDK_IS_X11_DISPLAY(display)) return;
  display_ = display;
  handler_ = g_signal_connect(display, "xevent", G_CALLBACK(&Native::xevent), this);
  g_signal_connect_swapped(window_, "map", G_CALLBACK(+[](WindowScreenPlacement* self) {
                             if (self->target_) self->request();
                           }),
                           this);
}

void WindowScreenPlacement::moveContent(Point origin) {
  target_ = origin;
  requests_ = 0;
  if (gtk_widget_get_mapped(GTK_WIDGET(window_))) request();
}

// The first layout places the content in the window: a request that had
// to wait for it is made now, and otherwise the model learns where the
// content stands.
void WindowScreenPlacement::allocated() {
  if (const std::optional<X11Surface> x11 = x11SurfaceOf(model_)) {
    laidOutFor_ = {double(gdk_surface_get_width(x11->surface)), double(gdk_surface_get_height(x11->surface))};
  }
  if (!gtk_widget_get_mapped(GTK_WIDGET(window_))) return;
  if (!target_) {
    report();
    // A layout for a size the window no longer has (one GTK had still to
    // make when the manager sized it again) is no size to fit with either.
    if (keepDue_) keepOnScreenOnceLaidOut();
    return;
  }
  if (requests_ == 0) request();
}

// A manager changes the frame with the window's size (full screen drops
// it, leaving brings it back), and GTK lays the content out for the new
// size on a later turn: measured before that, the content's old size in
// the new window is no size to fit the screen with.
void WindowScreenPlacement::keepOnScreenOnceLaidOut() {
  const std::optional<X11Surface> x11 = x11SurfaceOf(model_);
  if (!x11) return;
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(x11->display, x11->xid, &root, &x, &y, &width, &height, &border, &depth)) return;
  keepDue_ = std::lround(width / x11->scale) != std::lround(laidOutFor_.width) ||
             std::lround(height / x11->scale) != std::lround(laidOutFor_.height);
  if (!keepDue_) keepOnScreen();
}

// GDK tells of the window's new scale before its screens have theirs, and
// a size asked for before GTK has taken the window's new pixels would be
// lost: the fit waits for the layout that follows them, which reads the
// screen again.
void WindowScreenPlacement::scaleChanged() {
  if (!gtk_widget_get_mapped(GTK_WIDGET(window_)) || !x11SurfaceOf(model_)) return;
  if (model_.onWillFitScreen) model_.onWillFitScreen();
  keepDue_ = true;
  gtk_widget_queue_resize(model_.backend()->widget());
}

void WindowScreenPlacement::request() {
  const std::optional<X11Surface> x11 = x11SurfaceOf(model_);
  if (!target_ || !x11) return;
  if (requests_ >= kMaximumRequests) {
    target_.reset();
    return report();
  }
  const std::optional<Point> offset = contentOffset(model_, *x11);
  if (!offset) return;
  ++requests_;
  const double top = screenHeight(*x11) - target_->y - model_.contentRect().size.height;
  const Extents extents = frameExtents(*x11);
  XMoveWindow(x11->display, x11->xid, int(std::lround((target_->x - offset->x) * x11->scale - extents.left)),
              int(std::lround((top - offset->y) * x11->scale - extents.top)));
  // Without a window manager the window is there once the server has it.
  XSync(x11->display, False);
  if (const std::optional<Point> origin = contentOrigin(model_); origin && near(*origin, *target_)) {
    target_.reset();
    report();
  }
}

// While a requested place is still to come the model keeps it; once the
// window is there, or the manager keeps it elsewhere, the model follows
// the screen.
void WindowScreenPlacement::configured() {
  if (!target_) return report();
  const std::optional<Point> origin = contentOrigin(model_);
  if (!origin) return;
  if (!near(*origin, *target_)) return request();
  target_.reset();
  report();
}

void WindowScreenPlacement::report() {
  const std::optional<Point> origin = contentOrigin(model_);
  if (!origin) return;
  model_.setScreenVisibleFrame(screenVisibleFrameOf(model_));
  model_.contentOriginDidChange(*origin);
  if (!kept_) keepOnScreen();
}

void WindowScreenPlacement::keepOnScreen() {
  fitScreen();
  if (model_.onDidFitScreen) model_.onDidFitScreen();
}

void WindowScreenPlacement::fitScreen() {
  const std::optional<X11Surface> x11 = x11SurfaceOf(model_);
  const std::optional<Rect> screen = model_.screenVisibleFrame();
  if (!x11 || !screen) return;
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(x11->display, x11->xid, &root, &x, &y, &width, &height, &border, &depth)) return;
  const std::optional<Point> offset = contentOffset(model_, *x11);
  if (!offset) return;
  kept_ = true;
  // What surrounds the content as shown: the menu bar and a client-side
  // margin in the X window, and the manager's frame around it.
  GtkWidget* widget = model_.backend()->widget();
  const Size shown{double(gtk_widget_get_width(widget)), double(gtk_widget_get_height(widget))};
  const Extents frame = frameExtents(*x11);
  const double left = offset->x + frame.left / x11->scale;
  const double top = offset->y + frame.top / x11->scale;
  const double right = width / x11->scale - offset->x - shown.width + frame.right / x11->scale;
  const double bottom = height / x11->scale - offset->y - shown.height + frame.bottom / x11->scale;
  const Size fits{std::min(shown.width, screen->size.width - left - right),
                  std::min(shown.height, screen->size.height - top - bottom)};
  // Where a window that fits was put, even partly off its screen, is the
  // program's or the user's to say, as long as its title can be reached.
  const Point at = model_.contentRect().origin;
  const bool titleAbove = at.y + shown.height + top > screen->maxY() + 0.5;
  if (fits == shown && !titleAbove) return;
  const Point origin{std::clamp(at.x, screen->minX() + left, screen->maxX() - right - fits.width),
                     std::clamp(at.y, screen->minY() + bottom, screen->maxY() - top - fits.height)};
  if (fits != shown && model_.onWillFitScreen) model_.onWillFitScreen();
  model_.setContentSize(fits);
  model_.setFrameOrigin(origin);
}

void windowsReadScreenPositions() {
  for (Window* window : Window::windows()) {
    if (const std::optional<Point> origin = contentOrigin(*window)) window->contentOriginDidChange(*origin);
  }
}

}  // namespace orvane::platform
