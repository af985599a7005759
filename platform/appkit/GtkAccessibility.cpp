#include "platform/appkit/GtkAccessibility.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <string_view>

#include "platform/appkit/AccessibleText.h"
#include "platform/appkit/View.h"

// The widgets that stand for elements: empty, never drawn (the root widget
// snapshots only the view tree), placing their own children at the frames
// the mirror keeps.
struct _OrvaneAccessible {
  GtkWidget parent_instance;
};
G_DECLARE_FINAL_TYPE(OrvaneAccessible, orvane_accessible, ORVANE, ACCESSIBLE, GtkWidget)
G_DEFINE_TYPE(OrvaneAccessible, orvane_accessible, GTK_TYPE_WIDGET)

// A button, because GTK 4.8 gives AT-SPI's action interface to buttons.
struct _OrvaneAccessibleButton {
  GtkButton parent_instance;
};
G_DECLARE_FINAL_TYPE(OrvaneAccessibleButton, orvane_accessible_button, ORVANE, ACCESSIBLE_BUTTON, GtkButton)
G_DEFINE_TYPE(OrvaneAccessibleButton, orvane_accessible_button, GTK_TYPE_BUTTON)

// A range, because GTK 4.8 lets AT-SPI set the value only of its range
// widgets; its press is a widget action, which AT-SPI offers as well.
struct _OrvaneAccessibleSlider {
  GtkRange parent_instance;
};
G_DECLARE_FINAL_TYPE(OrvaneAccessibleSlider, orvane_accessible_slider, ORVANE, ACCESSIBLE_SLIDER, GtkRange)
G_DEFINE_TYPE(OrvaneAccessibleSlider, orvane_accessible_slider, GTK_TYPE_RANGE)

namespace orvane::platform {

struct GtkAccessibilityMirror::Proxy {
  GtkWidget* widget = nullptr;
  View* view = nullptr;
  // Empty when the view is not shared: then the raw pointer alone names it.
  std::weak_ptr<View> owner;
  bool owned = false;
  std::string key;
  AccessibilityProperties properties;
  // In the root widget, y down.
  Rect frame;
  std::function<bool()> press;
  std::function<void(double)> setValue;
  std::function<bool(int)> step;
  // A text view that carries the element's text.
  const AccessibleText* text = nullptr;
  std::optional<AccessibleText::Content> content;
  std::optional<std::chrono::steady_clock::time_point> read;

