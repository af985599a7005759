/*
 * Runs a callback on each tick of a widget's GTK frame clock; create() yields null without a
 * clock, and a non-zero tick_ means a tick callback is registered.
 */
#include "platform/corevideo/DisplayLink.h"

#include <gtk/gtk.h>

#include "platform/appkit/Window.h"

namespace orvane::platform {

std::unique_ptr<DisplayLink> DisplayLink::create(Window& window, Callback callback) {
  GtkWidget* widget = window.backend() != nullptr ? window.backend()->widget() : nullptr;
  if (widget == nullptr || gtk_widget_get_frame_clock(widget) == nullptr) return nullptr;
  return std::unique_ptr<DisplayLink>(new DisplayLink(widget, std::move(callback)));
}

// The link's own reference keeps widget_ valid for stop() even if the window lets go of it first.
DisplayLink::DisplayLink(GtkWidget* widget, Callback callback)
    : widget_(GTK_WIDGET(g_object_ref(widget))), callback_(std::move(callback)) {}

DisplayLink::~DisplayLink() {
  // Must precede the unref: the tick callback holds a bare pointer to this link.
  stop();
  g_object_unref(widget_);
}

void DisplayLink::start() {
  // A second registration would overwrite the first id, leaving that tick impossible to remove.
  if (tick_ != 0) return;
  tick_ = gtk_widget_add_tick_callback(
      widget_,
      [](GtkWidget*, GdkFrameClock*, gpointer self) -> gboolean {
        static_cast<DisplayLink*>(self)->callback_();
        return G_SOURCE_CONTINUE;
      },
      this, nullptr);
}

void DisplayLink::stop() {
  if (tick_ == 0) return;
  // An id GTK already dropped with a destroyed widget is ignored.
  gtk_widget_remove_tick_callback(widget_, tick_);
  tick_ = 0;
}

}  // namespace orvane::platform
