// Records rebuilt from another record's steps.
#include "engine/configuration/load/replay_iterator.h"

#include <gtest/gtest.h>

#include "engine/configuration/load/load_test_util.h"
#include "engine/config/values/text_copy.h"

namespace plinket::config {
namespace {

using testing::ElementsAre;

// The steps go through the real parser, so the tests see both the values they set and the steps
// the target records while it parses.
void replay(TestConfig& target, std::span<const ReplayStep> steps) {
  ReplayIterator iterator{&target.config, steps};
  EXPECT_TRUE(cli_args_parse(target.config, c_allocator(), replay_iterator_source(iterator)));
}

ReplayStep arg(std::string_view text) { return ReplayStep{ReplayStepKind::arg, text, {}, {}}; }

// The font size shows that the argument was parsed, and the step list that it was recorded once
// more under its original text.
TEST(ReplayIterator, ArgumentsComeBackAsArgumentSteps) {
  TestConfig target;
  ReplayStep steps[] = {arg("--font-size=13")};
  replay(target, steps);
  EXPECT_EQ(target.config.font_size, 13.0f);
  EXPECT_THAT(test_steps(target.config), ElementsAre("arg:--font-size=13"));
}

// The default font size is 13, so 20 shows that the conditional step was applied. The rows cover
// equality and inequality on the theme, a condition on the operating system, which holds on Linux,
// and an empty condition list, which applies in any state.
TEST(ReplayIterator, ConditionsFollowTheTargetsState) {
  Conditional dark{ConditionalKey::theme, ConditionalOp::eq, "dark"};
  Conditional not_light{ConditionalKey::theme, ConditionalOp::ne, "light"};
  Conditional on_linux{ConditionalKey::os, ConditionalOp::eq, "linux"};
  struct Case {
    std::span<const Conditional> conditions;
    ConditionalTheme theme;
    bool applied;
  } cases[] = {
      {{&dark, 1}, ConditionalTheme::light, false},
      {{&dark, 1}, ConditionalTheme::dark, true},
      {{&not_light, 1}, ConditionalTheme::dark, true},
      {{&not_light, 1}, ConditionalTheme::light, false},
      {{&on_linux, 1}, ConditionalTheme::light, true},
      {{}, ConditionalTheme::light, true},
  };
  for (const Case& row : cases) {
    TestConfig target;
    target.config._conditional_state.theme = row.theme;
    ReplayStep steps[] = {ReplayStep{ReplayStepKind::conditional_arg, "--font-size=20", row.conditions, {}}};
    replay(target, steps);
    EXPECT_EQ(target.config.font_size, row.applied ? 20.0f : 13.0f);
    // A step whose conditions fail is not handed to the parser, so it leaves no trace in the
    // target's own steps.
    EXPECT_EQ(target.config._replay_steps.count, row.applied ? 1u : 0u);
  }
}

// After "-e" the words belong to the command: "-x" ends up as its second word and is not reported
// as an unknown setting.
TEST(ReplayIterator, DashESetsTheCommandAgain) {
  TestConfig target;
  ReplayStep steps[] = {ReplayStep{ReplayStepKind::dash_e, {}, {}, {}}, arg("vim"), arg("-x")};
  replay(target, steps);
  ASSERT_TRUE(target.config.initial_command);
  EXPECT_THAT(target.config.initial_command->direct, ElementsAre("vim", "-x"));
  EXPECT_THAT(test_steps(target.config), ElementsAre("dash_e", "arg:vim", "arg:-x"));
}

// The replayed diagnostic comes first because its step precedes the bad argument, and it leaves no
// step behind; "foo" does.
TEST(ReplayIterator, DiagnosticsAreAppendedAgainNotRecorded) {
  TestConfig target;
  Diagnostic diagnostic{{DiagnosticLocationKind::file, 0, "/p/c", 4}, "key", "bad"};
  ReplayStep steps[] = {ReplayStep{ReplayStepKind::diagnostic, {}, {}, diagnostic}, arg("foo")};
  replay(target, steps);
  EXPECT_THAT(test_messages(target.config), ElementsAre("/p/c:4:key: bad", "foo: invalid field"));
  EXPECT_EQ(target.config._diagnostics.entries[0].location.line, 4u);
  // Equal text at another address shows that the path was copied and not shared with the step.
  EXPECT_NE(target.config._diagnostics.entries[0].location.path.data(), diagnostic.location.path.data());
  EXPECT_THAT(test_steps(target.config), ElementsAre("arg:foo"));
}

// Running an expansion on the target records it there, so a record rebuilt from this one can run
// it again at the same place.
TEST(ReplayIterator, ExpandStepsAreRecordedAgain) {
  TestConfig target;
  ReplayStep steps[] = {ReplayStep{ReplayStepKind::expand, "/base", {}, {}}, arg("--font-size=9")};
  replay(target, steps);
  EXPECT_THAT(test_steps(target.config), ElementsAre("expand:/base", "arg:--font-size=9"));
}

}  // namespace
}  // namespace plinket::config
