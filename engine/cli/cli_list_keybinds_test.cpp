// +list-keybinds on terminals the table cannot be drawn on.
#include <gtest/gtest.h>

#include <sys/ioctl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/cli/cli_test_util.h"

namespace plinket::cli {
namespace {

// The tool on a pseudo-terminal that reports 0 columns.
test::ToolRun run_without_width(const std::vector<std::string>& arguments, const test::TestHome& home) {
  const std::string path = test::tool_path();
  const std::vector<std::string> environment = home.environment();
  test::ExecVectors vectors(path, arguments, environment);
  tui::test::PtyChild child = tui::test::pty_child_start([&] {
    winsize size{24, 0, 0, 0};
    ioctl(STDOUT_FILENO, TIOCSWINSZ, &size);
    execve(path.c_str(), vectors.argv.data(), vectors.envp.data());
    return 127;
  });
  test::ToolRun run;
  if (child.pid <= 0) return run;
  run.status = tui::test::pty_child_wait(child);
  run.out = child.output;
  return run;
}

TEST(CliListKeybinds, OnATerminalWithoutAWidthPrintsThePlainLines) {
  test::TestHome home;
  home.write_config("keybind = clear\nkeybind = ctrl+a>key_c=new_tab\nkeybind = vim/j=new_split:right\n");
  const test::ToolRun run = run_without_width({"+list-keybinds"}, home);
  EXPECT_EQ(run.status, 0);
  // The terminal is given back first, with no rows drawn into it.
  const size_t off = run.out.find("\x1b[?2027l");
  ASSERT_NE(off, std::string::npos) << run.out;
  EXPECT_EQ(run.out.substr(0, off).find('\n'), std::string::npos) << run.out;
  EXPECT_TRUE(run.out.substr(off).ends_with(
      "keybind = clear\r\nkeybind = ctrl+a>key_c=new_tab\r\nkeybind = vim/j=new_split:right\r\n"))
      << run.out;
}

}  // namespace
}  // namespace plinket::cli
