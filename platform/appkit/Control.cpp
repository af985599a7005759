/*
 * Ties a control's C++ state to a GTK widget that is made when the window first has a backend to
 * host it. Setters store their value first and then push it through syncCommon, which does nothing
 * until the widget exists; realize pushes everything stored so far. Every push runs with the
 * connected handlers blocked, so a programmatic change is not taken for the user's. Focus runs
 * both ways: becomeFirstResponder and resignFirstResponder move GTK's focus, while focusEntered
 * and focusLeft move the window's first responder, each checking the current state first so that
 * they don't chase each other.
 */
#include "platform/appkit/Control.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/appkit/Window.h"

namespace orvane::platform {

namespace {

constexpr uint16_t kTabKeyCode = 23;  // XKB: evdev KEY_TAB + 8
constexpr const char* kStyleClass = "orvane-control";

// AppKit's regular controls are about 22 points high where Adwaita's are
// 34: the controls keep the design's size, with text that still fits.
constexpr const char* kCompactStyle = R"css(
.orvane-control, .orvane-control > button, .orvane-control > text, .orvane-control > entry {
  min-height: 22px;
  padding-top: 0;
  padding-bottom: 0;
}
button.orvane-control, .orvane-control > button, dropdown.orvane-control > button {
  padding-left: 8px;
  padding-right: 8px;
}
entry.orvane-control, spinbutton.orvane-control { padding-left: 6px; padding-right: 6px; }
scale.orvane-control { padding-top: 4px; padding-bottom: 4px; min-height: 0; }
switch.orvane-control { min-height: 0; }
/* A label is as tall as its text, as the measure of a hidden one is. */
label.orvane-control { min-height: 0; }
/* The text in the font the controls are measured with (Font::body()), so
   that a title never needs more than its control was given. */
.orvane-control { font-family: Sans; font-size: 13px; }
/* A symbol alone keeps the design's 22 points square. */
button.image-button.orvane-control, .orvane-control > button.image-button {
  min-width: 16px;
  padding-left: 2px;
  padding-right: 2px;
}
switch.orvane-control > slider { min-width: 16px; min-height: 16px; }
/* The insets the controls measure their titles with (Button.cpp), over
   the theme's wider ones for a title. */
button.text-button.orvane-control, .orvane-control > button.text-button, menubutton.orvane-control > button {
  padding-left: 8px;
  padding-right: 8px;
}
/* A pop-up's title in the regular weight it is measured in, as the
   theme's bold would outgrow the width given for its widest item. */
menubutton.orvane-control > button { font-weight: normal; }
button.flat.orvane-control { padding-left: 3px; padding-right: 3px; }
checkbutton.orvane-control { padding-left: 0; padding-right: 0; }
checkbutton.orvane-control > check { margin-left: 0; margin-right: 4px; padding: 2px; }
.orvane-white { color: white; }
/* A text field in the ink of the panel under it, whichever the desktop's
   own appearance is: the entry's background is a tint of its ink. */
.orvane-on-dark { color: white; caret-color: white; }
.orvane-on-light { color: rgba(0, 0, 0, 0.85); caret-color: black; }
.orvane-on-dark > text > placeholder { color: rgba(255, 255, 255, 0.55); }
.orvane-on-light > text > placeholder { color: rgba(0, 0, 0, 0.5); }
/* A tile (Button::Style::tile): a card with corner radius 12 and a
   1-point edge, in the accent colour when it is the selected one. */
button.orvane-tile.orvane-control {
  padding: 10px;
  border-radius: 12px;
  border: 1px solid alpha(@theme_fg_color, 0.08);
  background: @theme_base_color;
  box-shadow: none;
}
button.orvane-tile.orvane-selected.orvane-control {
  border-color: @theme_selected_bg_color;
  background: alpha(@theme_selected_bg_color, 0.1);
}
.orvane-tile-check { color: @theme_selected_bg_color; }
.orvane-medium { font-weight: 500; }
.orvane-borderless, .orvane-borderless:focus-within { border: none; box-shadow: none; background: none; outline: none; }
)css";

void installCompactStyle(GtkWidget* widget) {
  GdkDisplay* display = gtk_widget_get_display(widget);
  // The provider stored on the display doubles as the mark that the style is installed, so a
  // second control on the same display adds nothing.
  if (display == nullptr || g_object_get_data(G_OBJECT(display), "orvane-control-style") != nullptr) return;
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, kCompactStyle, -1);
  gtk_style_context_add_provider_for_display(display, GTK_STYLE_PROVIDER(provider),
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The display takes over the reference from gtk_css_provider_new and drops it when the data is
  // cleared.
  g_object_set_data_full(G_OBJECT(display), "orvane-control-style", provider, g_object_unref);
}

// The tree's own widget, which takes the focus back from a control: its
// parent, or the parent of the group the control is in.
GtkWidget* treeWidgetOf(GtkWidget* widget) {
  GtkWidget* parent = gtk_widget_get_parent(widget);
  if (parent != nullptr && g_object_get_data(G_OBJECT(parent), kControlGroupData) != nullptr)
    return gtk_widget_get_parent(parent);
  return parent;
}

// The pictures inside a control (a button's symbol, a check box's mark, a
// pop-up's arrow) say nothing the control's own name does not, and a
// screen reader would name them after their classes.
void hideDecorations(GtkWidget* widget) {
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    // GtkBuiltinIcon is private to GTK and has no type macro to test with, hence the comparison by
    // name.
    const std::string_view type = G_OBJECT_TYPE_NAME(child);
    if (GTK_IS_IMAGE(child) || GTK_IS_PICTURE(child) || type == "GtkBuiltinIcon")
      gtk_accessible_update_state(GTK_ACCESSIBLE(child), GTK_ACCESSIBLE_STATE_HIDDEN, TRUE, -1);
    // Goes all the way down, as a picture may sit several boxes deep inside a compound widget.
    hideDecorations(child);
  }
}

}  // namespace

