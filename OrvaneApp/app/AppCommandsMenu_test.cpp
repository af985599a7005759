// The main menu's states that the desktop decides, with no display: what
// has no handler yet stays disabled, a terminal's command needs a focused
// terminal, quitting is always there, secure input says it is unavailable,
// and what the desktop does not know is the delegate's to decide.
#include <gtest/gtest.h>

#include "OrvaneApp/app/AppCommands.h"
#include "platform/appkit/SecureKeyboardEntry.h"

namespace orvane {
namespace {

TEST(AppCommandsMenu, TheDesktopDecidesTheStatesOfTheCommandsItKnows) {
  auto commands = AppCommands::make();
  const struct {
    std::string_view selector;
    std::optional<bool> enabled;
  } cases[] = {
      {"showGoTo:", std::nullopt},
      {"quickLookLink:", false},
      {"newPreview:", std::nullopt},
      {"saveAllOutput:", false},
      {"showTerminalInspector:", std::nullopt},
      {"launchSlot3:", std::nullopt},
      {"copy:", false},
      {"paste:", false},
      // The focused terminal's, and there is none.
      {"startSpeaking:", false},
      {"stopSpeaking:", false},
      // No desktop lets an application hide the others'.
      {"hideOtherApplications:", false},
      {"terminate:", true},
      {"performZoom:", false},
      {"newWindow:", std::nullopt},
      {"showSettings:", std::nullopt},
  };
  for (const auto& c : cases) {
    std::string title = "Title";
    bool checked = false;
    EXPECT_EQ(commands->validateMenuItem(c.selector, title, checked), c.enabled) << c.selector;
    EXPECT_EQ(title, "Title") << c.selector;
  }
}

TEST(AppCommandsMenu, SecureInputSaysWhenTheDesktopCannotOfferIt) {
  ASSERT_FALSE(platform::SecureKeyboardEntry::isAvailable()) << "the unit tests run with no display";
  auto commands = AppCommands::make();
  std::string title = "Secure Input";
  bool checked = false;
  EXPECT_EQ(commands->validateMenuItem("toggleSecureInput:", title, checked), false);
  EXPECT_EQ(title, "Secure Input (Not Available on This Desktop)");
}

// Without a terminal window in front there is no jobs sidebar to ask.
TEST(AppCommandsMenu, TheActivityCommandsFollowTheFrontWindowsJobsSidebar) {
  auto commands = AppCommands::make();
  std::string title = "Show or Hide Activity";
  bool checked = false;
  EXPECT_EQ(commands->validateMenuItem("toggleActivity:", title, checked), false);
  EXPECT_EQ(title, "Show Activity");
  EXPECT_EQ(commands->validateMenuItem("goToNextAttention:", title, checked), true) << "a miss beeps";
  EXPECT_TRUE(commands->performMenuItem("goToNextAttention:")) << "answered with the beep";
  EXPECT_TRUE(commands->performMenuItem("toggleActivity:"));
  EXPECT_FALSE(commands->performMenuItem("copy:"));
}

}  // namespace
}  // namespace orvane