  bool standsFor(const AccessibilityNode& node) const {
    return view == node.view && key == node.key && properties.role == node.properties.role &&
           properties.pressable == node.properties.pressable && text == textOf(node) &&
           (setValue != nullptr) == (node.setValue != nullptr) && (step != nullptr) == (node.step != nullptr) &&
           (!owned || !owner.expired());
  }
  static const AccessibleText* textOf(const AccessibilityNode& node) {
    if (!node.key.empty() || node.properties.role != AccessibilityRole::textArea) return nullptr;
    return dynamic_cast<const AccessibleText*>(node.view);
  }
  bool viewAlive() const { return owned && !owner.expired(); }
};

namespace {

constexpr const char* kProxyKey = "orvane-accessibility-proxy";

GtkAccessibleRole gtkRole(AccessibilityRole role) {
  switch (role) {
    case AccessibilityRole::none: return GTK_ACCESSIBLE_ROLE_NONE;
    case AccessibilityRole::group: return GTK_ACCESSIBLE_ROLE_GROUP;
    case AccessibilityRole::button: return GTK_ACCESSIBLE_ROLE_BUTTON;
    case AccessibilityRole::cell: return GTK_ACCESSIBLE_ROLE_GRID_CELL;
    case AccessibilityRole::checkBox: return GTK_ACCESSIBLE_ROLE_CHECKBOX;
    case AccessibilityRole::heading: return GTK_ACCESSIBLE_ROLE_HEADING;
    case AccessibilityRole::image: return GTK_ACCESSIBLE_ROLE_IMG;
    case AccessibilityRole::link: return GTK_ACCESSIBLE_ROLE_LINK;
    case AccessibilityRole::list: return GTK_ACCESSIBLE_ROLE_LIST;
    case AccessibilityRole::listItem: return GTK_ACCESSIBLE_ROLE_LIST_ITEM;
    case AccessibilityRole::radioButton: return GTK_ACCESSIBLE_ROLE_RADIO;
    case AccessibilityRole::radioGroup: return GTK_ACCESSIBLE_ROLE_RADIO_GROUP;
    case AccessibilityRole::slider: return GTK_ACCESSIBLE_ROLE_SLIDER;
    case AccessibilityRole::splitter: return GTK_ACCESSIBLE_ROLE_SEPARATOR;
    case AccessibilityRole::staticText: return GTK_ACCESSIBLE_ROLE_LABEL;
    case AccessibilityRole::table: return GTK_ACCESSIBLE_ROLE_GRID;
    case AccessibilityRole::textArea: return GTK_ACCESSIBLE_ROLE_TEXT_BOX;
    case AccessibilityRole::toolbar: return GTK_ACCESSIBLE_ROLE_TOOLBAR;
  }
  return GTK_ACCESSIBLE_ROLE_GROUP;
}

GtkAccessibilityMirror::Proxy* proxyOf(GtkWidget* widget) {
  return static_cast<GtkAccessibilityMirror::Proxy*>(g_object_get_data(G_OBJECT(widget), kProxyKey));
}

// Each child at its frame, relative to its parent's.
void placeChildren(GtkWidget* widget) {
  const GtkAccessibilityMirror::Proxy* self = proxyOf(widget);
  const Point origin = self != nullptr ? self->frame.origin : Point{};
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr; child = gtk_widget_get_next_sibling(child)) {
    const GtkAccessibilityMirror::Proxy* proxy = proxyOf(child);
    if (proxy == nullptr) continue;
    int minimum = 0, natural = 0;
    gtk_widget_measure(child, GTK_ORIENTATION_HORIZONTAL, -1, &minimum, &natural, nullptr, nullptr);
    gtk_widget_measure(child, GTK_ORIENTATION_VERTICAL, -1, &minimum, &natural, nullptr, nullptr);
    const Rect r = proxy->frame;
    const GtkAllocation allocation{int(std::lround(r.origin.x - origin.x)), int(std::lround(r.origin.y - origin.y)),
                                   std::max(0, int(std::lround(r.size.width))),
                                   std::max(0, int(std::lround(r.size.height)))};
    gtk_widget_size_allocate(child, &allocation, -1);
  }
}

void unparentChildren(GtkWidget* widget) {
  while (GtkWidget* child = gtk_widget_get_first_child(widget)) gtk_widget_unparent(child);
}

void setParent(GtkWidget* widget, GtkWidget* parent) {
  if (gtk_widget_get_parent(widget) == parent) return;
  if (gtk_widget_get_parent(widget) != nullptr) gtk_widget_unparent(widget);
  gtk_widget_set_parent(widget, parent);
}

bool continues(std::string_view text, size_t at) {
  return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xc0) == 0x80;
}

size_t commonPrefix(std::string_view a, std::string_view b) {
  size_t length = 0;
  const size_t shorter = std::min(a.size(), b.size());
  while (length < shorter && a[length] == b[length]) ++length;
  return length;
}

