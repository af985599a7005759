// +new-window, +new-tab and +toggle-quick-terminal as the tool runs them:
// argument errors, then the not-supported line, status 1 either way.
#include "engine/cli/cli_new_window.h"

#include <gtest/gtest.h>

#include "engine/cli/cli_test_util.h"

namespace plinket::cli {
namespace {

constexpr std::string_view kWindowUnsupported = "+new-window is not supported on this platform.\n";
constexpr std::string_view kTabUnsupported = "+new-tab is not supported on this platform.\n";

TEST(CliNewWindow, ArgumentsAreCheckedBeforeTheRequestIsRefused) {
  struct Case {
    std::vector<std::string> arguments;
    std::string_view err;
  } cases[] = {
      {{"+toggle-quick-terminal", "--help", "--class=x"}, "+toggle-quick-terminal is not supported on this platform.\n"},
      {{"+new-window", "--help"}, kWindowUnsupported},
      {{"+new-window", "--working-directory=/nonexistent-plinket-dir"}, "Error parsing args: error.FileNotFound\n"},
      {{"+new-window", "--working-directory= home "}, kWindowUnsupported},
      {{"+new-window", "--working-directory=~/"}, kWindowUnsupported},
      {{"+new-window", "-e", "--working-directory=/nonexistent-plinket-dir"}, kWindowUnsupported},
      {{"+new-window", "--class= my.class ", "--surface-id=zz"}, kWindowUnsupported},
      {{"+new-tab", "--surface-id=0x1_0"}, kTabUnsupported},
      {{"+new-tab", "--surface-id=_1"}, "Error parsing args: error.InvalidCharacter\n"},
      {{"+new-tab", "--surface-id="}, "Error parsing args: error.InvalidCharacter\n"},
      {{"+new-tab", "--surface-id=18446744073709551616"}, "Error parsing args: error.Overflow\n"},
  };
  test::TestHome home;
  for (const Case& c : cases) {
    test::ToolRun run = test::run_tool(c.arguments, home.environment());
    EXPECT_EQ(run.status, 1) << c.arguments[1];
    EXPECT_EQ(run.out, "") << c.arguments[1];
    EXPECT_EQ(run.err, c.err) << c.arguments[1];
  }
}

TEST(CliNewWindow, SurfaceIdBasesAndSeparators) {
  struct Case {
    std::string_view text;
    Result<uint64_t> value;
  } cases[] = {
      {"0", 0},
      {"42", 42},
      {"0x1_0", 16},
      {"0XfF", 255},
      {"0o17", 15},
      {"0b101", 5},
      {"18446744073709551615", UINT64_MAX},
      {"0x", fail(Error::InvalidCharacter)},
      {"0b2", fail(Error::InvalidCharacter)},
      {"1_", fail(Error::InvalidCharacter)},
      {"-1", fail(Error::InvalidCharacter)},
      {"+1", fail(Error::InvalidCharacter)},
      {"0x1_0000_0000_0000_0000", fail(Error::Overflow)},
  };
  for (const Case& c : cases) EXPECT_EQ(cli_parse_surface_id(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace plinket::cli