Control::Control(Rect frame) : View(frame) {}

Control::~Control() {
  if (widget_ == nullptr) return;
  // The handlers go before unhost, which moves the focus and unparents the widget: the leave
  // handler would otherwise call back into a control that is being destroyed.
  for (const Handler& handler : handlers_) {
    if (g_signal_handler_is_connected(handler.instance, handler.id)) g_signal_handler_disconnect(handler.instance, handler.id);
  }
  unhost();
  g_object_unref(widget_);
}

void Control::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // A disabled control may not keep the keyboard. The first responder is given up before
  // syncCommon makes the widget insensitive, so the focus is handed to the tree's widget by
  // resignFirstResponder instead of being dropped by GTK.
  if (!enabled && window() != nullptr && window()->firstResponder() == this) window()->makeFirstResponder(nullptr);
  syncCommon();
  setNeedsDisplay();
}

void Control::setIdentifier(std::string identifier) {
  if (identifier_ == identifier) return;
  identifier_ = std::move(identifier);
  syncCommon();
}

void Control::setAccessibilityLabel(std::string label) {
  if (accessibilityLabel_ == label) return;
  accessibilityLabel_ = std::move(label);
  syncCommon();
}

void Control::setAccessibilitySelected(bool selected) {
  // The field is an optional, so a first call with false differs from "never set" and does reach
  // the widget: a screen reader then hears "not selected" instead of nothing.
  if (accessibilitySelected_ == selected) return;
  accessibilitySelected_ = selected;
  syncCommon();
}

void Control::setAccessibilityHint(std::string hint) {
  if (accessibilityHint_ == hint) return;
  accessibilityHint_ = std::move(hint);
  syncCommon();
}

void Control::setToolTip(std::string toolTip) {
  if (toolTip_ == toolTip) return;
  toolTip_ = std::move(toolTip);
  syncCommon();
}

bool Control::hasNativeFocus() const {
  if (widget_ == nullptr) return false;
  GtkRoot* root = gtk_widget_get_root(widget_);
  GtkWidget* focus = root != nullptr ? gtk_root_get_focus(root) : nullptr;
  // The focus often sits on an inner part, as the text inside an entry, so a descendant counts as
  // well as the widget itself.
  return focus != nullptr && (focus == widget_ || gtk_widget_is_ancestor(focus, widget_));
}