// Replaces only what differs between the text shown and the new text: a
// screen reader speaks the text an event inserts, so output added below
// is heard alone, not with the whole screen before it. Lines that scrolled
// off the top go first, so that what is left lines up with the new text.
void replaceChanged(GtkTextBuffer* buffer, std::string_view shown, std::string_view text) {
  size_t scrolled = 0;
  size_t prefix = commonPrefix(shown, text);
  for (size_t line = shown.find('\n'); line != std::string_view::npos && line + 1 < shown.size();
       line = shown.find('\n', line + 1)) {
    // A shift counts once a whole line of what is left matches.
    const std::string_view rest = shown.substr(line + 1);
    const size_t shared = commonPrefix(rest, text);
    if (shared > prefix && rest.substr(0, shared).find('\n') != std::string_view::npos) {
      scrolled = line + 1;
      prefix = shared;
    }
  }
  if (scrolled > 0) {
    GtkTextIter start, end;
    gtk_text_buffer_get_start_iter(buffer, &start);
    gtk_text_buffer_get_iter_at_offset(buffer, &end, int(g_utf8_strlen(shown.data(), gssize(scrolled))));
    gtk_text_buffer_delete(buffer, &start, &end);
    shown.remove_prefix(scrolled);
  }
  const size_t shorter = std::min(shown.size(), text.size());
  prefix = std::min(prefix, shorter);
  while (prefix > 0 && (continues(shown, prefix) || continues(text, prefix))) --prefix;
  size_t suffix = 0;
  while (suffix < shorter - prefix && shown[shown.size() - 1 - suffix] == text[text.size() - 1 - suffix]) ++suffix;
  while (suffix > 0 && continues(shown, shown.size() - suffix)) --suffix;
  const int from = int(g_utf8_strlen(shown.data(), gssize(prefix)));
  const size_t removed = shown.size() - suffix - prefix;
  if (removed > 0) {
    GtkTextIter start, end;
    gtk_text_buffer_get_iter_at_offset(buffer, &start, from);
    gtk_text_buffer_get_iter_at_offset(buffer, &end, from + int(g_utf8_strlen(shown.data() + prefix, gssize(removed))));
    gtk_text_buffer_delete(buffer, &start, &end);
  }
  const size_t added = text.size() - suffix - prefix;
  if (added > 0) {
    GtkTextIter at;
    gtk_text_buffer_get_iter_at_offset(buffer, &at, from);
    gtk_text_buffer_insert(buffer, &at, text.data() + prefix, int(added));
  }
}

// The text view's text, insertion point and selection; the caller skips
// an unchanged content (each change is an event on the bus). A selection
// is the buffer's own, which AT-SPI's text interface reports. A moved
// selection or caret leaves the text as it is: it is no new output.
void show(GtkWidget* widget, const AccessibleText::Content& content, const std::string* shownText) {
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(widget));
  if (shownText == nullptr) {
    gtk_text_buffer_set_text(buffer, content.text.c_str(), int(content.text.size()));
  } else if (*shownText != content.text) {
    replaceChanged(buffer, *shownText, content.text);
  }
  GtkTextIter at;
  gtk_text_buffer_get_iter_at_offset(buffer, &at, int(content.caret.value_or(0)));
  if (!content.selection || content.selection->end <= content.selection->start) {
    gtk_text_buffer_place_cursor(buffer, &at);
    return;
  }
  GtkTextIter start, end;
  gtk_text_buffer_get_iter_at_offset(buffer, &start, int(content.selection->start));
  gtk_text_buffer_get_iter_at_offset(buffer, &end, int(content.selection->end));
  gtk_text_buffer_select_range(buffer, &end, &start);
}

GtkWidget* textView() {
  GtkWidget* widget = gtk_text_view_new();
  gtk_text_view_set_editable(GTK_TEXT_VIEW(widget), FALSE);
  gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(widget), FALSE);
  gtk_widget_set_can_target(widget, FALSE);
  gtk_widget_set_focusable(widget, FALSE);
  return widget;
}

void valueAsked(GtkRange* range, gpointer) {
  GtkAccessibilityMirror::Proxy* self = proxyOf(GTK_WIDGET(range));
  // A value asked after its view is gone changes nothing.
  if (self != nullptr && self->viewAlive() && self->setValue) self->setValue(gtk_range_get_value(range));
}

