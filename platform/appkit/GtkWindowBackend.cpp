#include "platform/appkit/GtkWindowBackend.h"

#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/appkit/Application.h"
#include "platform/appkit/AssistiveTechnologyStatus.h"
#include "platform/appkit/ChildWindow.h"
#include "platform/appkit/EventTranslation.h"
#include "platform/appkit/GpuDisplay.h"
#include "platform/appkit/GtkAccessibility.h"
#include "platform/appkit/GtkDropTarget.h"
#include "platform/appkit/GtkInputMethod.h"
#include "platform/appkit/InputTime.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/PictureWindow.h"
#include "platform/appkit/PointerModifiers.h"
#include "platform/appkit/PopoverSurface.h"
#include "platform/appkit/SecureKeyboardEntry.h"
#include "platform/appkit/ToolTip.h"
#include "platform/appkit/ViewTreeRenderer.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/WindowScreenPosition.h"
#include "pkg/macos/os_signpost.h"

namespace orvane::platform {

namespace {

// On X11 only a window manager that offers full screen changes it, and
// GTK then reports the change; without one the request goes unanswered.
bool desktopAnswersFullScreen(GdkDisplay* display) {
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return true;
  return gdk_x11_screen_supports_net_wm_hint(gdk_x11_display_get_screen(display),
                                             "_NET_WM_STATE_FULLSCREEN");
}

class GtkWindowBackend;

// GTK drops the desktop's close of a window while a modal dialog holds the
// window's group: the title bar's close button would do nothing under a
// question. Before GTK looks, each modal dialog over that window is closed
// as Escape would close it, and the window's own close then goes ahead.
gboolean closeDialogsOverClosingWindow(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  if (count < 2) return TRUE;
  auto* event = static_cast<GdkEvent*>(g_value_peek_pointer(&values[1]));
  if (event == nullptr || gdk_event_get_event_type(event) != GDK_DELETE) return TRUE;
  GtkNative* native = gtk_native_get_for_surface(GDK_SURFACE(g_value_get_object(&values[0])));
  if (native == nullptr || !GTK_IS_WINDOW(native) || g_object_get_data(G_OBJECT(native), "orvane-backend") == nullptr)
    return TRUE;
  std::vector<GtkWindow*> dialogs;
  GListModel* toplevels = gtk_window_get_toplevels();
  for (guint i = 0, n = g_list_model_get_n_items(toplevels); i < n; ++i) {
    auto* window = static_cast<GtkWindow*>(g_list_model_get_item(toplevels, i));
    if (gtk_window_get_transient_for(window) == GTK_WINDOW(native) && gtk_window_get_modal(window) &&
        gtk_widget_get_visible(GTK_WIDGET(window))) {
      dialogs.push_back(window);
    } else {
      g_object_unref(window);
    }
  }
  for (GtkWindow* dialog : dialogs) {
    gtk_window_close(dialog);
    g_object_unref(dialog);
  }
  return TRUE;
}

void closeDialogsWhenTheirWindowCloses() {
  // The signal exists once the class does, which no surface may have made yet.
  static const gulong hook = [] {
    g_type_class_ref(GDK_TYPE_SURFACE);
    return g_signal_add_emission_hook(g_signal_lookup("event", GDK_TYPE_SURFACE), 0, closeDialogsOverClosingWindow,
                                      nullptr, nullptr);
  }();
  (void)hook;
}

}  // namespace

}  // namespace orvane::platform

// The root widget: GTK asks it for size and pictures, and it asks the
// backend, which it does not own.
struct _OrvaneViewTree {
  GtkWidget parent_instance;
  orvane::platform::GtkWindowBackend* backend;
};
G_DECLARE_FINAL_TYPE(OrvaneViewTree, orvane_view_tree, ORVANE, VIEW_TREE, GtkWidget)
G_DEFINE_TYPE(OrvaneViewTree, orvane_view_tree, GTK_TYPE_WIDGET)

// Hosted controls that a screen reader meets as one group (a find bar): the
// group itself takes no pointer and no focus, its controls do.
struct _OrvaneControlGroup {
  GtkWidget parent_instance;
};
G_DECLARE_FINAL_TYPE(OrvaneControlGroup, orvane_control_group, ORVANE, CONTROL_GROUP, GtkWidget)
G_DEFINE_TYPE(OrvaneControlGroup, orvane_control_group, GTK_TYPE_WIDGET)

namespace orvane::platform {

namespace {

void markTreeDirty(View& view) {
  view.setNeedsDisplay();
  for (const auto& child : view.subviews()) markTreeDirty(*child);
}

class GtkWindowBackend final : public WindowBackend {
 public:
  explicit GtkWindowBackend(Window& window);
  ~GtkWindowBackend() override;

  void setTitle(const std::string& title) override {
    if (window_ != nullptr) gtk_window_set_title(window_, title.c_str());
  }
  void setDecorated(bool decorated) override {
    if (window_ != nullptr) gtk_window_set_decorated(window_, gboolean(decorated));
  }
  // A popup already hangs from its parent.
  void setTransientFor(Window* parent) override {
    if (window_ == nullptr) return;
    GtkWidget* content = parent != nullptr && parent->backend() != nullptr ? parent->backend()->widget() : nullptr;
    GtkRoot* root = content != nullptr ? gtk_widget_get_root(content) : nullptr;
    gtk_window_set_transient_for(window_, root != nullptr && GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr);
  }
  // The root is laid out again whatever GTK or the window manager makes of
  // the request: where the window keeps its size, only an allocation of
  // the root brings the model back to the size shown.
  void setContentSize(Size size) override {
    gtk_widget_queue_resize(root_);
    if (window_ == nullptr) return;
    gtk_window_set_default_size(window_, int(std::lround(size.width)),
                                int(std::lround(size.height)) + menuBarHeight());
  }
  void show() override {
    if (popover_ != nullptr) {
      showPopover();
      return;
    }
    // Made ready while the engine's first device may still be busy, and
    // shown once it is free: shown before, it would stand empty until the
    // device can draw its first frame.
    if (!gtk_widget_get_mapped(GTK_WIDGET(window_))) {
      gtk_widget_realize(GTK_WIDGET(window_));
      gpuWaitForFirstDevice();
    }
    // A window that never becomes key (a picture that follows a drag) is
    // shown without taking the focus from the one the user works in.
    if (!model_.canBecomeKeyWindow()) {
      gtk_widget_set_visible(GTK_WIDGET(window_), TRUE);
      return;
    }
    gtk_widget_grab_focus(root_);
    // The token's time (X11) or the token itself (Wayland) is what lets
    // the desktop give the window the focus.
    if (auto token = Application::shared().takeActivationToken()) {
      gtk_window_set_startup_id(window_, token->c_str());
      gtk_window_present(window_);
      return;
    }
    // GTK asks for a window not yet shown with the time its request
    // arrives, and for one on screen with the time of the input. A window
    // shown for a key takes that key's time too: timed on arrival, it could
    // outrank keys typed before it, and the focus one of them hands back
    // to a window on screen would be refused.
    const bool forInput = Application::shared().currentEvent() != nullptr;
    gtk_window_present_with_time(
        window_, forInput ? lastInputTime(gtk_widget_get_display(GTK_WIDGET(window_))) : GDK_CURRENT_TIME);
  }
  void hide() override {
    if (popover_ != nullptr) {
      gtk_popover_popdown(GTK_POPOVER(popover_));
      return;
    }
    gtk_widget_set_visible(GTK_WIDGET(window_), FALSE);
  }
  void displayCycleRequested() override;
  void frameCycleRequested() override;
  bool setFullScreen(bool fullScreen) override {
    if (window_ == nullptr) return false;
    if (fullScreen) {
      gtk_window_fullscreen(window_);
    } else {
      gtk_window_unfullscreen(window_);
    }
    return desktopAnswersFullScreen(gtk_widget_get_display(GTK_WIDGET(window_)));
  }
  void setZoomed(bool zoomed) override {
    if (window_ == nullptr) return;
    if (zoomed) {
      gtk_window_maximize(window_);
    } else {
      gtk_window_unmaximize(window_);
    }
  }
  void miniaturize() override {
    if (window_ != nullptr) gtk_window_minimize(window_);
  }
  void moveContent(Point origin) override {
    if (placement_) placement_->moveContent(origin);
  }
  void beginMove() override;
  void showMenuAfterPress(std::function<void()> show) override;
  bool moveOnDrag(GdkEvent* event);
  void setContentMinSize(Size size) override {
    minimum_ = size;
    gtk_widget_queue_resize(root_);
  }
  void setResizable(bool resizable) override { gtk_window_set_resizable(window_, resizable); }
  void setOpaque(bool opaque) override;
  void willDrawView(View& view, Rect dirtyRect) override { renderer_.willDrawView(view, dirtyRect); }
  void didDrawView(View& view) override { renderer_.didDrawView(view); }
  GtkWidget* widget() const override { return root_; }
  void hostWidget(GtkWidget* widget, View& view) override;
  double scaleFactor() const override;
  InputMethod* inputMethod() override { return input_.get(); }
  void setCursor(Cursor cursor, bool hidden) override {
    gtk_widget_set_cursor_from_name(root_, hidden ? "none" : cursorName(cursor));
  }
  void showMenuBar(GMenuModel* model) override;
  std::optional<uint32_t> monitorNumber() const override;
  void accessibleTextChanged(View& view) override;

  void snapshot(GtkSnapshot* snapshot);
  void allocated(int width, int height);
  void measure(GtkOrientation orientation, int* minimum, int* natural) const;

 private:
  void displayPass();
  void updateScale();
  void makeWindow();
  void makePopover(const ChildWindowPlacement& child);
  void showPopover();
  void connectWindowEvents();
  Point widgetPoint(GdkEvent* event);
  MouseEvent mouseEvent(GdkEvent* event, unsigned button);
  MouseEvent crossingEvent(Point at) const;
  bool pointerEvent(GdkEvent* event);
  bool overHostedWidget(GdkEvent* event);
  void scrollEvent(GdkEvent* event);
  KeyEvent keyEvent(GtkEventControllerKey* controller, unsigned keyval, unsigned keycode, GdkModifierType state) const;
  void connectEvents();
  void connectPaintTimes();
  bool rendersAtOnce();
  void connectSignposts();
  void connectGestures();
  GestureEvent gestureEvent(GtkGesture* gesture) const;
  void connectInputMethod();
  bool keyPressed(GdkEvent* event, const KeyEvent& key);
  // A modifier key pressed or released, as a flag change with the state
  // after it.
  void modifierKey(unsigned keyval, unsigned keycode, GdkModifierType before, bool pressed);
  void presentPopovers();
  int menuBarHeight() const;
  void watchMenuBar();
  bool menuBarOpen() const;
  void showMenuTitles(GMenuModel* model);
  void fillMenu(GtkWidget* popover);
  void showFullMenuBar(GMenuModel* model);
  void focusChanged();
  void activityChanged();
  bool takeKeyLeftWithBar(GtkEventControllerKey* controller);
  void connectKeysLeftWithBar();
  void accessibilityUpdateRequested(double seconds = 0.1);
  void assistiveTechnologyChanged(bool listening);
  void connectToolTips();

