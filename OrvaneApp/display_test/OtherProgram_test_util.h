// Another program on the test's display: a GTK connection of its own to the
// X server, whose clipboard, primary selection and session-bus services
// are served while the test waits.
#pragma once

#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>

#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {

// Waits while the test's own main context runs: what the test serves on
// the bus (a clipboard, a notification server) answers meanwhile.
inline bool pumpMainContextUntil(const std::function<bool()>& done, std::chrono::seconds limit = 60s) {
  return waitFor(
      [&] {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        return done();
      },
      limit);
}

class OtherProgram {
 public:
  OtherProgram() {
    if (!gtk_init_check()) return;
    clipboard_ = gdk_display_get_clipboard(gdk_display_get_default());
    primary_ = gdk_display_get_primary_clipboard(gdk_display_get_default());
  }
  bool ready() const { return clipboard_ != nullptr; }

  // Takes the clipboard, or the primary selection, with `text`.
  void offer(const std::string& text, bool primary = false) {
    gdk_clipboard_set_text(primary ? primary_ : clipboard_, text.c_str());
  }

  // Takes the clipboard with `bytes` offered as UTF-8 text, as a program
  // that holds damaged text offers it.
  void offerBytes(const std::string& bytes) {
    GBytes* data = g_bytes_new(bytes.data(), bytes.size());
    GdkContentProvider* content = gdk_content_provider_new_for_bytes("text/plain;charset=utf-8", data);
    g_bytes_unref(data);
    gdk_clipboard_set_content(clipboard_, content);
    g_object_unref(content);
  }

  // Takes in everything the X server sent so far: after it this program
  // knows whether it still owns what it offered, so that a read asks
  // whoever took the clipboard since.
  void catchUp() {
    XSync(gdk_x11_display_get_xdisplay(gdk_display_get_default()), False);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }

  // Whatever the owner of the clipboard (or of the primary selection)
  // hands over as text.
  std::optional<std::string> readText(bool primary = false) {
    struct Read {
      bool done = false;
      std::optional<std::string> text;
    } read;
    gdk_clipboard_read_text_async(
        primary ? primary_ : clipboard_, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* r = static_cast<Read*>(data);
          if (char* text = gdk_clipboard_read_text_finish(GDK_CLIPBOARD(source), result, nullptr)) {
            r->text = text;
            g_free(text);
          }
          r->done = true;
        },
        &read);
    pumpUntil([&] { return read.done; });
    return read.text;
  }

  // Drags `files` from a small window of this program, in the top left
  // corner of the screen, to a point of `target` as a hand on the mouse
  // does, and drops them there; true once the drag has ended, after the
  // target took the drop or refused it.
  bool dragFiles(XServer& x, const std::vector<fs::path>& files, ::Window target, int toX, int toY) {
    GtkWidget* source = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(source), 60, 60);
    GtkWidget* handle = gtk_label_new("files");
    gtk_window_set_child(GTK_WINDOW(source), handle);
    std::vector<GFile*> dragged;
    for (const fs::path& file : files) dragged.push_back(g_file_new_for_path(file.c_str()));
    GdkFileList* list = gdk_file_list_new_from_array(dragged.data(), dragged.size());
    for (GFile* file : dragged) g_object_unref(file);
    GdkContentProvider* content = gdk_content_provider_new_typed(GDK_TYPE_FILE_LIST, list);
    g_boxed_free(GDK_TYPE_FILE_LIST, list);
    GtkDragSource* drag = gtk_drag_source_new();
    gtk_drag_source_set_actions(drag, GDK_ACTION_COPY);
    gtk_drag_source_set_content(drag, content);
    g_object_unref(content);
    bool ended = false;
    g_signal_connect(drag, "drag-end", G_CALLBACK(+[](GtkDragSource*, GdkDrag*, gboolean, gpointer data) {
                       *static_cast<bool*>(data) = true;
                     }),
                     &ended);
    gtk_widget_add_controller(handle, GTK_EVENT_CONTROLLER(drag));
    gtk_window_present(GTK_WINDOW(source));
    // Each step of the pointer is seen by this program before the next.
    const auto serve = [&] { pumpUntil([] { return false; }, 0s); };
    if (pumpUntil([&] { return gtk_widget_get_mapped(source) && gtk_widget_get_width(handle) > 0; }, 20s)) {
      const ::Window from = gdk_x11_surface_get_xid(gtk_native_get_surface(GTK_NATIVE(source)));
      int fromX = 0, fromY = 0, toRootX = 0, toRootY = 0;
      ::Window child = 0;
      XTranslateCoordinates(x.display, from, DefaultRootWindow(x.display), 30, 30, &fromX, &fromY, &child);
      XTranslateCoordinates(x.display, target, DefaultRootWindow(x.display), toX, toY, &toRootX, &toRootY,
                            &child);
      const auto moveTo = [&](int rootX, int rootY) {
        x.pointerAt(DefaultRootWindow(x.display), rootX, rootY);
        serve();
      };
      moveTo(fromX, fromY);
      x.button(1, true);
      serve();
      // Past the drag threshold inside the source, then on to the target.
      for (int step = 1; step <= 4; ++step) moveTo(fromX + step * 8, fromY + step * 8);
      const int startX = fromX + 32, startY = fromY + 32;
      for (int step = 1; step <= 12; ++step)
        moveTo(startX + (toRootX - startX) * step / 12, startY + (toRootY - startY) * step / 12);
      x.button(1, false);
      pumpUntil([&] { return ended; }, 20s);
    }
    gtk_window_destroy(GTK_WINDOW(source));
    serve();
    return ended;
  }

  // The types the clipboard's owner offers, once it offers any.
  std::vector<std::string> offeredTypes() {
    std::vector<std::string> types;
    pumpUntil([&] {
      gsize count = 0;
      const char* const* mimes = gdk_content_formats_get_mime_types(gdk_clipboard_get_formats(clipboard_), &count);
      types.assign(mimes, mimes + count);
      return count > 0;
    });
    return types;
  }

  // The clipboard's data of one type, as its owner hands it over. The
  // bytes come through this program's own main loop, so they are read in
  // its turns.
  std::optional<std::string> readType(const char* mime) {
    struct Read {
      bool done = false;
      std::optional<std::string> bytes;
    } read;
    const char* types[] = {mime, nullptr};
    gdk_clipboard_read_async(
        clipboard_, types, G_PRIORITY_DEFAULT, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* r = static_cast<Read*>(data);
          GInputStream* stream = gdk_clipboard_read_finish(GDK_CLIPBOARD(source), result, nullptr, nullptr);
          if (stream == nullptr) {
            r->done = true;
            return;
          }
          GOutputStream* memory = g_memory_output_stream_new_resizable();
          g_output_stream_splice_async(
              memory, stream,
              GOutputStreamSpliceFlags(G_OUTPUT_STREAM_SPLICE_CLOSE_SOURCE | G_OUTPUT_STREAM_SPLICE_CLOSE_TARGET),
              G_PRIORITY_DEFAULT, nullptr,
              [](GObject* target, GAsyncResult* spliced, gpointer data) {
                auto* r = static_cast<Read*>(data);
                if (g_output_stream_splice_finish(G_OUTPUT_STREAM(target), spliced, nullptr) >= 0) {
                  auto* out = G_MEMORY_OUTPUT_STREAM(target);
                  r->bytes = std::string(static_cast<const char*>(g_memory_output_stream_get_data(out)),
                                         g_memory_output_stream_get_data_size(out));
                }
                g_object_unref(target);
                r->done = true;
              },
              r);
          g_object_unref(stream);
        },
        &read);
    pumpUntil([&] { return read.done; });
    return read.bytes;
  }

  // Waits while serving the desktop's requests.
  bool pumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = 60s) {
    return pumpMainContextUntil(done, limit);
  }

 private:
  GdkClipboard* clipboard_ = nullptr;
  GdkClipboard* primary_ = nullptr;
};

}  // namespace orvane::testing