bool Control::becomeFirstResponder() {
  if (widget_ != nullptr && !hasNativeFocus()) {
    // The grab makes the enter handler run at once, while the window may still be in the middle of
    // changing its first responder; the flag keeps focusEntered from asking for that change a
    // second time.
    grabbing_ = true;
    gtk_widget_grab_focus(focusWidget());
    grabbing_ = false;
  }
  // Without a widget the control still becomes first responder; viewDidChangeWindowBackend moves
  // the native focus once there is one.
  return true;
}

bool Control::resignFirstResponder() {
  if (widget_ != nullptr && hasNativeFocus()) {
    // Back to the tree's own widget, which takes the drawn views' keys.
    if (GtkWidget* tree = treeWidgetOf(widget_)) gtk_widget_grab_focus(tree);
  }
  return true;
}

bool Control::passesKeyToNativeWidget(const KeyEvent& event) const {
  if (widget_ == nullptr || !hasNativeFocus()) return false;
  // Shift is left out of the mask on purpose: Tab and Shift-Tab both give false and walk the
  // key-view loop, while Control-Tab gives true and goes to the widget. Any other key goes to the
  // widget whatever its modifiers.
  const uint32_t others = kModifierControl | kModifierOption | kModifierCommand;
  return event.keyCode != kTabKeyCode || (event.modifierFlags & others) != 0;
}

Size Control::sizeThatFits(Size proposal) const {
  Size size = naturalSize(proposal);
  if (widget_ != nullptr) {
    int minimum = 0, natural = 0;
    gtk_widget_measure(widget_, GTK_ORIENTATION_VERTICAL, -1, &minimum, &natural, nullptr, nullptr);
    // The design's size wins unless GTK needs more: a natural height of 22 with a widget minimum
    // of 26 gives 26, with a minimum of 20 it stays 22. GTK's own natural size is read but not
    // used.
    size.height = std::max(size.height, double(minimum));
    gtk_widget_measure(widget_, GTK_ORIENTATION_HORIZONTAL, -1, &minimum, &natural, nullptr, nullptr);
    size.width = std::max(size.width, double(minimum));
  }
  return size;
}

void Control::viewDidMoveToWindow() {
  if (window() == nullptr) {
    // Only the hosting ends here. The widget and its handlers stay with the control and are hosted
    // again if it returns to a window.
    unhost();
    return;
  }
  viewDidChangeWindowBackend();
}

void Control::viewDidChangeWindowBackend() {
  Window* w = window();
  WindowBackend* backend = w != nullptr ? w->backend() : nullptr;
  if (backend == nullptr || backend->widget() == nullptr) return;
  // The widget must exist before the backend can host it, and must be hosted before it can take
  // the focus, so the three steps keep this order. The last one serves a control that was made
  // first responder before it had a widget.
  realize();
  backend->hostWidget(widget_, *this);
  if (w->firstResponder() == this) becomeFirstResponder();
}

void Control::realize() {
  if (widget_ != nullptr) return;
  widget_ = makeWidget();
  // A new widget has a floating reference; sinking it makes the control an owner, so the widget
  // survives the unparent in unhost until the destructor releases it.
  g_object_ref_sink(widget_);
  installCompactStyle(widget_);
  gtk_widget_add_css_class(widget_, kStyleClass);
  gtk_widget_set_focus_on_click(widget_, focusOnClick());
  GtkEventController* focus = gtk_event_controller_focus_new();
  // The widget owns the controller from here on; handlers_ holds only its address.
  gtk_widget_add_controller(widget_, focus);
  connect(focus, "enter", G_CALLBACK(+[](GtkEventControllerFocus*, gpointer data) { of<Control>(data)->focusEntered(); }));
  connect(focus, "leave", G_CALLBACK(+[](GtkEventControllerFocus*, gpointer data) { of<Control>(data)->focusLeft(); }));
  syncCommon();
  refreshWidget();
}

void Control::unhost() {
  if (widget_ == nullptr) return;
  if (gtk_widget_get_parent(widget_) == nullptr) return;
  // The focus moves while the widget still has a parent, since treeWidgetOf finds the target
  // through it. After the unparent there would be no way to the tree.
  if (hasNativeFocus()) gtk_widget_grab_focus(treeWidgetOf(widget_));
  gtk_widget_unparent(widget_);
}

