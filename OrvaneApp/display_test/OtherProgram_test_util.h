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

  // Waits while serving the desktop's requests.
  bool pumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = 60s) {
    return pumpMainContextUntil(done, limit);
  }

 private:
  GdkClipboard* clipboard_ = nullptr;
  GdkClipboard* primary_ = nullptr;
};

}  // namespace orvane::testing
