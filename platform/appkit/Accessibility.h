// What screen readers see of the view tree. A view with a role is an
// element of its own and answers with its texts, states and, for a slider,
// its value; a view without one is transparent, and the elements below it
// belong to its nearest element ancestor. A view may also stand for parts
// of itself that are no views (the columns of a navigator bar) as extra
// elements. The tree of elements is collected on the main thread
// (accessibilityCollect) and the GTK backend carries it to the desktop's
// accessibility bus.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/Geometry.h"

namespace orvane::platform {

class View;

enum class AccessibilityRole : uint8_t {
  none,
  group,
  button,
  // A cell of a table. (GTK 4.8 carries no column header to AT-SPI: it
  // names one a filler.)
  cell,
  checkBox,
  heading,
  image,
  link,
  list,
  listItem,
  // One of a group of choices of which one holds (a scope tab).
  radioButton,
  radioGroup,
  slider,
  splitter,
  staticText,
  table,
  textArea,
  toolbar,
};

struct AccessibilityRange {
  double value = 0;
  double minimum = 0;
  double maximum = 0;
  friend bool operator==(const AccessibilityRange&, const AccessibilityRange&) = default;
};

struct AccessibilityProperties {
  AccessibilityRole role = AccessibilityRole::none;
  std::string label;
  // What the element does or how to use it (AppKit's help).
  std::string help;
  // A value read as text (a button's state, a row's detail).
  std::string value;
  // A slider's number and bounds.
  std::optional<AccessibilityRange> range;
  bool horizontal = false;
  bool selected = false;
  std::optional<bool> checked;
  // Whether what the element discloses shows; none for an element that
  // discloses nothing.
  std::optional<bool> expanded;
  bool enabled = true;
  // A text area the user reads but does not type into as text.
  bool readOnly = false;
  // Whether the element answers a press (its AT-SPI action).
  bool pressable = false;
  friend bool operator==(const AccessibilityProperties&, const AccessibilityProperties&) = default;
};

// An element that is part of a view rather than a view.
struct AccessibilityElement {
  // Names the element among its view's across collections, so that a
  // screen reader keeps its place while the tree is rebuilt.
  std::string key;
  AccessibilityProperties properties;
  // In the view's bounds.
  Rect frame;
  std::function<bool()> press;
  // A slider's answer to a new value asked for it; the element shows the
  // value it then takes through its range at the next collection.
  std::function<void(double)> setValue;
  // A slider's answer to a step up (+1) or down (-1), its own step: a
  // screen reader's increment and decrement.
  std::function<bool(int)> step;
};

// One element of a window, as collected.
struct AccessibilityNode {
  // The view itself, or the view whose extra element this is.
  View* view = nullptr;
  // Empty for the view itself.
  std::string key;
  AccessibilityProperties properties;
  // In the window's content, y down from its top edge.
  Rect frame;
  // Index of the parent node; none for a child of the window.
  std::optional<size_t> parent;
  std::function<bool()> press;
  std::function<void(double)> setValue;
  std::function<bool(int)> step;
};

// The elements under `content` in tree order (a parent before its
// children, siblings back to front); hidden views and what is below them
// are left out. `height` is the content's height, for the y-down frames.
std::vector<AccessibilityNode> accessibilityCollect(View& content, double height);

// What GTK 4.8 can carry to AT-SPI. Every accessible there is a widget, so
// each element gets an empty one of its own; what no widget can carry is
// false here and not pretended.
struct AccessibilityCapabilities {
  // Spoken announcements (AppKit's announcement notification).
  bool announcements = false;
  // Accessibles that are not widgets.
  bool customElements = false;
  // The text interface (characters, lines, caret) for a widget of ours.
  bool customTextInterface = false;
  // Value-changed and selection-changed events for a widget of ours.
  bool customTextEvents = false;
};

inline constexpr AccessibilityCapabilities kAccessibilityCapabilities{};

}  // namespace orvane::platform
