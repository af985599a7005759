// Carries a window's accessibility elements (Accessibility.h) to GTK, and
// through it to AT-SPI: GTK 4.8 knows no accessible that is not a widget,
// so each element gets an empty widget of its own under the window's root
// widget, nested as the elements are, placed at the element's frame and
// never drawn, picked or focused. A pressable element's widget is a button,
// whose AT-SPI action ("click") presses the element; a slider that takes
// a value is a range, whose value AT-SPI sets, with the same action and,
// when it has a step, the actions "increment" and "decrement"; a
// text area with text to read (AccessibleText.h) gets a read-only text
// view, the only widget AT-SPI's text interface reaches in GTK 4.8.
// Widgets are kept from
// one update to the next while their element stays, so that a screen
// reader keeps its place. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/appkit/Accessibility.h"

typedef struct _GtkWidget GtkWidget;

namespace orvane::platform {

class GtkAccessibilityMirror {
 public:
  explicit GtkAccessibilityMirror(GtkWidget* root);
  ~GtkAccessibilityMirror();
  GtkAccessibilityMirror(const GtkAccessibilityMirror&) = delete;
  GtkAccessibilityMirror& operator=(const GtkAccessibilityMirror&) = delete;

  // A text is read again at most this often, as a screen reader polls.
  static constexpr double kTextInterval = 0.5;

  // Collects the elements under `content` and brings the widgets in line;
  // returns the seconds after which a text read too recently for this
  // update is due, none when every text is current.
  std::optional<double> update(View* content, double height);
  // The view's text is read at the next update, however recently it was.
  void textChanged(const View& view);
  // Gives the widgets their frames: from the root widget's allocation.
  void allocate();

  struct Proxy;

 private:
  std::unique_ptr<Proxy> make(const AccessibilityNode& node);
  void drop(Proxy& proxy);
  void order(GtkWidget* parent, const std::vector<GtkWidget*>& children);

  GtkWidget* root_;
  std::vector<std::unique_ptr<Proxy>> proxies_;
};

}  // namespace orvane::platform
