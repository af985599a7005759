/*
 * Checks that stored choices survive a save and load, and that anything unrecognised falls back to
 * the defaults. Each test gets its own defaults store in a temporary folder, and values are set
 * directly under the keys to imitate stores that save would not produce.
 */
#include "OrvaneApp/settings/model/OutputRestoration.h"

#include <gtest/gtest.h>

#include "OrvaneApp/session/TerminalSession_test_util.h"
#include "platform/foundation/UserDefaults.h"

namespace orvane {
namespace {

using Mode = OutputRestoration::Mode;

// The folder must be declared before defaults, whose initializer uses its path; it is also
// destroyed after it.
struct OutputRestorationTest : ::testing::Test {
  session_test::TempFolder folder;
  std::shared_ptr<platform::UserDefaults> defaults = platform::UserDefaults::open("dev.orvane.Test", folder.path);
};

TEST_F(OutputRestorationTest, StoredValuesLoadOrFallBackToTheDefaults) {
  EXPECT_EQ(OutputRestoration::load(nullptr), OutputRestoration{});
  EXPECT_EQ(OutputRestoration::load(defaults.get()), (OutputRestoration{Mode::ask, 5000}));
  struct Case {
    platform::DefaultsValue lines;
    int64_t expected;
  };
  // The string "1000" falls back although the number 1000 is accepted, because load looks at the
  // stored type.
  for (const Case& c : {Case{int64_t(2500), 5000}, Case{int64_t(0), 5000}, Case{"1000", 5000},
                        Case{int64_t(1000), 1000}, Case{int64_t(10000), 10000}}) {
    defaults->set(OutputRestoration::linesKey, c.lines);
    EXPECT_EQ(OutputRestoration::load(defaults.get()).lines, c.expected);
  }
  // The enumerator's spelling "untilQuit" and the title "Always" are no stored names, so both load
  // as ask.
  const std::pair<const char*, Mode> modes[] = {
      {"until-quit", Mode::untilQuit}, {"never", Mode::never}, {"always", Mode::always},
      {"untilQuit", Mode::ask},        {"Always", Mode::ask},  {"", Mode::ask},
  };
  for (const auto& [raw, mode] : modes) {
    defaults->set(OutputRestoration::modeKey, std::string(raw));
    EXPECT_EQ(OutputRestoration::load(defaults.get()).mode, mode) << raw;
  }
}

TEST_F(OutputRestorationTest, SaveQuitChoiceAndReset) {
  // Both values differ from the defaults, so a save that stored nothing could not pass.
  const OutputRestoration chosen{Mode::untilQuit, 10000};
  chosen.save(defaults.get());
  EXPECT_EQ(defaults->string(OutputRestoration::modeKey), "until-quit");
  EXPECT_EQ(OutputRestoration::load(defaults.get()), chosen);

  EXPECT_TRUE(OutputRestoration::quitChoice(nullptr));
  EXPECT_TRUE(OutputRestoration::quitChoice(defaults.get()));
  defaults->set(OutputRestoration::quitChoiceKey, false);
  EXPECT_FALSE(OutputRestoration::quitChoice(defaults.get()));
  // Replaces the stored false with an integer, which is not taken as an answer.
  defaults->set(OutputRestoration::quitChoiceKey, int64_t(0));
  EXPECT_TRUE(OutputRestoration::quitChoice(defaults.get()));

  OutputRestoration::reset(defaults.get());
  for (auto key : {OutputRestoration::modeKey, OutputRestoration::linesKey, OutputRestoration::quitChoiceKey})
    EXPECT_FALSE(defaults->object(key)) << key;
  EXPECT_EQ(OutputRestoration::title(Mode::untilQuit), "Until Orvane Quits");
}

}  // namespace
}  // namespace orvane
