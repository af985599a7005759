// Another program on the test's display: a GTK connection of its own to the
// X server, whose clipboard, primary selection and session-bus services
// are served while the test waits.
#pragma once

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

  void offer(const std::string& text) { gdk_clipboard_set_text(clipboard_, text.c_str()); }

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