  Window& model_;
  // A toplevel window, or for a child window a popup of its parent's root.
  GtkWindow* window_ = nullptr;
  GtkWidget* popover_ = nullptr;
  // The window's child: the menu bar, when shown, above the root.
  GtkWidget* box_ = nullptr;
  GtkWidget* menuBar_ = nullptr;
  // The model whose titles the bar shows while its menus are filled in.
  GMenuModel* menus_ = nullptr;
  gulong menusChanged_ = 0;
  guint focusIdle_ = 0;
  GtkWidget* root_ = nullptr;
  struct Hosted {
    GtkWidget* widget;
    std::weak_ptr<View> view;
    Rect frame;  // in the root widget, y down
    bool visible = false;
    // In the window and not hidden, perhaps clipped away.
    bool placed = false;
  };
  std::vector<Hosted> hosted_;
  struct Group {
    GtkWidget* widget;
    std::weak_ptr<View> view;
    Rect frame;  // in the root widget, y down
  };
  std::vector<Group> groups_;
  // Where a control of `view` goes: the group of its nearest ancestor
  // with a control group label, or the root widget.
  GtkWidget* hostFor(View& view);
  const Group* groupOf(GtkWidget* widget) const;
  void dropStaleHosted();
  void placeHosted();
  void allocateHosted();
  ViewTreeRenderer renderer_;
  guint idle_ = 0;
  // The frame clock's last paint and a frame's last swap (monotonic µs).
  gint64 lastPaint_ = 0, lastFrameSwap_ = 0;
  guint promptRender_ = 0;
  ClickCounter clicks_;
  WheelDetents wheel_;
  unsigned pressedButton_ = 0;
  // The button of a press a menu took, and the menu that shows at its
  // release.
  unsigned menuTookButton_ = 0;
  std::function<void()> menuAtRelease_;
  // The press a window move starts from: its device, surface point and
  // time, as the window manager asks for them.
  GdkDevice* pressDevice_ = nullptr;
  double pressSurfaceX_ = 0;
  double pressSurfaceY_ = 0;
  guint32 pressTime_ = 0;
  // A move asked for by the press, begun once the pointer leaves the drag
  // threshold: a click, or the first of a double click, moves nothing.
  bool movePending_ = false;
  bool nativePress_ = false;
  // The scale of the pinch under way at its last step.
  double pinchScale_ = 1;
  bool pinchBegins_ = false;
  std::unique_ptr<WindowScreenPlacement> placement_;
  std::unordered_set<unsigned> keysDown_;
  // The device bits of the modifier keys down (kDeviceLeftShift ...).
  uint32_t modifierSides_ = 0;
  // Whether Caps Lock was on as its key last went down.
  bool capsLockedAtPress_ = false;
  Point lastPoint_;
  Size minimum_;
  std::unique_ptr<GtkInputMethod> input_;
  std::unique_ptr<GtkAccessibilityMirror> accessibility_;
  guint accessibilityTimeout_ = 0;
  int assistiveWatch_ = 0;
};

OrvaneViewTree* viewTree(gpointer widget) { return ORVANE_VIEW_TREE(widget); }

bool clippedAway(const View& view) {
  Rect visible = view.convertRectTo(view.bounds(), nullptr);
  for (const View* up = view.superview(); up != nullptr; up = up->superview()) {
    if (up->clipsToBounds()) visible = visible.intersection(up->convertRectTo(up->bounds(), nullptr));
  }
  return visible.isEmpty();
}
GtkWindowBackend* backendOf(gpointer widget) { return viewTree(widget)->backend; }

GtkWindowBackend::GtkWindowBackend(Window& window) : model_(window) {
  // A group, as the window's content is: a screen reader names a widget
  // of no role after its class.
  root_ = GTK_WIDGET(g_object_new(orvane_view_tree_get_type(), "accessible-role", GTK_ACCESSIBLE_ROLE_GROUP, nullptr));
  viewTree(root_)->backend = this;
  gtk_widget_set_focusable(root_, TRUE);
  gtk_widget_set_hexpand(root_, TRUE);
  gtk_widget_set_vexpand(root_, TRUE);
  box_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_append(GTK_BOX(box_), root_);
  if (const ChildWindowPlacement* child = childWindowPlacement(model_)) {
    makePopover(*child);
  } else {
    makeWindow();
  }
  input_ = std::make_unique<GtkInputMethod>(root_, model_);
  connectEvents();
  if (window_ != nullptr) connectPaintTimes();
  if (plinket::macos::os_signpost_enabled()) connectSignposts();
  connectInputMethod();
  connectToolTips();
  gtkDropTargetInstall(root_, model_);
  accessibility_ = std::make_unique<GtkAccessibilityMirror>(root_);
  assistiveWatch_ = AssistiveTechnologyStatus::shared().observe(
      [this](bool listening) { assistiveTechnologyChanged(listening); });
}

void GtkWindowBackend::makeWindow() {
  // The role given as the window is made: GTK 4.8 loses the class's role
  // when the focus moves inside a window before it is realized, and a
  // window shown while a screen reader listened reached AT-SPI as a filler.
  window_ = GTK_WINDOW(g_object_new(GTK_TYPE_WINDOW, "accessible-role", GTK_ACCESSIBLE_ROLE_WINDOW, nullptr));
  closeDialogsWhenTheirWindowCloses();
  // Held until the destructor, whoever else lets go first.
  g_object_ref_sink(window_);
  if (GtkApplication* application = Application::shared().gtkApplication()) gtk_window_set_application(window_, application);
  gtk_widget_insert_action_group(GTK_WIDGET(window_), "app", G_ACTION_GROUP(Application::shared().actions()));
  g_object_set_data(G_OBJECT(window_), "orvane-backend", this);
  gtk_window_set_child(window_, box_);
  if (!model_.canBecomeKeyWindow()) pictureWindowPrepare(window_);
  placement_ = std::make_unique<WindowScreenPlacement>(model_, window_);
}

// The move starts when the pointer is dragged, as with GTK's own title
// bars: a move begun at the press would hand the manager a grab that a
// slow start of ours sends after the release, and it would take the
// double click's second press.
void GtkWindowBackend::beginMove() { movePending_ = pressedButton_ != 0 && pressDevice_ != nullptr; }

// A popover shown while the button is down takes the release that GTK
// meant for this window, and GTK's record of who holds the pointer breaks:
// the next click can be lost. So the menu shows at the release.
void GtkWindowBackend::showMenuAfterPress(std::function<void()> show) {
  if (pressedButton_ == 0) {
    show();
    return;
  }
  menuTookButton_ = std::exchange(pressedButton_, 0);
  movePending_ = false;
  menuAtRelease_ = std::move(show);
}

// The manager takes the pointer's grab from here on: the release is its,
// and no press of the tree's is left open.
bool GtkWindowBackend::moveOnDrag(GdkEvent* event) {
  double x = 0;
  double y = 0;
  if (!gdk_event_get_position(event, &x, &y)) return true;
  int threshold = 8;
  g_object_get(gtk_widget_get_settings(root_), "gtk-dnd-drag-threshold", &threshold, nullptr);
  if (std::hypot(x - pressSurfaceX_, y - pressSurfaceY_) < threshold) return true;
  movePending_ = false;
  GtkNative* native = gtk_widget_get_native(root_);
  GdkSurface* surface = native != nullptr ? gtk_native_get_surface(native) : nullptr;
  if (window_ == nullptr || surface == nullptr || !GDK_IS_TOPLEVEL(surface)) return true;
  gdk_toplevel_begin_move(GDK_TOPLEVEL(surface), pressDevice_, int(pressedButton_), pressSurfaceX_, pressSurfaceY_,
                          pressTime_);
  pressedButton_ = 0;
  return true;
}

// The toolkit fills the window's background under every frame it draws,
// beneath a tree that covers it.
void GtkWindowBackend::setOpaque(bool opaque) {
  static GtkCssProvider* css = [] {
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, "window.orvane-opaque { background: none; }", -1);
    gtk_style_context_add_provider_for_display(gdk_display_get_default(), GTK_STYLE_PROVIDER(provider),
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    return provider;
  }();
  (void)css;
  if (window_ == nullptr) return;
  if (opaque) {
    gtk_widget_add_css_class(GTK_WIDGET(window_), "orvane-opaque");
  } else {
    gtk_widget_remove_css_class(GTK_WIDGET(window_), "orvane-opaque");
  }
}

// The popup draws only the tree: the panel paints its own background.
void GtkWindowBackend::makePopover(const ChildWindowPlacement& child) {
  static GtkCssProvider* css = [] {
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(
        provider, "popover.orvane-child > contents { padding: 0; margin: 0; background: none; box-shadow: none; }", -1);
    gtk_style_context_add_provider_for_display(gdk_display_get_default(), GTK_STYLE_PROVIDER(provider),
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    return provider;
  }();
  (void)css;
  popover_ = gtk_popover_new();
  g_object_ref_sink(popover_);
  gtk_widget_add_css_class(popover_, "orvane-child");
  // A panel that never becomes key leaves the keyboard where it is.
  gtk_widget_set_focusable(root_, model_.canBecomeKeyWindow());
  gtk_popover_set_has_arrow(GTK_POPOVER(popover_), FALSE);
  gtk_popover_set_autohide(GTK_POPOVER(popover_), FALSE);
  gtk_popover_set_position(GTK_POPOVER(popover_), GTK_POS_RIGHT);
  gtk_popover_set_child(GTK_POPOVER(popover_), box_);
  if (child.passesClicks) {
    g_signal_connect(popover_, "realize", G_CALLBACK(+[](GtkWidget* widget, gpointer) {
                       cairo_region_t* nothing = cairo_region_create();
                       gdk_surface_set_input_region(gtk_native_get_surface(GTK_NATIVE(widget)), nothing);
                       cairo_region_destroy(nothing);
                     }),
                     nullptr);
  }
}

// Pointing just left of the frame, at its full height, puts the popup's
// left edge and its middle where the frame's are.
void GtkWindowBackend::showPopover() {
  const ChildWindowPlacement* child = childWindowPlacement(model_);
  GtkWidget* parent = child != nullptr && child->parent != nullptr && child->parent->backend() != nullptr
                          ? child->parent->backend()->widget()
                          : nullptr;
  if (parent == nullptr) return;
  // A popup hangs from one surface: over another parent it moves there.
  if (gtk_widget_get_parent(popover_) != parent) {
    if (gtk_widget_get_parent(popover_) != nullptr) gtk_widget_unparent(popover_);
    gtk_widget_set_parent(popover_, parent);
  }
  const Rect frame = child->frame;
  const double top = child->parent->contentRect().size.height - frame.maxY();
  const GdkRectangle at{int(std::lround(frame.origin.x)) - 1, int(std::lround(top)), 1,
                        std::max(1, int(std::lround(frame.size.height)))};
  gtk_popover_set_pointing_to(GTK_POPOVER(popover_), &at);
  gtk_widget_queue_resize(root_);
  if (gtk_widget_get_visible(popover_)) {
    gtk_popover_present(GTK_POPOVER(popover_));
    return;
  }
  // A panel opened to take the keyboard takes it as it opens, and only
  // then: moved or resized later, it leaves the focus where the user put it.
  gtk_widget_set_focusable(root_, model_.canBecomeKeyWindow());
  gtk_popover_popup(GTK_POPOVER(popover_));
  if (model_.canBecomeKeyWindow()) gtk_widget_grab_focus(root_);
}

GtkWindowBackend::~GtkWindowBackend() {
  AssistiveTechnologyStatus::shared().unobserve(assistiveWatch_);
  if (idle_ != 0) g_source_remove(idle_);
  if (promptRender_ != 0) g_source_remove(promptRender_);
  if (accessibilityTimeout_ != 0) g_source_remove(accessibilityTimeout_);
  accessibility_.reset();
  dropStaleHosted();
  for (const auto& hosted : hosted_) {
    gtk_widget_unparent(hosted.widget);
    g_object_unref(hosted.widget);
  }
  for (const Group& group : groups_) gtk_widget_unparent(group.widget);
  for (GtkWidget* child = gtk_widget_get_first_child(root_); child != nullptr;) {
    GtkWidget* next = gtk_widget_get_next_sibling(child);
    if (GTK_IS_POPOVER(child)) gtk_widget_unparent(child);
    child = next;
  }
  viewTree(root_)->backend = nullptr;
  // Only now: the focus may leave the window's content as its pieces go,
  // and the focus callbacks reach the input method until the view tree
  // forgets this backend.
  input_.reset();
  if (focusIdle_ != 0) g_source_remove(focusIdle_);
  showFullMenuBar(nullptr);
  if (popover_ != nullptr) {
    // The parent's root may have let it go already.
    if (gtk_widget_get_parent(popover_) != nullptr) gtk_widget_unparent(popover_);
    g_object_unref(popover_);
    childWindowForget(model_);
    return;
  }
  g_object_set_data(G_OBJECT(window_), "orvane-backend", nullptr);
  placement_.reset();
  g_signal_handlers_disconnect_by_data(window_, this);
  gtk_window_destroy(window_);
  g_object_unref(window_);
}

void GtkWindowBackend::displayCycleRequested() {
  if (idle_ != 0) return;
  // Before GDK's redraw at the same turn's end.
  idle_ = g_idle_add_full(
      GDK_PRIORITY_REDRAW - 5,
      [](gpointer self) {
        auto* backend = static_cast<GtkWindowBackend*>(self);
        backend->idle_ = 0;
        backend->displayPass();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

// The snapshot runs the window's pass: a turn of the main loop less than
// through the display pass's idle (a blink wakes the main thread once).
void GtkWindowBackend::frameCycleRequested() {
  gtk_widget_queue_draw(root_);
  plinket::macos::os_signpost_emit(plinket::macos::Signpost::display_pass, this);
  if (promptRender_ != 0 || !rendersAtOnce()) return;
  promptRender_ = g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      [](gpointer self) {
        auto* backend = static_cast<GtkWindowBackend*>(self);
        backend->promptRender_ = 0;
        GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(backend->window_));
        // A pass that lays out waits for the clock, and so does a window
        // whose menu bar has a menu open (its titles change state).
        if (surface == nullptr || !gdk_surface_get_mapped(surface) || backend->model_.needsLayoutOrDrawing() ||
            backend->menuBarOpen())
          return G_SOURCE_REMOVE;
        // GTK draws nothing of a widget whose allocation is due, so what
        // its layout phase would allocate (a hosted widget shown, a style
        // changed) is allocated first, as it does for a surface of the same
        // size; where the window fills its surface (no shadows of its own),
        // that is the window's size, and a new one waits for the clock.
        GtkWidget* window = GTK_WIDGET(backend->window_);
        const int width = gtk_widget_get_width(window), height = gtk_widget_get_height(window);
        double x = 0, y = 0;
        gtk_native_get_surface_transform(GTK_NATIVE(window), &x, &y);
        if (x != 0 || y != 0 || width != gdk_surface_get_width(surface) || height != gdk_surface_get_height(surface))
          return G_SOURCE_REMOVE;
        gtk_widget_allocate(window, width, height, -1, nullptr);
        // GTK's own render of the window, as its paint runs it: an empty
        // region leaves it what changed since its last render. The clock's
        // paint still comes and finds the same.
        cairo_region_t* nothing = cairo_region_create();
        gboolean handled = FALSE;
        g_signal_emit_by_name(surface, "render", nothing, &handled);
        cairo_region_destroy(nothing);
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

// The clock of frame and paint times; a test may set its own.
long long (*frameTimer)() = nullptr;
gint64 frameTime() { return frameTimer != nullptr ? frameTimer() : g_get_monotonic_time(); }

// GTK 4.8's frame clock starts no paint until a refresh interval after the
// last one's frame time, which it keeps on a grid that can run ahead of
// the paint, so a new frame that follows another change's paint (a turning
// status ring's) would wait up to a refresh and more. A sparse frame (an
// echo, a blink) is rendered at once then; frames that come faster than
// the refresh (a flood) wait for the clock, which keeps their pace. X11
// and the cairo renderer only: a GL swap or a Wayland commit between the
// clock's paints would fall outside the desktop's frame timing.
bool GtkWindowBackend::rendersAtOnce() {
  const gint64 now = frameTime();
  const gint64 previous = std::exchange(lastFrameSwap_, now);
  GtkNative* native = window_ != nullptr ? GTK_NATIVE(window_) : nullptr;
  GskRenderer* gsk = native != nullptr ? gtk_native_get_renderer(native) : nullptr;
  GdkFrameClock* clock = native != nullptr ? gtk_widget_get_frame_clock(GTK_WIDGET(window_)) : nullptr;
  GdkSurface* surface = native != nullptr ? gtk_native_get_surface(native) : nullptr;
  if (gsk == nullptr || !GSK_IS_CAIRO_RENDERER(gsk) || clock == nullptr || !GDK_IS_X11_SURFACE(surface)) return false;
  gint64 refresh = 0, presentation = 0;
  gdk_frame_clock_get_refresh_info(clock, gdk_frame_clock_get_frame_time(clock), &refresh, &presentation);
  if (refresh <= 0) refresh = 16667;
  return now - lastPaint_ < 2 * refresh && now - previous >= refresh;
}

void GtkWindowBackend::connectPaintTimes() {
  g_signal_connect(GTK_WIDGET(window_), "realize", G_CALLBACK(+[](GtkWidget* widget, gpointer) {
                     GdkFrameClock* clock = gtk_widget_get_frame_clock(widget);
                     if (clock == nullptr) return;
                     g_signal_connect_object(clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer window) {
                                               auto* backend = static_cast<GtkWindowBackend*>(
                                                   g_object_get_data(G_OBJECT(window), "orvane-backend"));
                                               if (backend != nullptr) backend->lastPaint_ = frameTime();
                                             }),
                                             widget, GConnectFlags(0));
                   }),
                   nullptr);
}

void GtkWindowBackend::updateScale() {
  if (!renderer_.setScale(gtk_widget_get_scale_factor(root_))) return;
  if (model_.contentView() != nullptr) markTreeDirty(*model_.contentView());
  model_.backingPropertiesDidChange();
}

void GtkWindowBackend::displayPass() {
  updateScale();
  if (model_.displayIfNeeded()) {
    gtk_widget_queue_draw(root_);
    plinket::macos::os_signpost_emit(plinket::macos::Signpost::display_pass, this);
  }
  placeHosted();
  if (model_.takeReadableChange()) accessibilityUpdateRequested();
}

// A burst of passes (a terminal's output) brings the accessibles in line
// once: the tree is walked at most ten times a second, and again when a
// text it left for later is due. With nobody listening nothing is walked
// or read: panes' texts are costly to gather while they draw.
void GtkWindowBackend::accessibilityUpdateRequested(double seconds) {
  if (accessibilityTimeout_ != 0 || !AssistiveTechnologyStatus::shared().listening()) return;
  accessibilityTimeout_ = g_timeout_add(
      guint(std::ceil(seconds * 1000)),
      [](gpointer self) {
        auto* backend = static_cast<GtkWindowBackend*>(self);
        backend->accessibilityTimeout_ = 0;
        const std::optional<double> due =
            backend->accessibility_->update(backend->model_.contentView(), backend->model_.contentRect().size.height);
        if (due) backend->accessibilityUpdateRequested(*due);
        return G_SOURCE_REMOVE;
      },
      this);
}

std::optional<uint32_t> GtkWindowBackend::monitorNumber() const {
  GtkNative* native = gtk_widget_get_native(root_);
  GdkSurface* surface = native != nullptr ? gtk_native_get_surface(native) : nullptr;
  if (surface == nullptr) return std::nullopt;
  GdkDisplay* display = gdk_surface_get_display(surface);
  GdkMonitor* monitor = gdk_display_get_monitor_at_surface(display, surface);
  GListModel* monitors = gdk_display_get_monitors(display);
  for (guint i = 0, n = g_list_model_get_n_items(monitors); i < n; ++i) {
    GObject* item = G_OBJECT(g_list_model_get_item(monitors, i));
    const bool found = item == G_OBJECT(monitor);
    g_object_unref(item);
    if (found) return i + 1;
  }
  return std::nullopt;
}

// Read at once, whenever the last read was: the change may have drawn
// nothing that would bring a pass.
void GtkWindowBackend::accessibleTextChanged(View& view) {
  if (!AssistiveTechnologyStatus::shared().listening()) return;
  accessibility_->textChanged(view);
  if (accessibilityTimeout_ != 0) g_source_remove(accessibilityTimeout_);
  accessibilityTimeout_ = 0;
  accessibilityUpdateRequested(0);
}

// A listener that comes gets the whole tree at once; when the last one
// leaves, the widgets go with the reading.
void GtkWindowBackend::assistiveTechnologyChanged(bool listening) {
  if (listening) {
    accessibilityUpdateRequested(0);
    return;
  }
  if (accessibilityTimeout_ != 0) g_source_remove(accessibilityTimeout_);
  accessibilityTimeout_ = 0;
  accessibility_->update(nullptr, 0);
}

// The tool tip of the front-most view under the pointer that names one,
// or of its nearest ancestor that does; hosted widgets show their own.
gboolean queryToolTip(GtkWidget* widget, int x, int y, gboolean keyboard, GtkTooltip* tooltip, gpointer data) {
  auto* model = static_cast<Window*>(data);
  View* content = backendOf(widget) != nullptr ? model->contentView() : nullptr;
  if (content == nullptr || keyboard) return FALSE;
  const double height = model->contentRect().size.height;
  const std::optional<ToolTip> tip = toolTipAt(*content, {double(x), height - double(y)});
  if (!tip) return FALSE;
  const GdkRectangle area{int(std::lround(tip->area.origin.x)), int(std::lround(height - tip->area.maxY())),
                          int(std::lround(tip->area.size.width)), int(std::lround(tip->area.size.height))};
  gtk_tooltip_set_text(tooltip, tip->text.c_str());
  gtk_tooltip_set_tip_area(tooltip, &area);
  return TRUE;
}

void GtkWindowBackend::connectToolTips() {
  gtk_widget_set_has_tooltip(root_, TRUE);
  g_signal_connect(root_, "query-tooltip", G_CALLBACK(queryToolTip), &model_);
}

void GtkWindowBackend::snapshot(GtkSnapshot* snapshot) {
  // A resize in this frame's layout has not had its pass yet.
  if (model_.needsDisplayCycle()) {
    const bool walks = model_.needsLayoutOrDrawing();
    updateScale();
    model_.displayIfNeeded();
    // The pass may have shown, moved or changed hosted widgets, and GTK
    // draws none that waits for its place; new frames alone move none.
    if (walks) {
      placeHosted();
      allocateHosted();
    }
    if (model_.takeReadableChange()) accessibilityUpdateRequested();
  }
  dropStaleHosted();
  // A hosted widget goes where its view is drawn, so that the views above
  // it (overlays, banners) stay above it.
  const auto over = [this](GtkSnapshot* into, const View& view) {
    for (const auto& hosted : hosted_) {
      if (!hosted.visible || hosted.view.lock().get() != &view) continue;
      const Group* group = groupOf(gtk_widget_get_parent(hosted.widget));
      if (group == nullptr) {
        gtk_widget_snapshot_child(root_, hosted.widget, into);
        continue;
      }
      gtk_snapshot_save(into);
      const graphene_point_t at{float(std::lround(group->frame.origin.x)), float(std::lround(group->frame.origin.y))};
      gtk_snapshot_translate(into, &at);
      gtk_widget_snapshot_child(group->widget, hosted.widget, into);
      gtk_snapshot_restore(into);
    }
  };
  if (View* content = model_.contentView()) {
    GtkNative* native = gtk_widget_get_native(root_);
    GskRenderer* gsk = native != nullptr ? gtk_native_get_renderer(native) : nullptr;
    renderer_.setComposedByCairo(gsk != nullptr && GSK_IS_CAIRO_RENDERER(gsk));
    renderer_.snapshot(snapshot, *content, model_.contentRect().size.height, over, model_.treeChanges());
  }
  plinket::macos::os_signpost_emit(plinket::macos::Signpost::snapshot, this);
}

void GtkWindowBackend::allocated(int width, int height) {
  model_.contentSizeDidChange({double(width), double(height)});
  if (placement_) placement_->allocated();
  presentPopovers();
  allocateHosted();
  accessibility_->allocate();
}

void GtkWindowBackend::allocateHosted() {
  dropStaleHosted();
  const auto rounded = [](Rect r) {
    return GtkAllocation{int(std::lround(r.origin.x)), int(std::lround(r.origin.y)), int(std::lround(r.size.width)),
                         int(std::lround(r.size.height))};
  };
  for (const Group& group : groups_) {
    int minimum = 0, natural = 0;
    gtk_widget_measure(group.widget, GTK_ORIENTATION_HORIZONTAL, -1, &minimum, &natural, nullptr, nullptr);
    gtk_widget_measure(group.widget, GTK_ORIENTATION_VERTICAL, -1, &minimum, &natural, nullptr, nullptr);
    const GtkAllocation allocation = rounded(group.frame);
    gtk_widget_size_allocate(group.widget, &allocation, -1);
  }
  for (const auto& hosted : hosted_) {
    // One laid out to nothing is not shown; sized to nothing, a control
    // such as an entry would give its inner parts less than nothing.
    if (!hosted.placed || hosted.frame.isEmpty()) continue;
    int minimum = 0, natural = 0;
    gtk_widget_measure(hosted.widget, GTK_ORIENTATION_HORIZONTAL, -1, &minimum, &natural, nullptr, nullptr);
    gtk_widget_measure(hosted.widget, GTK_ORIENTATION_VERTICAL, -1, &minimum, &natural, nullptr, nullptr);
    GtkAllocation allocation = rounded(hosted.frame);
    // Inside a group, from the group's corner.
    if (const Group* group = groupOf(gtk_widget_get_parent(hosted.widget))) {
      const GtkAllocation corner = rounded(group->frame);
      allocation.x -= corner.x;
      allocation.y -= corner.y;
    }
    gtk_widget_size_allocate(hosted.widget, &allocation, -1);
  }
}

void GtkWindowBackend::hostWidget(GtkWidget* widget, View& view) {
  if (widget == nullptr) return;
  dropStaleHosted();
  auto found =
      std::find_if(hosted_.begin(), hosted_.end(), [&](const Hosted& h) { return h.widget == widget; });
  if (found == hosted_.end()) {
    if (GtkWidget* parent = gtk_widget_get_parent(widget)) {
      if (GTK_IS_WINDOW(parent)) {
        gtk_window_set_child(GTK_WINDOW(parent), nullptr);
      } else {
        gtk_widget_unparent(widget);
      }
    }
    gtk_widget_set_parent(widget, hostFor(view));
    // Left off screen as a child not shown, which GTK still measures (a
    // hidden widget measures as nothing): its control's size is its own
    // before it is first placed.
    gtk_widget_set_visible(widget, true);
    gtk_widget_set_child_visible(widget, false);
    // Held while listed: its owner may let go of it before the list is
    // next swept.
    g_object_ref(widget);
    hosted_.push_back({widget, view.weak_from_this(), {}, false});
  } else {
    found->view = view.weak_from_this();
  }
  placeHosted();
}

void GtkWindowBackend::placeHosted() {
  dropStaleHosted();
  const double height = model_.contentRect().size.height;
  const auto topDown = [height](Rect r) {
    return makeRect(r.origin.x, height - r.maxY(), r.size.width, r.size.height);
  };
  bool moved = false;
  for (auto& hosted : hosted_) {
    const std::shared_ptr<View> view = hosted.view.lock();
    // Scrolled wholly out of a clipping ancestor, it would still take
    // clicks where it no longer shows; it keeps its size, which a page
    // captured off the screen is drawn at.
    const bool placed = view && view->window() == &model_ && !view->isHiddenOrHasHiddenAncestor();
    const bool visible = placed && !clippedAway(*view);
    const Rect frame = placed ? topDown(view->convertRectTo(view->bounds(), nullptr)) : hosted.frame;
    if (visible != hosted.visible) gtk_widget_set_child_visible(hosted.widget, visible);
    // One just shown that needs more than it was given (placed before its
    // widget was made) has the views around it place it again.
    if (visible && !hosted.visible) {
      int width = 0, height = 0, natural = 0;
      gtk_widget_measure(hosted.widget, GTK_ORIENTATION_HORIZONTAL, -1, &width, &natural, nullptr, nullptr);
      gtk_widget_measure(hosted.widget, GTK_ORIENTATION_VERTICAL, -1, &height, &natural, nullptr, nullptr);
      if (width > frame.size.width + 0.5 || height > frame.size.height + 0.5) {
        for (View* up = view->superview(); up != nullptr; up = up->superview()) up->setNeedsLayout();
      }
    }
    moved = moved || visible != hosted.visible || placed != hosted.placed || frame != hosted.frame;
    hosted.visible = visible;
    hosted.placed = placed;
    hosted.frame = frame;
  }
  for (Group& group : groups_) {
    const std::shared_ptr<View> view = group.view.lock();
    const Rect frame = view && view->window() == &model_ ? topDown(view->convertRectTo(view->bounds(), nullptr))
                                                         : group.frame;
    // Shown while a control of it shows, to a screen reader too.
    bool visible = false;
    for (const auto& hosted : hosted_) {
      visible = visible || (hosted.visible && gtk_widget_get_parent(hosted.widget) == group.widget);
    }
    if (visible != gtk_widget_get_child_visible(group.widget)) {
      gtk_widget_set_child_visible(group.widget, visible);
      moved = true;
    }
    moved = moved || frame != group.frame;
    group.frame = frame;
  }
  if (moved) gtk_widget_queue_allocate(root_);
}

GtkWidget* GtkWindowBackend::hostFor(View& view) {
  View* owner = view.superview();
  while (owner != nullptr && owner->controlGroupLabel().empty()) owner = owner->superview();
  if (owner == nullptr) return root_;
  for (const Group& group : groups_) {
    if (group.view.lock().get() == owner) return group.widget;
  }
  GtkWidget* widget =
      GTK_WIDGET(g_object_new(orvane_control_group_get_type(), "accessible-role", GTK_ACCESSIBLE_ROLE_GROUP, nullptr));
  g_object_set_data(G_OBJECT(widget), kControlGroupData, widget);
  gtk_accessible_update_property(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                 owner->controlGroupLabel().c_str(), -1);
  gtk_widget_set_parent(widget, root_);
  gtk_widget_set_child_visible(widget, false);
  groups_.push_back({widget, owner->weak_from_this(), {}});
  return widget;
}

const GtkWindowBackend::Group* GtkWindowBackend::groupOf(GtkWidget* widget) const {
  for (const Group& group : groups_) {
    if (group.widget == widget) return &group;
  }
  return nullptr;
}

void GtkWindowBackend::dropStaleHosted() {
  std::erase_if(hosted_, [this](const Hosted& h) {
    GtkWidget* parent = gtk_widget_get_parent(h.widget);
    if (parent == root_ || (parent != nullptr && groupOf(parent) != nullptr)) return false;
    g_object_unref(h.widget);
    return true;
  });
  // A group goes with its last control.
  std::erase_if(groups_, [](const Group& g) {
    if (gtk_widget_get_first_child(g.widget) != nullptr) return false;
    gtk_widget_unparent(g.widget);
    return true;
  });
}

void GtkWindowBackend::measure(GtkOrientation orientation, int* minimum, int* natural) const {
  const Size size = model_.contentRect().size;
  const bool horizontal = orientation == GTK_ORIENTATION_HORIZONTAL;
  *minimum = std::max(1, int(std::lround(horizontal ? minimum_.width : minimum_.height)));
  *natural = std::max(*minimum, int(std::lround(horizontal ? size.width : size.height)));
}

Point GtkWindowBackend::widgetPoint(GdkEvent* event) {
  double x = 0;
  double y = 0;
  // Scroll events carry no position: the pointer's is theirs.
  if (!gdk_event_get_position(event, &x, &y) || std::isnan(x) || std::isnan(y)) {
    // The seat's pointer: the event's own device may be a physical one X
    // will not be asked about.
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(root_));
    GdkDevice* device = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    if (device == nullptr || !gdk_surface_get_device_position(gdk_event_get_surface(event), device, &x, &y, nullptr)) {
      return lastPoint_;
    }
  }
  // Event positions are the surface's; the widget sits inside the
  // window's decorations.
  GtkNative* native = gtk_widget_get_native(root_);
  double sx = 0;
  double sy = 0;
  gtk_native_get_surface_transform(native, &sx, &sy);
  double wx = 0;
  double wy = 0;
  gtk_widget_translate_coordinates(GTK_WIDGET(native), root_, x - sx, y - sy, &wx, &wy);
  return lastPoint_ = eventWindowPoint(wx, wy, model_.contentRect().size.height);
}

MouseEvent GtkWindowBackend::mouseEvent(GdkEvent* event, unsigned button) {
  MouseEvent mouse;
  mouse.locationInWindow = widgetPoint(event);
  mouse.button = eventMouseButton(button);
  mouse.buttonNumber = eventButtonNumber(button);
  mouse.modifierFlags = eventModifierFlags(pointerModifierState(event));
  mouse.timestamp = eventTimestamp();
  return mouse;
}

bool GtkWindowBackend::overHostedWidget(GdkEvent* event) {
  if (hosted_.empty()) return false;
  const Point at = widgetPoint(event);
  GtkWidget* picked = gtk_widget_pick(root_, at.x, model_.contentRect().size.height - at.y, GTK_PICK_DEFAULT);
  return picked != nullptr && picked != root_;
}

bool GtkWindowBackend::pointerEvent(GdkEvent* event) {
  // A press on a hosted widget is the widget's, with its release and the
  // drag between; the widget takes the focus itself if it wants it.
  switch (gdk_event_get_event_type(event)) {
    case GDK_BUTTON_PRESS:
      if (pressedButton_ == 0 && !nativePress_ && overHostedWidget(event)) {
        nativePress_ = true;
        return false;
      }
      break;
    case GDK_BUTTON_RELEASE:
    case GDK_MOTION_NOTIFY:
      if (nativePress_) {
        if (gdk_event_get_event_type(event) == GDK_BUTTON_RELEASE) nativePress_ = false;
        return false;
      }
      break;
    default: break;
  }
  switch (gdk_event_get_event_type(event)) {
    case GDK_BUTTON_PRESS: {
      const unsigned button = gdk_button_event_get_button(event);
      // X11 reports the wheel as buttons 4 to 7 besides the scroll events.
      if (button >= 4 && button <= 7) return true;
      int interval = 400;
      int distance = 5;
      g_object_get(gtk_widget_get_settings(root_), "gtk-double-click-time", &interval, "gtk-double-click-distance",
                   &distance, nullptr);
      MouseEvent mouse = mouseEvent(event, button);
      mouse.clickCount = clicks_.press(button, mouse.locationInWindow, gdk_event_get_time(event), uint32_t(interval), distance);
      pressedButton_ = button;
      // A press whose release went elsewhere leaves no menu waiting.
      menuTookButton_ = 0;
      menuAtRelease_ = nullptr;
      movePending_ = false;
      pressDevice_ = gdk_event_get_device(event);
      pressTime_ = gdk_event_get_time(event);
      if (!gdk_event_get_position(event, &pressSurfaceX_, &pressSurfaceY_)) pressSurfaceX_ = pressSurfaceY_ = 0;
      gtk_widget_grab_focus(root_);
      // A press may start a drag between windows, which needs to know
      // where the user has put them since.
      windowsReadScreenPositions();
      model_.sendMouseDown(mouse);
      return true;
    }
    case GDK_BUTTON_RELEASE: {
      const unsigned button = gdk_button_event_get_button(event);
      if (button >= 4 && button <= 7) return true;
      if (button == pressedButton_) {
        pressedButton_ = 0;
        movePending_ = false;
      } else if (button == menuTookButton_) {
        menuTookButton_ = 0;
        if (std::function<void()> show = std::exchange(menuAtRelease_, nullptr)) show();
        return true;
      }
      model_.sendMouseUp(mouseEvent(event, button));
      return true;
    }
    case GDK_MOTION_NOTIFY:
      if (movePending_) return moveOnDrag(event);
      if (pressedButton_ != 0) {
        model_.sendMouseDragged(mouseEvent(event, pressedButton_));
      } else {
        model_.sendMouseMoved(mouseEvent(event, GDK_BUTTON_PRIMARY));
      }
      return true;
    case GDK_SCROLL: scrollEvent(event); return true;
    default: return false;
  }
}

void GtkWindowBackend::scrollEvent(GdkEvent* event) {
  double dx = 0;
  double dy = 0;
  GdkScrollUnit unit = GDK_SCROLL_UNIT_WHEEL;
  switch (gdk_scroll_event_get_direction(event)) {
    case GDK_SCROLL_SMOOTH:
      gdk_scroll_event_get_deltas(event, &dx, &dy);
      unit = gdk_scroll_event_get_unit(event);
      if (unit == GDK_SCROLL_UNIT_WHEEL) {
        const std::optional<std::pair<double, double>> detents = wheel_.add(dx, dy);
        if (!detents) return;
        std::tie(dx, dy) = *detents;
      }
      break;
    case GDK_SCROLL_UP: dy = -1; break;
    case GDK_SCROLL_DOWN: dy = 1; break;
    case GDK_SCROLL_LEFT: dx = -1; break;
    case GDK_SCROLL_RIGHT: dx = 1; break;
  }
  model_.sendScrollWheel(eventScroll(dx, dy, unit, widgetPoint(event), pointerModifierState(event)));
}

MouseEvent GtkWindowBackend::crossingEvent(Point at) const {
  MouseEvent mouse;
  mouse.locationInWindow = at;
  mouse.timestamp = eventTimestamp();
  return mouse;
}

// A window not shown yet has no surface to take a scale from: it opens at
// the scale of the display's screens (one for all of them on X11).
double GtkWindowBackend::scaleFactor() const {
  if (gtk_widget_get_realized(root_)) return gtk_widget_get_scale_factor(root_);
  GListModel* monitors = gdk_display_get_monitors(gtk_widget_get_display(root_));
  if (g_list_model_get_n_items(monitors) == 0) return gtk_widget_get_scale_factor(root_);
  auto* first = GDK_MONITOR(g_list_model_get_item(monitors, 0));
  const int scale = gdk_monitor_get_scale_factor(first);
  g_object_unref(first);
  return std::max(1, scale);
}

KeyEvent GtkWindowBackend::keyEvent(GtkEventControllerKey* controller, unsigned keyval, unsigned keycode,
                                    GdkModifierType state) const {
  KeyEvent key;
  key.keyCode = eventKeyCode(keyval, keycode);
  key.modifierFlags = eventWithSides(eventModifierFlags(state), modifierSides_);
  key.timestamp = eventTimestamp();
  key.characters = eventKeyText(keyval, state);
  // As AppKit: every modifier but Shift left out.
  unsigned plain = keyval;
  GdkEvent* event = gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(controller));
  if (event != nullptr) {
    key.layout = uint8_t(gdk_key_event_get_layout(event));
    gdk_display_translate_key(gtk_widget_get_display(root_), keycode, GdkModifierType(state & (GDK_SHIFT_MASK | GDK_LOCK_MASK)),
                              int(key.layout), &plain, nullptr, nullptr, nullptr);
  }
  key.charactersIgnoringModifiers = eventKeyText(plain, GdkModifierType(0));
  return key;
}

// The frame clock's stations of a key's echo, for a benchmark that times
// the road.
void GtkWindowBackend::connectSignposts() {
  using plinket::macos::Signpost;
  static constexpr auto mark = [](gpointer root, Signpost station) {
    if (GtkWindowBackend* backend = backendOf(root)) plinket::macos::os_signpost_emit(station, backend);
  };
  g_signal_connect(root_, "realize", G_CALLBACK(+[](GtkWidget* widget, gpointer) {
                     GdkFrameClock* clock = gtk_widget_get_frame_clock(widget);
                     if (clock == nullptr) return;
                     g_signal_connect_object(
                         clock, "before-paint",
                         G_CALLBACK(+[](GdkFrameClock*, gpointer root) { mark(root, Signpost::frame_clock); }), widget,
                         GConnectFlags(0));
                     g_signal_connect_object(
                         clock, "after-paint",
                         G_CALLBACK(+[](GdkFrameClock*, gpointer root) { mark(root, Signpost::frame_painted); }),
                         widget, GConnectFlags(0));
                   }),
                   nullptr);
}

void GtkWindowBackend::connectEvents() {
  GtkEventController* pointer = gtk_event_controller_legacy_new();
  g_signal_connect(pointer, "event", G_CALLBACK(+[](GtkEventController*, GdkEvent* event, gpointer widget) -> gboolean {
                     GtkWindowBackend* backend = backendOf(widget);
                     return backend != nullptr && backend->pointerEvent(event);
                   }),
                   root_);
  gtk_widget_add_controller(root_, pointer);

  connectGestures();

  // Crossings reach only the motion controller.
  GtkEventController* crossing = gtk_event_controller_motion_new();
  g_signal_connect(crossing, "enter", G_CALLBACK(+[](GtkEventControllerMotion*, double x, double y, gpointer widget) {
                     GtkWindowBackend* backend = backendOf(widget);
                     if (backend == nullptr) return;
                     backend->lastPoint_ = eventWindowPoint(x, y, backend->model_.contentRect().size.height);
                     backend->model_.sendMouseEntered(backend->crossingEvent(backend->lastPoint_));
                   }),
                   root_);
  g_signal_connect(crossing, "leave", G_CALLBACK(+[](GtkEventControllerMotion*, gpointer widget) {
                     if (GtkWindowBackend* backend = backendOf(widget)) {
                       backend->model_.sendMouseExited(backend->crossingEvent(backend->lastPoint_));
                     }
                   }),
                   root_);
  gtk_widget_add_controller(root_, crossing);

  GtkEventController* keys = gtk_event_controller_key_new();
  g_signal_connect(keys, "key-pressed",
                   G_CALLBACK(+[](GtkEventControllerKey* controller, guint keyval, guint keycode, GdkModifierType state,
                                  gpointer widget) -> gboolean {
                     GtkWindowBackend* backend = backendOf(widget);
                     if (backend == nullptr) return FALSE;
                     GdkEvent* event = gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(controller));
                     // Modifier keys arrive as flag changes.
                     if (event != nullptr && gdk_key_event_is_modifier(event)) {
                       backend->modifierKey(keyval, keycode, state, true);
                       return FALSE;
                     }
                     plinket::macos::os_signpost_emit(plinket::macos::Signpost::key_event, backend, keyval);
                     KeyEvent key = backend->keyEvent(controller, keyval, keycode, state);
                     key.isRepeat = !backend->keysDown_.insert(keycode).second;
                     // A key the tree leaves to a hosted widget goes on to it.
                     return backend->keyPressed(event, key) ? TRUE : FALSE;
                   }),
                   root_);
  g_signal_connect(keys, "key-released",
                   G_CALLBACK(+[](GtkEventControllerKey* controller, guint keyval, guint keycode, GdkModifierType state,
                                  gpointer widget) {
                     GtkWindowBackend* backend = backendOf(widget);
                     if (backend == nullptr) return;
                     backend->keysDown_.erase(keycode);
                     GdkEvent* event = gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(controller));
                     // The input method hears every release: GTK's own ends a
                     // Ctrl+Shift+U code once those keys come up.
                     if (event != nullptr) backend->input_->keyReleased(event);
                     if (event != nullptr && gdk_key_event_is_modifier(event)) {
                       backend->modifierKey(keyval, keycode, state, false);
                       return;
                     }
                     // What the key types unmodified is read from its layout.
                     const KeyEvent key = backend->keyEvent(controller, keyval, keycode, state);
                     backend->input_->dispatchKey(event, [&] { (void)backend->model_.sendKeyUp(key); });
                   }),
                   root_);
  g_signal_connect(keys, "modifiers",
                   G_CALLBACK(+[](GtkEventControllerKey* controller, GdkModifierType state, gpointer widget) -> gboolean {
                     GtkWindowBackend* backend = backendOf(widget);
                     if (backend == nullptr) return FALSE;
                     // GTK reports the state an event carries, the one before
                     // it: a modifier key's own change is reported with it
                     // (modifierKey), and this only catches up with the rest.
                     GdkEvent* event = gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(controller));
                     if (event != nullptr && gdk_key_event_is_modifier(event)) return FALSE;
                     KeyEvent key;
                     key.modifierFlags = eventWithSides(eventModifierFlags(state), backend->modifierSides_);
                     key.timestamp = eventTimestamp();
                     backend->model_.sendFlagsChanged(key);
                     return FALSE;
                   }),
                   root_);
  // Before the focused widget: a hosted control's keys pass the window's
  // key equivalents first, as AppKit's do.
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
  gtk_widget_add_controller(root_, keys);
  g_signal_connect(root_, "notify::scale-factor", G_CALLBACK(+[](GObject*, GParamSpec*, gpointer widget) {
                     GtkWindowBackend* backend = backendOf(widget);
                     if (backend == nullptr) return;
                     backend->displayCycleRequested();
                     if (backend->placement_) backend->placement_->scaleChanged();
                   }),
                   root_);
  if (window_ != nullptr) connectWindowEvents();
}

