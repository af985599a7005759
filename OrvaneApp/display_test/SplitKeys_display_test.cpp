// Keys typed straight after a split reach the new terminal, none of them
// the terminal that was split.
#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {
namespace {

using SplitKeysDisplay = OrvaneDisplay;

TEST_F(SplitKeysDisplay, KeysTypedStraightAfterASplitReachTheNewTerminal) {
  App app(home);
  ASSERT_NE(start(app), 0u);
  for (int round = 0; round < 3; ++round) {
    const std::string before = focusedShell();
    ASSERT_FALSE(before.empty());
    x.chord({XK_Control_L, XK_Shift_L}, XK_d);
    const fs::path who = home / ("who-" + std::to_string(round));
    x.type("echo $ORVANE_TERMINAL_ID >" + who.string() + "\n");
    ASSERT_TRUE(waitFor([&] { return readFile(who).size() > 1; })) << "round " << round << ": no shell ran the line";
    std::string id = readFile(who);
    id.pop_back();
    EXPECT_NE(id, before) << "round " << round << ": the line went to the terminal that was split";
  }
}

}  // namespace
}  // namespace orvane::testing
