// +boo: the frame texts' format, and the animation as the tool plays it on
// a pseudo-terminal.
#include "engine/cli/cli_boo.h"

#include <gtest/gtest.h>

#include "engine/cli/cli_test_util.h"

namespace plinket::cli {
namespace {

// The line without its markup, as code points.
std::vector<std::string> visible(std::string_view line) {
  std::vector<std::string> out;
  for (size_t at = 0; at < line.size();) {
    if (line.substr(at).starts_with("<span class=\"b\">")) {
      at += 16;
    } else if (line.substr(at).starts_with("</span>")) {
      at += 7;
    } else {
      const size_t length = (uint8_t(line[at]) & 0x80) == 0 ? 1 : 2;
      out.emplace_back(line.substr(at, length));
      at += length;
    }
  }
  return out;
}

TEST(CliBoo, FramesAreFortyOneLinesOfAHundredCharacters) {
  const std::string text = boo_animation_text();
  const auto frames = boo_split_frames(text);
  ASSERT_EQ(frames.size(), kBooFrameCount);
  const std::string allowed[] = {" ", "\xC2\xB7", "~", "x", "o", "%", "*", "$", "+", "=", "@"};
  for (std::string_view frame : frames) {
    ASSERT_TRUE(frame.ends_with('\n'));
    size_t lines = 0;
    for (size_t start = 0; start < frame.size(); ++lines) {
      const size_t end = frame.find('\n', start);
      const auto glyphs = visible(frame.substr(start, end - start));
      EXPECT_EQ(glyphs.size(), 100u);
      for (const std::string& glyph : glyphs) EXPECT_NE(std::ranges::find(allowed, glyph), std::end(allowed)) << glyph;
      start = end + 1;
    }
    EXPECT_EQ(lines, 41u);
  }
  EXPECT_NE(frames[0], frames[1]);
}

TEST(CliBoo, TakesNoOptions) {
  test::TestHome home;
  test::ToolRun bad = test::run_tool({"+boo", "--fast"}, home.environment());
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err,
            "CLI action failed error=error.InvalidField: \"--fast\" is not an option of +boo; +boo --help "
            "lists its options\n");
  // Without a terminal there is nothing to play in, and the failure says so.
  test::ToolRun detached = test::run_tool({"+boo"}, home.environment(), true);
  EXPECT_EQ(detached.status, 1);
  EXPECT_EQ(detached.err,
            "CLI action failed error=error.NoDevice: +boo plays in the terminal it runs in, and this process has no "
            "controlling terminal\n");
  test::ToolRun help = test::run_tool({"+boo", "--help"}, home.environment());
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with(
      "The `boo` command is used to display the animation from the Plinket website in the terminal\n"));
  EXPECT_TRUE(help.out.ends_with("Press `q`, `Escape` or\n`Ctrl+C` to quit.\n")) << help.out;
}

// The tool on a pseudo-terminal of `cols` by `rows`.
tui::test::PtyChild start_boo(const test::TestHome& home, unsigned short cols, unsigned short rows) {
  static const std::string path = test::tool_path();
  static const std::vector<std::string> arguments{"+boo"};
  static std::vector<std::string> environment;
  environment = home.environment({"TERM=xterm-256color"});
  return tui::test::pty_child_start([&] {
    winsize size{rows, cols, 0, 0};
    ioctl(STDOUT_FILENO, TIOCSWINSZ, &size);
    test::ExecVectors vectors(path, arguments, environment);
    execve(path.c_str(), vectors.argv.data(), vectors.envp.data());
    return 127;
  });
}

// On a terminal that answers the kitty keyboard question, which then gets
// the flag set that also reports key releases.
TEST(CliBoo, PlaysUntilCtrlCButNotOnAPlainC) {
  test::TestHome home;
  tui::test::PtyChild child = start_boo(home, 100, 41);
  ASSERT_GT(child.pid, 0);
  ASSERT_TRUE(tui::test::pty_child_read_until(child, "\x1b[c")) << child.output;
  tui::test::pty_child_type(child, "\x1b[?0u\x1b[?62;22c");
  EXPECT_TRUE(tui::test::pty_child_read_until(child, "\x1b[>31u")) << child.output;
  ASSERT_TRUE(tui::test::pty_child_read_until(child, "@@@@@@@@")) << child.output;
  tui::test::pty_child_type(child, "c");
  child.output.clear();
  ASSERT_TRUE(tui::test::pty_child_read_until(child, "@@@@@@@@")) << "a plain c ended the animation";
  tui::test::pty_child_type(child, "\x03");
  EXPECT_EQ(tui::test::pty_child_wait(child), 0);
}

TEST(CliBoo, ASmallWindowSaysWhatItNeedsAndQQuits) {
  test::TestHome home;
  tui::test::PtyChild child = start_boo(home, 100, 40);
  ASSERT_GT(child.pid, 0);
  // Centred: the two lines take 50 columns of the 100 and 2 rows of the 40.
  ASSERT_TRUE(tui::test::pty_child_read_until(child, "\x1b[20;26HScreen")) << child.output;
  ASSERT_TRUE(tui::test::pty_child_read_until(child, "\x1b[21;26HThis")) << child.output;
  ASSERT_TRUE(tui::test::pty_child_read_until(child, "quit.")) << child.output;
  // Word by word: the size it needs, then the size it has.
  EXPECT_NE(child.output.find("100w\x1b[20;55Hx\x1b[20;57H41h\x1b[21;26HThis\x1b[21;31Hone\x1b[21;35His"
                              "\x1b[21;38H100w\x1b[21;43Hx\x1b[21;45H40h."),
            std::string::npos)
      << child.output;
  EXPECT_EQ(child.output.find("@@@@@@@@"), std::string::npos);
  tui::test::pty_child_type(child, "q");
  EXPECT_EQ(tui::test::pty_child_wait(child), 0);
}

}  // namespace
}  // namespace plinket::cli