// GTK opens a window's menu bar on F10 before any widget hears the key;
// here the key belongs to the program in the terminal (mc's and htop's
// Quit), so the window opens its bar only for a key the tree left alone.
static void leaveMenuBarKeyToTheTree(GtkWidget* window) {
  GListModel* controllers = gtk_widget_observe_controllers(window);
  for (guint i = 0, count = g_list_model_get_n_items(controllers); i < count; ++i) {
    auto* controller = static_cast<GtkEventController*>(g_list_model_get_item(controllers, i));
    const char* name = gtk_event_controller_get_name(controller);
    if (name != nullptr && std::string_view(name) == "gtk-window-menubar-accel") {
      gtk_event_controller_set_propagation_phase(controller, GTK_PHASE_BUBBLE);
    }
    g_object_unref(controller);
  }
  g_object_unref(controllers);
}

// GTK moves the focus out of a closed menu only at the window's next
// frame; until then keys go to the hidden item, in the menu's own surface,
// and no handling of the window's sees them: on a busy machine a chord
// pressed straight after Escape closed a menu was lost. The focus leaves
// with the menu, for the widget GTK would give it to. The window's own
// panels, which never close by themselves, give the focus back as they
// choose.
static void moveFocusOutWhenClosed(GtkWidget* focus) {
  GtkNative* native = focus != nullptr ? gtk_widget_get_native(focus) : nullptr;
  if (!GTK_IS_POPOVER(native) || !gtk_popover_get_autohide(GTK_POPOVER(native)) ||
      g_object_get_data(G_OBJECT(native), "orvane-focus-leaves") != nullptr) {
    return;
  }
  g_object_set_data(G_OBJECT(native), "orvane-focus-leaves", native);
  g_signal_connect(native, "hide", G_CALLBACK(+[](GtkWidget* popover, gpointer) {
                     GtkRoot* root = gtk_widget_get_root(popover);
                     GtkWidget* held = root != nullptr ? gtk_root_get_focus(root) : nullptr;
                     if (held == nullptr || (held != popover && !gtk_widget_is_ancestor(held, popover))) return;
                     for (GtkWidget* parent = gtk_widget_get_parent(popover); parent != nullptr;
                          parent = gtk_widget_get_parent(parent)) {
                       if (gtk_widget_get_visible(parent) && gtk_widget_grab_focus(parent)) return;
                     }
                   }),
                   nullptr);
}

