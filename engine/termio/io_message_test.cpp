#include "engine/termio/io_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/terminal/terminal.h"
#include "engine/termio/echo_surface_test_util.h"

namespace plinket::termio {
namespace {

using IoMessageTest = SurfaceTest;

constexpr std::string_view kPrompt = "\r\n\x1b]133;A\x07$ \x1b]133;B\x07ls";

// A shell redraws its prompt after a resize, and the terminal clears the
// prompt's rows for it, until the input has gone to the shell: then the
// shell has moved on and the rows keep the command line.
TEST_F(IoMessageTest, AResizeKeepsAPromptWhoseInputWentToTheShell) {
  struct Case {
    std::string_view name;
    std::vector<std::string_view> writes;
    std::string_view shell_after;  // what the shell prints before the resize
    std::string_view kept;
    std::string_view cleared;
  };
  const Case cases[] = {
      {"typed only", {}, "", "ready", "$ ls"},
      {"a cursor key", {"\x1b[D"}, "", "ready", "$ ls"},
      {"Return", {"\r"}, "", "$ ls", ""},
      {"a line feed", {"\n"}, "", "$ ls", ""},
      {"Return, and the shell's line feed", {"\r"}, "\r\n", "$ ls", ""},
      {"Return among other input", {"x\ry"}, "", "$ ls", ""},
      // The shell inserts a pasted line end as text.
      {"a bracketed paste", {"\x1b[200~", "a\rb", "\x1b[201~"}, "", "ready", "$ ls"},
      {"Return after a bracketed paste", {"\x1b[200~", "a\rb", "\x1b[201~", "\r"}, "", "$ ls", ""},
      // The shell's next mark ends what Return started: its new prompt is
      // cleared for it to redraw.
      {"Return, then the next prompt", {"\r"}, "\r\nout\r\n\x1b]133;A\x07% \x1b]133;B\x07pwd", "out", "% pwd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    EchoSurface e;
    e.s.feed(kPrompt);
    for (std::string_view write : c.writes) e.s.queue(write);
    (void)e.received();  // the writes went through the io thread
    e.s.feed(c.shell_after);
    e.s.post(termio_message(TermioMessageTag::resize,
                            runtime::SurfaceSize{.screen_width = 600, .screen_height = 480, .cell_width = 10,
                                                 .cell_height = 20}));
    auto cols = [](terminal::Terminal& t) { return t.cols; };
    auto deadline = std::chrono::steady_clock::now() + kEventLimit;
    while (e.s.with_terminal(cols) != 60 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(e.s.with_terminal(cols), 60);
    const std::string screen = e.s.screen();
    EXPECT_NE(screen.find(c.kept), std::string::npos) << screen;
    if (!c.cleared.empty()) {
      EXPECT_EQ(screen.find(c.cleared), std::string::npos) << screen;
    }
  }
}

}  // namespace
}  // namespace plinket::termio
