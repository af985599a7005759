// The desktop's clipboard as a user of the running application meets it:
// another program's text pasted with Ctrl+Shift+V into the shell, the
// terminal's text copied with Ctrl+Shift+C read back by another program,
// and a paste that could run a command asked about first.
#include <gtk/gtk.h>

#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {
namespace {

// The other program: a connection of its own to the X server, whose
// clipboard requests are served while the test waits.
class OtherProgram {
 public:
  OtherProgram() {
    if (gtk_init_check()) clipboard_ = gdk_display_get_clipboard(gdk_display_get_default());
  }
  bool ready() const { return clipboard_ != nullptr; }

  void offer(const std::string& text) { gdk_clipboard_set_text(clipboard_, text.c_str()); }

  // Whatever the clipboard's owner hands over as text.
  std::optional<std::string> readText() {
    struct Read {
      bool done = false;
      std::optional<std::string> text;
    } read;
    gdk_clipboard_read_text_async(
        clipboard_, nullptr,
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
    return waitFor(
        [&] {
          while (g_main_context_iteration(nullptr, FALSE)) {
          }
          return done();
        },
        limit);
  }

 private:
  GdkClipboard* clipboard_ = nullptr;
};

class ClipboardDisplay : public OrvaneDisplay {
 protected:
  void SetUp() override {
    OrvaneDisplay::SetUp();
    if (!IsSkipped() && !other.ready()) GTEST_SKIP() << "no GTK display";
  }
  OtherProgram other;
};

TEST_F(ClipboardDisplay, AnotherProgramsTextPastesAndTheTerminalsTextCopies) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  other.offer("echo pasted-$((2+3)) >$HOME/paste.txt");
  // The application learns of the new owner's types from this program.
  other.pumpUntil([] { return false; }, 1s);
  x.chord({XK_Control_L, XK_Shift_L}, XK_v);
  // The paste arrives once this program has answered the desktop's request.
  other.pumpUntil([] { return false; }, 2s);
  x.key(XK_Return, false);
  ASSERT_TRUE(other.pumpUntil([&] { return readFile(home / "paste.txt") == "pasted-5\n"; }))
      << "paste.txt: " << readFile(home / "paste.txt");

  x.type("printf 'copy-%s\\n' me\n");
  std::this_thread::sleep_for(500ms);
  x.chord({XK_Control_L, XK_Shift_L}, XK_a);
  x.chord({XK_Control_L, XK_Shift_L}, XK_c);
  std::optional<std::string> copied;
  ASSERT_TRUE(other.pumpUntil([&] {
    copied = other.readText();
    return copied && copied->find("copy-me") != std::string::npos;
  })) << "the clipboard holds: " << copied.value_or("nothing");
}

TEST_F(ClipboardDisplay, APasteThatCouldRunACommandAsksFirst) {
  // Without bracketed paste the shell would run a pasted line at once.
  std::ofstream(home / ".inputrc") << "set enable-bracketed-paste off\n";
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  other.offer("echo ran >$HOME/ran.txt\n");
  other.pumpUntil([] { return false; }, 1s);
  x.chord({XK_Control_L, XK_Shift_L}, XK_v);
  ASSERT_TRUE(other.pumpUntil([&] { return x.windowsOf(app.pid()).size() == 2; }, 20s))
      << "no question appeared";
  EXPECT_FALSE(fs::exists(home / "ran.txt")) << "nothing runs before the answer";

  // Return takes the default answer, which pastes.
  x.key(XK_Return, false);
  EXPECT_TRUE(other.pumpUntil([&] { return readFile(home / "ran.txt") == "ran\n"; }, 20s));
}

}  // namespace
}  // namespace orvane::testing