void GtkWindowBackend::connectWindowEvents() {
  leaveMenuBarKeyToTheTree(GTK_WIDGET(window_));
  g_signal_connect(window_, "close-request", G_CALLBACK(+[](GtkWindow*, gpointer self) -> gboolean {
                     // The model decides; closing hides, the owner frees.
                     static_cast<GtkWindowBackend*>(self)->model_.performClose();
                     return TRUE;
                   }),
                   this);
  g_signal_connect(window_, "notify::is-active", G_CALLBACK(+[](GObject*, GParamSpec*, gpointer self) {
                     auto* backend = static_cast<GtkWindowBackend*>(self);
                     backend->focusChanged();
                     backend->activityChanged();
                   }),
                   this);
  g_signal_connect(window_, "notify::fullscreened", G_CALLBACK(+[](GObject* object, GParamSpec*, gpointer self) {
                     static_cast<GtkWindowBackend*>(self)->model_.fullScreenDidChange(
                         gtk_window_is_fullscreen(GTK_WINDOW(object)));
                   }),
                   this);
  g_signal_connect(window_, "notify::focus-widget", G_CALLBACK(+[](GObject* window, GParamSpec*, gpointer self) {
                     moveFocusOutWhenClosed(gtk_root_get_focus(GTK_ROOT(window)));
                     static_cast<GtkWindowBackend*>(self)->focusChanged();
                   }),
                   this);
  g_signal_connect(window_, "notify::maximized", G_CALLBACK(+[](GObject* object, GParamSpec*, gpointer self) {
                     static_cast<GtkWindowBackend*>(self)->model_.zoomDidChange(gtk_window_is_maximized(GTK_WINDOW(object)));
                   }),
                   this);
  // Minimised is a state of the toplevel surface, which exists once the
  // window is realised.
  g_signal_connect(window_, "realize", G_CALLBACK(+[](GtkWidget* widget, gpointer) {
                     GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(widget));
                     g_signal_connect_object(surface, "notify::state", G_CALLBACK(+[](GObject* toplevel, GParamSpec*, gpointer data) {
                                               const GdkToplevelState state = gdk_toplevel_get_state(GDK_TOPLEVEL(toplevel));
                                               auto* window = static_cast<GtkWindow*>(data);
                                               auto* backend = static_cast<GtkWindowBackend*>(
                                                   g_object_get_data(G_OBJECT(window), "orvane-backend"));
                                               if (backend == nullptr) return;
                                               const bool wasMinimized = backend->model_.isMiniaturized();
                                               backend->model_.miniaturizedDidChange((state & GDK_TOPLEVEL_STATE_MINIMIZED) != 0);
                                               if (wasMinimized && !backend->model_.isMiniaturized()) backend->activityChanged();
                                             }),
                                             widget, GConnectFlags(0));
                   }),
                   this);
}

