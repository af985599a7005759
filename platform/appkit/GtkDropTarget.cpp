/*
 * Turns a GTK drag of files or text over a widget into questions to a Window. As the pointer
 * moves, the window is asked whether it has a destination at that point; on the drop it is told to
 * perform it. Both handlers go through one function, which builds the pasteboard afresh from GTK's
 * value each time, so no drag state is kept between events. The window is held by plain pointer
 * and must outlive the drop target.
 */
#include "platform/appkit/GtkDropTarget.h"

#include <gtk/gtk.h>

#include <optional>

#include "platform/appkit/Dragging.h"
#include "platform/appkit/EventTranslation.h"
#include "platform/appkit/Pasteboard.h"
#include "platform/appkit/PointerModifiers.h"
#include "platform/appkit/Window.h"

namespace orvane::platform {

namespace {

// A dropped file is an item holding its URL; dropped text is one item.
std::optional<Pasteboard> pasteboardOf(const GValue* value) {
  // GTK gives a null value until the preload has finished, so positions reached before then are
  // refused.
  if (value == nullptr) return std::nullopt;
  std::vector<PasteboardItem> items;
  if (G_VALUE_HOLDS(value, GDK_TYPE_FILE_LIST)) {
    for (GSList* file = static_cast<GSList*>(g_value_get_boxed(value)); file != nullptr; file = file->next) {
      char* uri = g_file_get_uri(G_FILE(file->data));
      PasteboardItem item;
      item.setString(kPasteboardTypeFileURL, uri);
      g_free(uri);
      // Three dropped files give three items in the list's order, not one item with three URLs.
      items.push_back(std::move(item));
    }
  } else if (G_VALUE_HOLDS_STRING(value) && g_value_get_string(value) != nullptr) {
    PasteboardItem item;
    item.setString(kPasteboardTypeString, g_value_get_string(value));
    items.push_back(std::move(item));
  }
  // An empty file list ends here too, so the window never sees a pasteboard without items.
  if (items.empty()) return std::nullopt;
  Pasteboard pasteboard;
  pasteboard.writeObjects(std::move(items));
  return pasteboard;
}

struct Target {
  Window* window;

  bool offer(GtkDropTarget* drop, const GValue* value, double x, double y, bool perform) const {
    std::optional<Pasteboard> pasteboard = pasteboardOf(value);
    if (!pasteboard) return false;
    GdkDrop* current = gtk_drop_target_get_current_drop(drop);
    const bool copies = current != nullptr && (gdk_drop_get_actions(current) & GDK_ACTION_COPY) != 0;
    // A drop's events on X11 carry no modifiers: the keyboard is asked too.
    GdkModifierType state = gtk_event_controller_get_current_event_state(GTK_EVENT_CONTROLLER(drop));
    if (GdkDisplay* display = gtk_widget_get_display(gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(drop))))
      state = GdkModifierType(state | keyboardModifierState(display));
    const uint32_t modifiers = eventModifierFlags(state);
    // GTK's y runs down from the top, so the content height goes with the point; it is read at
    // each event and follows a resize.
    const DraggingInfo info{*pasteboard, eventWindowPoint(x, y, window->contentRect().size.height), copies,
                            modifiers};
    return perform ? window->performDrop(info) : window->draggingDestination(info) != nullptr;
  }
};

}  // namespace

void gtkDropTargetInstall(GtkWidget* widget, Window& window) {
  GtkDropTarget* drop = gtk_drop_target_new(G_TYPE_INVALID, GDK_ACTION_COPY);
  GType types[] = {GDK_TYPE_FILE_LIST, G_TYPE_STRING};
  gtk_drop_target_set_gtypes(drop, types, G_N_ELEMENTS(types));
  // The contents are read as the drag enters, so each position can be
  // refused or taken.
  gtk_drop_target_set_preload(drop, TRUE);
  auto* target = new Target{&window};
  g_signal_connect(drop, "motion", G_CALLBACK(+[](GtkDropTarget* d, double x, double y, gpointer data) -> GdkDragAction {
                     const auto* t = static_cast<Target*>(data);
                     // No action refuses only this position; the next motion asks again.
                     return t->offer(d, gtk_drop_target_get_value(d), x, y, false) ? GDK_ACTION_COPY : GdkDragAction(0);
                   }),
                   target);
  g_signal_connect(drop, "drop",
                   G_CALLBACK(+[](GtkDropTarget* d, const GValue* value, double x, double y, gpointer data) -> gboolean {
                     return static_cast<Target*>(data)->offer(d, value, x, y, true);
                   }),
                   target);
  // Ties the record's life to the drop target, since both handlers use it as a raw pointer.
  g_object_set_data_full(G_OBJECT(drop), "orvane-drop-target", target,
                         +[](gpointer data) { delete static_cast<Target*>(data); });
  // The widget takes over the reference to the controller, so there is no unref here.
  gtk_widget_add_controller(widget, GTK_EVENT_CONTROLLER(drop));
}

}  // namespace orvane::platform
