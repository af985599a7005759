// The common part of the standard controls (text fields, buttons, pop-ups,
// sliders ...). A control keeps its value in C++, so that it works without
// a display, and shows it through a native GTK widget once its window is
// on screen: the widget is made then and hosted at the view's frame
// (WindowBackend::hostWidget). The user's changes in the widget update the
// value and then run the control's handler; a value the program sets goes
// into the widget with the widget's handlers blocked, so that no handler
// runs for it (AppKit sends no action for a programmatic change, GTK
// signals every change). The desktop's focus and the window's first
// responder follow each other. Main thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/View.h"

typedef struct _GtkWidget GtkWidget;
typedef void* gpointer;
typedef void (*GCallback)(void);

namespace orvane::platform {

class Control : public View {
 public:
  explicit Control(Rect frame = {});
  ~Control() override;

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // For tests and the accessibility tree: the widget's name.
  const std::string& identifier() const { return identifier_; }
  void setIdentifier(std::string identifier);
  // What a screen reader says for the control; its visible title when
  // empty.
  const std::string& accessibilityLabel() const { return accessibilityLabel_; }
  void setAccessibilityLabel(std::string label);
  // Whether a screen reader hears it as the selected one of its kind (the
  // current page, the highlighted row); unsaid until first set.
  void setAccessibilitySelected(bool selected);
  // What a screen reader adds after the label, as what a press will do.
  const std::string& accessibilityHint() const { return accessibilityHint_; }
  void setAccessibilityHint(std::string hint);
  const std::string& toolTip() const { return toolTip_; }
  void setToolTip(std::string toolTip);

  // The native widget while the control is on screen, else null.
  GtkWidget* widget() const { return widget_; }
  // Whether the desktop's keyboard focus is in the native widget.
  bool hasNativeFocus() const;

  bool acceptsFirstResponder() const override { return enabled_ && takesKeyboardFocus(); }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  // A realised control takes every key but Tab and Shift-Tab itself (those
  // walk the key-view loop).
  bool passesKeyToNativeWidget(const KeyEvent& event) const override;

  // The larger of the design's size and the widget's minimum.
  Size sizeThatFits(Size proposal) const override;

  void viewDidMoveToWindow() override;
  void viewDidChangeWindowBackend() override;

 protected:
  // The widget for the current value; called once, when the control first
  // goes on screen.
  virtual GtkWidget* makeWidget() = 0;
  // Writes the whole value into the widget; runs with handlers blocked.
  virtual void syncWidget() = 0;
  // The control's size in the design (AppKit's regular control size).
  virtual Size naturalSize(Size proposal) const = 0;
  // Whether the control can hold the keyboard focus.
  virtual bool takesKeyboardFocus() const { return true; }
  // The widget that holds the focus inside the control's widget.
  virtual GtkWidget* focusWidget() const { return widget_; }
  // The part that carries the control's label beside the widget itself:
  // by default the part that takes the keyboard, which a screen reader names.
  virtual GtkWidget* labelledPart() const { return focusWidget(); }
  // Whether a click gives the control the keyboard focus; buttons keep it
  // where it was, as in AppKit.
  virtual bool focusOnClick() const { return true; }

  // Connects a handler to `instance` (the widget or an object of it) that
  // program changes block; `this` (as a Control) is the handler's data,
  // which `of` turns back into the subclass.
  void connect(gpointer instance, const char* signal, GCallback handler);
  // Forgets the handlers of an object the control is about to drop.
  void disconnect(gpointer instance);
  template <typename T>
  static T* of(gpointer data) {
    return static_cast<T*>(static_cast<Control*>(data));
  }
  // Pushes the value into the widget, if there is one, with the handlers
  // blocked: what every setter of a value calls.
  void refreshWidget();
  // The same for any change of the widget the program makes.
  template <typename F>
  void withHandlersBlocked(F&& change) {
    blockHandlers(true);
    change();
    blockHandlers(false);
  }
  bool handlersBlocked() const { return blocked_ > 0; }

 private:
  void realize();
  void unhost();
  void syncCommon();
  void applyAccessibilityLabel();
  void blockHandlers(bool block);
  void focusEntered();
  void focusLeft();

  GtkWidget* widget_ = nullptr;
  struct Handler {
    gpointer instance;
    unsigned long id;
  };
  std::vector<Handler> handlers_;
  int blocked_ = 0;
  bool grabbing_ = false;
  bool enabled_ = true;
  std::string identifier_;
  std::string accessibilityLabel_;
  std::optional<bool> accessibilitySelected_;
  std::string accessibilityHint_;
  bool hintShown_ = false;
  std::string toolTip_;
};

}  // namespace orvane::platform