GestureEvent GtkWindowBackend::gestureEvent(GtkGesture* gesture) const {
  GestureEvent event;
  double x = 0, y = 0;
  if (gtk_gesture_get_bounding_box_center(gesture, &x, &y)) {
    event.locationInWindow = eventWindowPoint(x, y, model_.contentRect().size.height);
  } else {
    event.locationInWindow = lastPoint_;
  }
  GdkEvent* current = gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(gesture));
  if (current != nullptr) event.modifierFlags = eventModifierFlags(gdk_event_get_modifier_state(current));
  event.timestamp = eventTimestamp();
  return event;
}

// A touchpad's or touch screen's pinch, and a three-finger swipe (a mouse
// has one point and never makes either; two fingers on a touchpad scroll).
void GtkWindowBackend::connectGestures() {
  GtkGesture* zoom = gtk_gesture_zoom_new();
  g_signal_connect(zoom, "begin", G_CALLBACK(+[](GtkGesture*, GdkEventSequence*, gpointer widget) {
                     if (GtkWindowBackend* backend = backendOf(widget)) {
                       backend->pinchScale_ = 1;
                       backend->pinchBegins_ = true;
                     }
                   }),
                   root_);
  g_signal_connect(zoom, "scale-changed", G_CALLBACK(+[](GtkGestureZoom* gesture, double scale, gpointer widget) {
                     GtkWindowBackend* backend = backendOf(widget);
                     if (backend == nullptr) return;
                     GestureEvent event = backend->gestureEvent(GTK_GESTURE(gesture));
                     event.magnification = eventMagnification(backend->pinchScale_, scale);
                     event.begins = std::exchange(backend->pinchBegins_, false);
                     backend->pinchScale_ = scale;
                     backend->model_.sendMagnify(event);
                   }),
                   root_);
  gtk_widget_add_controller(root_, GTK_EVENT_CONTROLLER(zoom));

  GtkGesture* swipe = GTK_GESTURE(g_object_new(GTK_TYPE_GESTURE_SWIPE, "n-points", 3, nullptr));
  g_signal_connect(swipe, "swipe", G_CALLBACK(+[](GtkGestureSwipe* gesture, double vx, double vy, gpointer widget) {
                     GtkWindowBackend* backend = backendOf(widget);
                     const std::optional<SwipeDirection> direction = eventSwipeDirection(vx, vy);
                     if (backend == nullptr || !direction) return;
                     GestureEvent event = backend->gestureEvent(GTK_GESTURE(gesture));
                     event.deltaX = direction->x;
                     event.deltaY = direction->y;
                     backend->model_.sendSwipe(event);
                   }),
                   root_);
  gtk_widget_add_controller(root_, GTK_EVENT_CONTROLLER(swipe));
}