void apply(GtkWidget* widget, const AccessibilityProperties& p) {
  GtkAccessible* accessible = GTK_ACCESSIBLE(widget);
  // GTK publishes value text only for its own range widgets: an
  // element's value, read after its name, goes where the screen reader
  // reads that, unless the element has help of its own.
  const std::string& description = p.help.empty() ? p.value : p.help;
  gtk_accessible_update_property(accessible, GTK_ACCESSIBLE_PROPERTY_LABEL, p.label.c_str(),
                                 GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, description.c_str(), -1);
  if (p.value.empty()) {
    gtk_accessible_reset_property(accessible, GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT);
  } else {
    gtk_accessible_update_property(accessible, GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT, p.value.c_str(), -1);
  }
  if (p.range) {
    gtk_accessible_update_property(accessible, GTK_ACCESSIBLE_PROPERTY_VALUE_MIN, p.range->minimum,
                                   GTK_ACCESSIBLE_PROPERTY_VALUE_MAX, p.range->maximum,
                                   GTK_ACCESSIBLE_PROPERTY_VALUE_NOW, p.range->value, -1);
  }
  if (p.range && ORVANE_IS_ACCESSIBLE_SLIDER(widget)) {
    // Showing the element's own value asks nothing of it.
    g_signal_handlers_block_by_func(widget, reinterpret_cast<gpointer>(valueAsked), nullptr);
    gtk_adjustment_configure(gtk_range_get_adjustment(GTK_RANGE(widget)), p.range->value, p.range->minimum,
                             p.range->maximum, 1, 1, 0);
    g_signal_handlers_unblock_by_func(widget, reinterpret_cast<gpointer>(valueAsked), nullptr);
  }
  if (p.role == AccessibilityRole::slider || p.role == AccessibilityRole::splitter) {
    gtk_accessible_update_property(accessible, GTK_ACCESSIBLE_PROPERTY_ORIENTATION,
                                   p.horizontal ? GTK_ORIENTATION_HORIZONTAL : GTK_ORIENTATION_VERTICAL, -1);
  }
  if (p.role == AccessibilityRole::textArea) {
    gtk_accessible_update_property(accessible, GTK_ACCESSIBLE_PROPERTY_MULTI_LINE, TRUE,
                                   GTK_ACCESSIBLE_PROPERTY_READ_ONLY, gboolean(p.readOnly), -1);
  }
  gtk_accessible_update_state(accessible, GTK_ACCESSIBLE_STATE_SELECTED, gboolean(p.selected),
                              GTK_ACCESSIBLE_STATE_DISABLED, gboolean(!p.enabled), -1);
  if (p.checked) {
    gtk_accessible_update_state(accessible, GTK_ACCESSIBLE_STATE_CHECKED,
                                *p.checked ? GTK_ACCESSIBLE_TRISTATE_TRUE : GTK_ACCESSIBLE_TRISTATE_FALSE, -1);
  } else {
    gtk_accessible_reset_state(accessible, GTK_ACCESSIBLE_STATE_CHECKED);
  }
  if (p.expanded) {
    gtk_accessible_update_state(accessible, GTK_ACCESSIBLE_STATE_EXPANDED, gboolean(*p.expanded), -1);
  } else {
    gtk_accessible_reset_state(accessible, GTK_ACCESSIBLE_STATE_EXPANDED);
  }
  gtk_widget_set_sensitive(widget, p.enabled);
}

}  // namespace

GtkAccessibilityMirror::GtkAccessibilityMirror(GtkWidget* root) : root_(root) {}

GtkAccessibilityMirror::~GtkAccessibilityMirror() {
  for (auto& proxy : proxies_) drop(*proxy);
}

std::unique_ptr<GtkAccessibilityMirror::Proxy> GtkAccessibilityMirror::make(const AccessibilityNode& node) {
  auto proxy = std::make_unique<Proxy>();
  proxy->text = Proxy::textOf(node);
  const GType type = node.setValue         ? orvane_accessible_slider_get_type()
                     : node.properties.pressable ? orvane_accessible_button_get_type()
                                                 : orvane_accessible_get_type();
  // The role can be given only as the widget is made.
  proxy->widget = proxy->text != nullptr
                      ? textView()
                      : GTK_WIDGET(g_object_new(type, "accessible-role", gtkRole(node.properties.role), nullptr));
  g_object_ref_sink(proxy->widget);
  g_object_set_data(G_OBJECT(proxy->widget), kProxyKey, proxy.get());
  proxy->view = node.view;
  proxy->owner = node.view->weak_from_this();
  proxy->owned = !proxy->owner.expired();
  proxy->key = node.key;
  proxy->properties = node.properties;
  proxy->setValue = node.setValue;
  proxy->step = node.step;
  if (node.setValue) {
    g_signal_connect(proxy->widget, "value-changed", G_CALLBACK(valueAsked), nullptr);
    gtk_widget_action_set_enabled(proxy->widget, "click", node.properties.pressable);
    gtk_widget_action_set_enabled(proxy->widget, "increment", node.step != nullptr);
    gtk_widget_action_set_enabled(proxy->widget, "decrement", node.step != nullptr);
  }
  apply(proxy->widget, proxy->properties);
  if (node.properties.pressable && !node.setValue) {
    g_signal_connect(proxy->widget, "clicked", G_CALLBACK(+[](GtkButton* button, gpointer) {
                       Proxy* self = proxyOf(GTK_WIDGET(button));
                       // A press that comes after its view is gone does nothing.
                       if (self != nullptr && self->viewAlive() && self->press) self->press();
                     }),
                     nullptr);
  }
  return proxy;
}