void Control::focusEntered() {
  if (grabbing_) return;
  Window* w = window();
  // Reached when GTK moves the focus by itself, as on a click. The window then calls back into
  // becomeFirstResponder, which finds the focus already here and grabs nothing.
  if (w != nullptr && w->firstResponder() != this) w->makeFirstResponder(this);
}

void Control::focusLeft() {
  // A window that goes inactive keeps its focus widget: nothing moved.
  if (hasNativeFocus()) return;
  Window* w = window();
  if (w == nullptr || w->firstResponder() != this) return;
  // Another hosted control takes the first responder when its focus
  // enters; the tree's widget, or none, leaves the window first.
  GtkRoot* root = gtk_widget_get_root(widget_);
  GtkWidget* focus = root != nullptr ? gtk_root_get_focus(root) : nullptr;
  if (focus == nullptr || focus == treeWidgetOf(widget_)) w->makeFirstResponder(nullptr);
}

void Control::syncCommon() {
  if (widget_ == nullptr) return;
  withHandlersBlocked([this] {
    gtk_widget_set_sensitive(widget_, enabled_);
    if (!identifier_.empty()) gtk_widget_set_name(widget_, identifier_.c_str());
    gtk_widget_set_tooltip_text(widget_, toolTip_.empty() ? nullptr : toolTip_.c_str());
    applyAccessibilityLabel();
    // GTK describes a widget by its tooltip; a hint takes that place, and
    // a hint taken away gives it back.
    if (!accessibilityHint_.empty() || hintShown_) {
      const std::string& description = accessibilityHint_.empty() ? toolTip_ : accessibilityHint_;
      if (description.empty()) {
        gtk_accessible_reset_property(GTK_ACCESSIBLE(widget_), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION);
      } else {
        gtk_accessible_update_property(GTK_ACCESSIBLE(widget_), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION,
                                       description.c_str(), -1);
      }
      hintShown_ = !accessibilityHint_.empty();
    }
    if (accessibilitySelected_) {
      gtk_accessible_update_state(GTK_ACCESSIBLE(widget_), GTK_ACCESSIBLE_STATE_SELECTED,
                                  gboolean(*accessibilitySelected_), -1);
    }
  });
}

void Control::connect(gpointer instance, const char* signal, GCallback handler) {
  const unsigned long id = g_signal_connect(instance, signal, handler, this);
  // Made while the program changes the widget: blocked like the others
  // until that change ends.
  for (int i = 0; i < blocked_; ++i) g_signal_handler_block(instance, id);
  handlers_.push_back({instance, id});
}

void Control::disconnect(gpointer instance) {
  // Must run while the object is still alive, as the ids are disconnected on it. Removing the
  // entries also keeps blockHandlers and the destructor from touching the object later.
  std::erase_if(handlers_, [instance](const Handler& handler) {
    if (handler.instance != instance) return false;
    g_signal_handler_disconnect(handler.instance, handler.id);
    return true;
  });
}

void Control::applyAccessibilityLabel() {
  if (accessibilityLabel_.empty()) return;
  gtk_accessible_update_property(GTK_ACCESSIBLE(widget_), GTK_ACCESSIBLE_PROPERTY_LABEL, accessibilityLabel_.c_str(),
                                 -1);
  // A screen reader names what has the keyboard: a part that takes it in
  // place of the whole carries the same name.
  if (GtkWidget* part = labelledPart(); part != nullptr && part != widget_)
    gtk_accessible_update_property(GTK_ACCESSIBLE(part), GTK_ACCESSIBLE_PROPERTY_LABEL, accessibilityLabel_.c_str(),
                                   -1);
}

void Control::refreshWidget() {
  if (widget_ == nullptr) return;
  withHandlersBlocked([this] {
    syncWidget();
    // A button names itself after a new title; the label given stays its name.
    applyAccessibilityLabel();
    // Comes after syncWidget, which may have put new pictures into the widget.
    hideDecorations(widget_);
  });
}

void Control::blockHandlers(bool block) {
  // A count and not a flag, so that a setter called within another change does not unblock the
  // handlers early: they run again when the outermost change ends.
  blocked_ += block ? 1 : -1;
  for (const Handler& handler : handlers_) {
    if (block) {
      g_signal_handler_block(handler.instance, handler.id);
    } else {
      g_signal_handler_unblock(handler.instance, handler.id);
    }
  }
}

}  // namespace orvane::platform