void GtkWindowBackend::modifierKey(unsigned keyval, unsigned keycode, GdkModifierType before, bool pressed) {
  const uint32_t side = eventModifierSide(keyval);
  modifierSides_ = pressed ? (modifierSides_ | side) : (modifierSides_ & ~side);
  if (keyval == GDK_KEY_Caps_Lock) {
    // The lock comes on as the key goes down and, when it was on already,
    // goes off as the key comes up; only a change of it is a change of flags.
    const bool locked = (before & GDK_LOCK_MASK) != 0;
    if (pressed) capsLockedAtPress_ = locked;
    const bool after = pressed || !capsLockedAtPress_;
    if (after == locked) return;
    before = GdkModifierType(after ? (before | GDK_LOCK_MASK) : (before & ~GDK_LOCK_MASK));
  }
  KeyEvent key;
  key.keyCode = uint16_t(keycode);
  // Released, a modifier stays held while its other key is down.
  const uint32_t flags =
      eventModifierFlags(eventStateAfterModifierKey(before, keyval, pressed)) | eventModifiersOfSides(modifierSides_);
  key.modifierFlags = eventWithSides(flags, modifierSides_);
  key.timestamp = eventTimestamp();
  model_.sendFlagsChanged(key);
}

// Keys reach the first responder through the window's input method, which
// needs the GDK event; the widget's focus is the method's.
bool GtkWindowBackend::keyPressed(GdkEvent* event, const KeyEvent& key) {
  // A key the input method takes counts as handled.
  bool handled = true;
  input_->dispatchKey(event, [&] { handled = model_.sendKeyDown(key); });
  return handled;
}