void GtkAccessibilityMirror::drop(Proxy& proxy) {
  g_object_set_data(G_OBJECT(proxy.widget), kProxyKey, nullptr);
  if (gtk_widget_get_parent(proxy.widget) != nullptr) gtk_widget_unparent(proxy.widget);
}

std::optional<double> GtkAccessibilityMirror::update(View* content, double height) {
  const auto now = std::chrono::steady_clock::now();
  std::optional<double> due;
  std::vector<AccessibilityNode> nodes;
  if (content != nullptr) nodes = accessibilityCollect(*content, height);
  std::vector<std::unique_ptr<Proxy>> next;
  next.reserve(nodes.size());
  std::map<GtkWidget*, std::vector<GtkWidget*>> children;
  bool changed = false;
  for (const AccessibilityNode& node : nodes) {
    auto found = std::find_if(proxies_.begin(), proxies_.end(),
                              [&](const std::unique_ptr<Proxy>& p) { return p && p->standsFor(node); });
    if (found != proxies_.end()) {
      next.push_back(std::move(*found));
    } else {
      next.push_back(make(node));
      changed = true;
    }
    Proxy& proxy = *next.back();
    GtkWidget* parent = node.parent ? next[*node.parent]->widget : root_;
    // A text view places no widgets of ours: what is inside its element
    // goes beside it.
    if (node.parent && next[*node.parent]->text != nullptr) parent = gtk_widget_get_parent(parent);
    setParent(proxy.widget, parent);
    children[parent].push_back(proxy.widget);
    if (proxy.properties != node.properties) {
      proxy.properties = node.properties;
      apply(proxy.widget, proxy.properties);
    }
    // GTK allocates again only a widget marked for it: a child that moved
    // inside a parent that kept its own place would keep its old place.
    if (proxy.frame != node.frame) {
      changed = true;
      gtk_widget_queue_allocate(parent);
      gtk_widget_queue_allocate(proxy.widget);
    }
    proxy.frame = node.frame;
    proxy.press = node.press;
    proxy.setValue = node.setValue;
    proxy.step = node.step;
    if (proxy.text != nullptr) {
      const double since =
          proxy.read ? std::chrono::duration<double>(now - *proxy.read).count() : kTextInterval;
      if (since < kTextInterval) {
        due = std::min(due.value_or(kTextInterval), kTextInterval - since);
        continue;
      }
      proxy.read = now;
      auto content = proxy.text->accessibleText();
      if (content != proxy.content) {
        show(proxy.widget, content.value_or(AccessibleText::Content{}), proxy.content ? &proxy.content->text : nullptr);
        proxy.content = std::move(content);
      }
    }
  }
  // Unparented first, then released: a dropped parent may still hold a
  // dropped child.
  std::vector<GtkWidget*> released;
  for (auto& proxy : proxies_) {
    if (!proxy) continue;
    drop(*proxy);
    released.push_back(proxy->widget);
    changed = true;
  }
  for (GtkWidget* widget : released) g_object_unref(widget);
  proxies_ = std::move(next);
  for (const auto& [parent, list] : children) order(parent, list);
  if (changed) gtk_widget_queue_allocate(root_);
  return due;
}

