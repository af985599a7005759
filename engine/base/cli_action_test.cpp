/*
 * Checks argument detection against tables of whole command lines, then the lookup against the
 * name table. The tables fix the precedence between "+" actions, "--version", help and "-e", and
 * the argument reported on a failure.
 */
#include "engine/base/cli_action.h"

#include <gtest/gtest.h>

#include <vector>

namespace plinket {
namespace {

// `expected` tells three outcomes apart: an action, no action (an empty optional) and an error.
struct DetectCase {
  std::vector<const char*> args;
  Result<std::optional<CliAction>> expected;
};

TEST(CliActionDetect, Table) {
  const std::vector<DetectCase> cases = {
      {{"orvane"}, std::optional<CliAction>()},
      {{"orvane", "+version", "+help"}, fail(Error::MultipleActions)},
      {{"orvane", "+nope"}, fail(Error::InvalidAction)},
      {{"orvane", "+ab"}, fail(Error::InvalidAction)},
      {{"orvane", "+Version"}, fail(Error::InvalidAction)},
      {{"orvane", "-e", "+version"}, std::optional<CliAction>()},
      {{"orvane", "+list-fonts", "-e", "--version"}, CliAction::version},
      {{"orvane", "-h"}, CliAction::help},
      {{"orvane", "--help", "--version"}, CliAction::version},
      {{"orvane", "+list-fonts", "-h"}, CliAction::list_fonts},
      {{"orvane", "+toggle-quick-terminal"}, CliAction::toggle_quick_terminal},
      {{"orvane", "+ssh", "-e"}, CliAction::ssh},
  };
  for (const DetectCase& c : cases) {
    // Joined for the failure message, since the table rows have no names.
    std::string joined;
    for (const char* a : c.args) joined += std::string(a) + " ";
    EXPECT_EQ(cli_action_detect(c.args), c.expected) << joined;
  }
}

// The "+" argument a failure refused: the unknown name, or the second action.
TEST(CliActionDetect, NamesTheRefusedArgument) {
  const struct {
    std::vector<const char*> args;
    std::string_view refused;
  } cases[] = {
      {{"orvane", "+version", "--x", "+help", "+boo"}, "+help"},
      {{"orvane", "--x", "+nope", "+version"}, "+nope"},
      {{"orvane", "+version"}, ""},
  };
  for (const auto& c : cases) {
    // Starts empty for each row, so a successful detection has to leave it empty.
    std::string_view refused;
    (void)cli_action_detect(c.args, &refused);
    EXPECT_EQ(refused, c.refused);
  }
}

TEST(CliActionDetect, EveryNameRoundTrips) {
  // The bound is the last tag in the action list; an action appended after it is covered only if
  // the bound moves too.
  for (int i = 0; i <= static_cast<int>(CliAction::toggle_quick_terminal); ++i) {
    auto action = static_cast<CliAction>(i);
    EXPECT_EQ(cli_action_lookup(cli_action_name(action)), action) << cli_action_name(action);
  }
}

}  // namespace
}  // namespace plinket