// The titles of a bar's menus, each over an empty menu: a bar made from
// them is as tall as the full one, and made at once.
GMenuModel* menuTitles(GMenuModel* model) {
  GMenu* titles = g_menu_new();
  for (int i = 0, count = g_menu_model_get_n_items(model); i < count; ++i) {
    gchar* label = nullptr;
    g_menu_model_get_item_attribute(model, i, G_MENU_ATTRIBUTE_LABEL, "s", &label);
    GMenu* empty = g_menu_new();
    g_menu_append_submenu(titles, label, G_MENU_MODEL(empty));
    g_object_unref(empty);
    g_free(label);
  }
  return G_MENU_MODEL(titles);
}

// The popovers of a bar's menus, left to right.
std::vector<GtkWidget*> barPopovers(GtkWidget* bar) {
  std::vector<GtkWidget*> popovers;
  if (bar == nullptr) return popovers;
  for (GtkWidget* item = gtk_widget_get_first_child(bar); item != nullptr; item = gtk_widget_get_next_sibling(item)) {
    for (GtkWidget* child = gtk_widget_get_first_child(item); child != nullptr;
         child = gtk_widget_get_next_sibling(child)) {
      if (GTK_IS_POPOVER_MENU(child)) popovers.push_back(child);
    }
  }
  return popovers;
}

// Secure keyboard entry steps aside for `widget` until `reason` is cleared
// on it, or the widget goes, whichever comes first.
void holdSecureEntryAside(GtkWidget* widget, const char* reason, bool aside) {
  if (!aside) {
    g_object_set_data(G_OBJECT(widget), reason, nullptr);
    return;
  }
  if (g_object_get_data(G_OBJECT(widget), reason) != nullptr) return;
  SecureKeyboardEntry::menuOpened();
  // Told on the next turn of the loop, once the popover's own grab of the
  // keyboard has gone with it.
  g_object_set_data_full(G_OBJECT(widget), reason, widget, [](gpointer) {
    g_idle_add_once([](gpointer) { SecureKeyboardEntry::menuClosed(); }, nullptr);
  });
}

// GTK builds every menu of a bar as it is given the model, tens of
// milliseconds for the application's and about 2 MB of widgets that an idle
// window never shows. A new window's bar shows the titles at once; each
// menu is filled in as its title is first selected.
void GtkWindowBackend::showMenuTitles(GMenuModel* model) {
  GMenuModel* titles = menuTitles(model);
  menuBar_ = gtk_popover_menu_bar_new_from_model(titles);
  g_object_unref(titles);
  // The application's menus, not the bar's class, to a screen reader.
  if (const char* name = g_get_application_name())
    gtk_accessible_update_property(GTK_ACCESSIBLE(menuBar_), GTK_ACCESSIBLE_PROPERTY_LABEL, name, -1);
  // A menu of the bar takes the keyboard as it opens, on the press itself,
  // which fails while secure entry holds it for the window. Over the bar the
  // hold steps aside before any press, and stays aside while a menu is open.
  GtkEventController* hover = gtk_event_controller_motion_new();
  g_signal_connect(hover, "enter", G_CALLBACK(+[](GtkEventControllerMotion* motion, double, double, gpointer) {
                     holdSecureEntryAside(gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(motion)),
                                          "orvane-secure-hover", true);
                   }),
                   nullptr);
  g_signal_connect(hover, "leave", G_CALLBACK(+[](GtkEventControllerMotion* motion, gpointer) {
                     holdSecureEntryAside(gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(motion)),
                                          "orvane-secure-hover", false);
                   }),
                   nullptr);
  gtk_widget_add_controller(menuBar_, hover);
  menus_ = G_MENU_MODEL(g_object_ref(model));
  // A menu added, removed or renamed at the top changes the titles.
  menusChanged_ = g_signal_connect_swapped(model, "items-changed", G_CALLBACK(+[](gpointer self) {
                                             auto* backend = static_cast<GtkWindowBackend*>(self);
                                             backend->showFullMenuBar(backend->menus_);
                                           }),
                                           this);
  // The bar selects a title before it opens the title's menu, by the
  // pointer or the keys: filled then, the menu opens as one filled long
  // before, its first item taking the focus (filled only as it shows, it
  // opens with none). A menu shown otherwise is filled as it shows.
  for (GtkWidget* popover : barPopovers(menuBar_)) {
    g_signal_connect(gtk_widget_get_parent(popover), "state-flags-changed",
                     G_CALLBACK(+[](GtkWidget* item, GtkStateFlags, gpointer self) {
                       if ((gtk_widget_get_state_flags(item) & GTK_STATE_FLAG_SELECTED) == 0) return;
                       auto* backend = static_cast<GtkWindowBackend*>(self);
                       for (GtkWidget* child = gtk_widget_get_first_child(item); child != nullptr;
                            child = gtk_widget_get_next_sibling(child)) {
                         if (GTK_IS_POPOVER_MENU(child)) backend->fillMenu(child);
                       }
                     }),
                     this);
    g_signal_connect(popover, "show", G_CALLBACK(+[](GtkWidget* shown, gpointer self) {
                       static_cast<GtkWindowBackend*>(self)->fillMenu(shown);
                     }),
                     this);
  }
}

void GtkWindowBackend::fillMenu(GtkWidget* popover) {
  if (menus_ == nullptr || g_object_get_data(G_OBJECT(popover), "orvane-filled") != nullptr) return;
  const std::vector<GtkWidget*> popovers = barPopovers(menuBar_);
  const auto at = std::find(popovers.begin(), popovers.end(), popover);
  if (at == popovers.end()) return;
  g_object_set_data(G_OBJECT(popover), "orvane-filled", popover);
  GMenuModel* menu = g_menu_model_get_item_link(menus_, int(at - popovers.begin()), G_MENU_LINK_SUBMENU);
  if (menu == nullptr) return;
  gtk_popover_menu_set_menu_model(GTK_POPOVER_MENU(popover), menu);
  g_object_unref(menu);
}

// Ends the filling in: the bar then holds `model` in full, or nothing of
// the titles' model when it is null.
void GtkWindowBackend::showFullMenuBar(GMenuModel* model) {
  GMenuModel* titles = std::exchange(menus_, nullptr);
  if (titles == nullptr) return;
  g_signal_handler_disconnect(titles, menusChanged_);
  menusChanged_ = 0;
  if (model != nullptr) {
    gtk_popover_menu_bar_set_menu_model(GTK_POPOVER_MENU_BAR(menuBar_), model);
    watchMenuBar();
  }
  g_object_unref(titles);
}