// Siblings in the elements' order, which is the order a screen reader
// reads; widgets that stand for no element (hosted controls) keep theirs.
void GtkAccessibilityMirror::order(GtkWidget* parent, const std::vector<GtkWidget*>& list) {
  std::vector<GtkWidget*> now;
  for (GtkWidget* child = gtk_widget_get_first_child(parent); child != nullptr; child = gtk_widget_get_next_sibling(child)) {
    if (proxyOf(child) != nullptr) now.push_back(child);
  }
  if (now == list) return;
  for (GtkWidget* child : list) gtk_widget_insert_before(child, parent, nullptr);
}

void GtkAccessibilityMirror::textChanged(const View& view) {
  for (auto& proxy : proxies_) {
    if (proxy && proxy->view == &view && proxy->text != nullptr) proxy->read.reset();
  }
}

void GtkAccessibilityMirror::allocate() { placeChildren(root_); }

}  // namespace orvane::platform

static void orvane_accessible_dispose(GObject* object) {
  orvane::platform::unparentChildren(GTK_WIDGET(object));
  G_OBJECT_CLASS(orvane_accessible_parent_class)->dispose(object);
}

static void orvane_accessible_init(OrvaneAccessible* self) {
  gtk_widget_set_can_target(GTK_WIDGET(self), FALSE);
  gtk_widget_set_focusable(GTK_WIDGET(self), FALSE);
}

static void orvane_accessible_class_init(OrvaneAccessibleClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = orvane_accessible_dispose;
  GTK_WIDGET_CLASS(klass)->size_allocate = [](GtkWidget* self, int, int, int) {
    orvane::platform::placeChildren(self);
  };
}

static void orvane_accessible_button_dispose(GObject* object) {
  orvane::platform::unparentChildren(GTK_WIDGET(object));
  G_OBJECT_CLASS(orvane_accessible_button_parent_class)->dispose(object);
}

static void orvane_accessible_button_init(OrvaneAccessibleButton* self) {
  GtkWidget* widget = GTK_WIDGET(self);
  // The button's own layout would stretch the elements inside it.
  gtk_widget_set_layout_manager(widget, nullptr);
  gtk_widget_set_can_target(widget, FALSE);
  gtk_widget_set_focusable(widget, FALSE);
  gtk_widget_set_focus_on_click(widget, FALSE);
}

static void orvane_accessible_button_class_init(OrvaneAccessibleButtonClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = orvane_accessible_button_dispose;
  GTK_WIDGET_CLASS(klass)->size_allocate = [](GtkWidget* self, int, int, int) {
    orvane::platform::placeChildren(self);
  };
}

static void orvane_accessible_slider_init(OrvaneAccessibleSlider* self) {
  gtk_widget_set_can_target(GTK_WIDGET(self), FALSE);
  gtk_widget_set_focusable(GTK_WIDGET(self), FALSE);
}

static void orvane_accessible_slider_class_init(OrvaneAccessibleSliderClass* klass) {
  // GTK lists a class's actions last installed first: the press stays the
  // first action, the one a screen reader runs by default.
  gtk_widget_class_install_action(GTK_WIDGET_CLASS(klass), "decrement", nullptr,
                                  [](GtkWidget* self, const char*, GVariant*) {
                                    auto* proxy = orvane::platform::proxyOf(self);
                                    if (proxy != nullptr && proxy->viewAlive() && proxy->step) proxy->step(-1);
                                  });
  gtk_widget_class_install_action(GTK_WIDGET_CLASS(klass), "increment", nullptr,
                                  [](GtkWidget* self, const char*, GVariant*) {
                                    auto* proxy = orvane::platform::proxyOf(self);
                                    if (proxy != nullptr && proxy->viewAlive() && proxy->step) proxy->step(1);
                                  });
  gtk_widget_class_install_action(GTK_WIDGET_CLASS(klass), "click", nullptr, [](GtkWidget* self, const char*, GVariant*) {
    auto* proxy = orvane::platform::proxyOf(self);
    // A press that comes after its view is gone does nothing.
    if (proxy != nullptr && proxy->viewAlive() && proxy->press) proxy->press();
  });
}
