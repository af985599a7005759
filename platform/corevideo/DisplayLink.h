// The display link: a callback once per frame of the display a window is
// on, from the GTK frame clock's tick. The callback runs on the main
// thread inside the tick and should only wake whoever draws. A window
// with no frame clock (headless, or not shown yet) has no link.
#pragma once

#include <functional>
#include <memory>

typedef struct _GtkWidget GtkWidget;

namespace orvane::platform {

class Window;

class DisplayLink {
 public:
  using Callback = std::function<void()>;

  // Null when the window has no frame clock.
  static std::unique_ptr<DisplayLink> create(Window& window, Callback callback);
  ~DisplayLink();
  DisplayLink(const DisplayLink&) = delete;
  DisplayLink& operator=(const DisplayLink&) = delete;

  void start();
  void stop();
  bool isRunning() const { return tick_ != 0; }
  // The widget whose frame clock it follows.
  GtkWidget* widget() const { return widget_; }

 private:
  DisplayLink(GtkWidget* widget, Callback callback);

  GtkWidget* widget_;
  Callback callback_;
  unsigned tick_ = 0;
};

}  // namespace orvane::platform