void GtkWindowBackend::showMenuBar(GMenuModel* model) {
  if (model == nullptr) {
    if (menuBar_ != nullptr) gtk_widget_set_visible(menuBar_, FALSE);
    return;
  }
  if (menuBar_ == nullptr) {
    showMenuTitles(model);
    gtk_box_prepend(GTK_BOX(box_), menuBar_);
    // GTK can move the focus onto the bar's title after its menu has
    // closed and the tree took the focus back; the keys then reach no
    // terminal until the user clicks one.
    if (window_ != nullptr) {
      g_signal_connect(window_, "notify::focus-widget", G_CALLBACK(+[](GObject*, GParamSpec*, gpointer self) {
                         static_cast<GtkWindowBackend*>(self)->focusChanged();
                       }),
                       this);
      connectKeysLeftWithBar();
    }
  } else if (menus_ != nullptr) {
    if (model != menus_) showFullMenuBar(model);
  } else {
    gtk_popover_menu_bar_set_menu_model(GTK_POPOVER_MENU_BAR(menuBar_), model);
  }
  gtk_widget_set_visible(menuBar_, TRUE);
  watchMenuBar();
}

int GtkWindowBackend::menuBarHeight() const {
  if (menuBar_ == nullptr || !gtk_widget_get_visible(menuBar_)) return 0;
  int minimum = 0, natural = 0;
  gtk_widget_measure(menuBar_, GTK_ORIENTATION_VERTICAL, -1, &minimum, &natural, nullptr, nullptr);
  return natural;
}

namespace {

// A pop-up of the window's own that is open and holds the keyboard.
GtkWidget* openPopover(GtkWidget* widget) {
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (GTK_IS_POPOVER(child) && gtk_widget_get_visible(child) && gtk_popover_get_autohide(GTK_POPOVER(child))) {
      return child;
    }
    if (GtkWidget* found = openPopover(child)) return found;
  }
  return nullptr;
}

}  // namespace

// GTK reports the window inactive as its own pop-up takes the keyboard,
// for a moment or for as long as the pop-up is open: the window is still
// where the user is, and resigning would close what the pop-up was opened
// for (a secure-input badge's explanation goes with the badge). Once the
// pop-up goes, the window's state is taken as it is then.
void GtkWindowBackend::activityChanged() {
  if (window_ == nullptr) return;
  // An activation reported late for a window since minimized is stale;
  // taken up again as the window comes back.
  if (gtk_window_is_active(window_) && !model_.isMiniaturized()) {
    model_.becomeKeyWindow();
    return;
  }
  if (GtkWidget* popover = openPopover(GTK_WIDGET(window_))) {
    if (g_object_get_data(G_OBJECT(popover), "orvane-activity-watch") == nullptr) {
      g_object_set_data(G_OBJECT(popover), "orvane-activity-watch", popover);
      g_signal_connect_object(popover, "hide", G_CALLBACK(+[](GtkWidget* hidden, gpointer window) {
                                g_object_set_data(G_OBJECT(hidden), "orvane-activity-watch", nullptr);
                                g_signal_handlers_disconnect_by_data(hidden, window);
                                auto* backend = static_cast<GtkWindowBackend*>(
                                    g_object_get_data(G_OBJECT(window), "orvane-backend"));
                                if (backend != nullptr) backend->activityChanged();
                              }),
                              window_, G_CONNECT_DEFAULT);
    }
    return;
  }
  // Keys released in another window are released here too: pressed again
  // they are no repeats.
  keysDown_.clear();
  modifierSides_ = 0;
  model_.resignKeyWindow();
}

// Each menu of the bar is a popover of its item: as one opens, the
// application sets the items' states.
void GtkWindowBackend::watchMenuBar() {
  for (GtkWidget* child : barPopovers(menuBar_)) {
    if (g_object_get_data(G_OBJECT(child), "orvane-watched") != nullptr) continue;
    g_object_set_data(G_OBJECT(child), "orvane-watched", child);
    g_signal_connect(child, "show", G_CALLBACK(+[](GtkWidget* popover, gpointer) {
                       holdSecureEntryAside(popover, "orvane-secure-open", true);
                       if (Menu* menu = Application::shared().mainMenu()) menu->willOpen();
                     }),
                     nullptr);
    // A menu closed in a window that is no longer active keeps the
    // focus on its hidden item.
    g_signal_connect(child, "hide", G_CALLBACK(+[](GtkWidget* popover, gpointer) {
                       holdSecureEntryAside(popover, "orvane-secure-open", false);
                       GtkRoot* root = gtk_widget_get_root(popover);
                       auto* backend = root != nullptr ? static_cast<GtkWindowBackend*>(
                                                             g_object_get_data(G_OBJECT(root), "orvane-backend"))
                                                       : nullptr;
                       if (backend != nullptr) backend->focusChanged();
                     }),
                     nullptr);
    // A title clicked after Escape would have its press go to the hidden menu.
    dropSurfaceWhenClosed(child);
  }
}

bool GtkWindowBackend::menuBarOpen() const {
  return std::ranges::any_of(barPopovers(menuBar_), [](GtkWidget* popover) { return gtk_widget_get_visible(popover); });
}

// GTK leaves the focus on the bar's title, or on nothing, once its menu is
// gone, where the keys would go nowhere: the view tree takes it back,
// unless another menu of the bar has opened meanwhile.
void GtkWindowBackend::focusChanged() {
  if (window_ == nullptr) return;
  GtkWidget* focus = gtk_root_get_focus(GTK_ROOT(window_));
  if (menuBar_ == nullptr || (focus != nullptr && !gtk_widget_is_ancestor(focus, menuBar_)) || focusIdle_ != 0) {
    return;
  }
  // From the bar's title, ahead of the input events: keys typed straight
  // after its menu closed would reach it, and a Return would open the menu
  // again. From nothing, once GTK has placed a popover opening meanwhile,
  // which takes the focus as it is mapped.
  focusIdle_ = g_idle_add_full(
      focus != nullptr ? G_PRIORITY_HIGH : G_PRIORITY_DEFAULT_IDLE,
      [](gpointer self) {
        auto* backend = static_cast<GtkWindowBackend*>(self);
        backend->focusIdle_ = 0;
        GtkWidget* now = gtk_root_get_focus(GTK_ROOT(backend->window_));
        if ((now == nullptr || gtk_widget_is_ancestor(now, backend->menuBar_)) && !backend->menuBarOpen()) {
          gtk_widget_grab_focus(backend->root_);
        }
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

// Keys typed straight after a menu of the bar closed can come before the
// view tree has the focus back (on a busy machine, before the idle that
// gives it back), with the focus on the bar's title or on nothing: the
// tree then takes the focus and the key at once, so that none is lost and
// they keep their order.
bool GtkWindowBackend::takeKeyLeftWithBar(GtkEventControllerKey* controller) {
  GtkWidget* focus = gtk_root_get_focus(GTK_ROOT(window_));
  if ((focus != nullptr && !gtk_widget_is_ancestor(focus, menuBar_)) || menuBarOpen()) return false;
  gtk_widget_grab_focus(root_);
  return gtk_event_controller_key_forward(controller, root_);
}

void GtkWindowBackend::connectKeysLeftWithBar() {
  GtkEventController* keys = gtk_event_controller_key_new();
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
  g_signal_connect(keys, "key-pressed",
                   G_CALLBACK(+[](GtkEventControllerKey* controller, guint, guint, GdkModifierType,
                                  gpointer self) -> gboolean {
                     return static_cast<GtkWindowBackend*>(self)->takeKeyLeftWithBar(controller);
                   }),
                   this);
  g_signal_connect(keys, "key-released",
                   G_CALLBACK(+[](GtkEventControllerKey* controller, guint, guint, GdkModifierType, gpointer self) {
                     static_cast<GtkWindowBackend*>(self)->takeKeyLeftWithBar(controller);
                   }),
                   this);
  gtk_widget_add_controller(GTK_WIDGET(window_), keys);
}

// A popover (a context menu) is placed by the widget it points from.
void GtkWindowBackend::presentPopovers() {
  for (GtkWidget* child = gtk_widget_get_first_child(root_); child != nullptr; child = gtk_widget_get_next_sibling(child)) {
    if (GTK_IS_POPOVER(child)) gtk_popover_present(GTK_POPOVER(child));
  }
}

void GtkWindowBackend::connectInputMethod() {
  GtkEventController* focus = gtk_event_controller_focus_new();
  g_signal_connect(focus, "enter", G_CALLBACK(+[](GtkEventControllerFocus*, gpointer widget) {
                     if (GtkWindowBackend* backend = backendOf(widget)) backend->input_->focusIn();
                   }),
                   root_);
  g_signal_connect(focus, "leave", G_CALLBACK(+[](GtkEventControllerFocus*, gpointer widget) {
                     if (GtkWindowBackend* backend = backendOf(widget)) backend->input_->focusOut();
                   }),
                   root_);
  gtk_widget_add_controller(root_, focus);
}

}  // namespace

std::unique_ptr<WindowBackend> gtkWindowBackendMake(Window& window) {
  return std::make_unique<GtkWindowBackend>(window);
}

void gtkWindowBackendSetFrameTimer(long long (*now)()) { frameTimer = now; }

}  // namespace orvane::platform

static void orvane_view_tree_init(OrvaneViewTree* self) { self->backend = nullptr; }

static void orvane_control_group_init(OrvaneControlGroup* self) {
  gtk_widget_set_focusable(GTK_WIDGET(self), FALSE);
}

static void orvane_control_group_dispose(GObject* object) {
  while (GtkWidget* child = gtk_widget_get_first_child(GTK_WIDGET(object))) gtk_widget_unparent(child);
  G_OBJECT_CLASS(orvane_control_group_parent_class)->dispose(object);
}

static void orvane_control_group_class_init(OrvaneControlGroupClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = orvane_control_group_dispose;
  // Never picked itself: a click between its controls is the views'.
  GTK_WIDGET_CLASS(klass)->contains = [](GtkWidget*, double, double) -> gboolean { return FALSE; };
}

static void orvane_view_tree_class_init(OrvaneViewTreeClass* klass) {
  GtkWidgetClass* widget = GTK_WIDGET_CLASS(klass);
  widget->snapshot = [](GtkWidget* self, GtkSnapshot* snapshot) {
    if (auto* backend = ORVANE_VIEW_TREE(self)->backend) backend->snapshot(snapshot);
  };
  widget->size_allocate = [](GtkWidget* self, int width, int height, int) {
    if (auto* backend = ORVANE_VIEW_TREE(self)->backend) backend->allocated(width, height);
  };
  widget->measure = [](GtkWidget* self, GtkOrientation orientation, int, int* minimum, int* natural, int*, int*) {
    *minimum = 1;
    *natural = 1;
    if (auto* backend = ORVANE_VIEW_TREE(self)->backend) backend->measure(orientation, minimum, natural);
  };
}
