// The chosen icon reaches the desktop: the Dock-tile helper, already
// running with the default icon, is told of the stored choice when the
// application starts, and of a choice made in the settings while it runs,
// and puts that picture into the user's icon theme.
#include "OrvaneApp/display_test/Automation_test_util.h"
#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {
namespace {

const fs::path kHelper = fs::path(ORVANE_STAGE_DIR) / "libexec/orvane/orvane-dock-tile";
constexpr const char* kGreenScreen = R"({"string": "green-screen"})";

fs::path themeIcon(const fs::path& home) {
  return home / ".local/share/icons/hicolor/512x512/apps/dev.orvane.Orvane.png";
}

// The helper of a home, started once the previous one has left the bus
// (until then a new one sees the name taken and ends at once).
std::unique_ptr<App> startHelper(const fs::path& home) {
  std::unique_ptr<App> helper;
  waitFor(
      [&] {
        helper = std::make_unique<App>(home, AppOptions{.program = kHelper});
        return waitFor([&] { return fs::exists(themeIcon(home)) || !alive(helper->pid()); }, 10s) &&
               fs::exists(themeIcon(home));
      },
      30s);
  return helper;
}

class AppIconDisplay : public OrvaneDisplay {};

// What the helper shows for the choice when it reads it itself.
std::string greenScreenPicture(const fs::path& home) {
  const fs::path reference = home / "reference";
  presetDefault(reference, "appIcon", kGreenScreen);
  auto helper = startHelper(reference);
  return fs::exists(themeIcon(reference)) ? readFile(themeIcon(reference)) : std::string();
}

TEST_F(AppIconDisplay, TheStoredChoiceReachesTheRunningHelperAtLaunch) {
  ASSERT_TRUE(fs::exists(kHelper));
  const std::string chosen = greenScreenPicture(home);
  ASSERT_FALSE(chosen.empty());

  const fs::path user = home / "user";
  auto helper = startHelper(user);
  ASSERT_TRUE(fs::exists(themeIcon(user)));
  ASSERT_NE(readFile(themeIcon(user)), chosen) << "the default icon first";
  presetDefault(user, "appIcon", kGreenScreen);
  App app(user, {.output = home / "output.log"});
  start(app);
  EXPECT_TRUE(waitFor([&] { return readFile(themeIcon(user)) == chosen; }, 20s))
      << "the helper did not show the chosen icon; " << readFile(home / "output.log");
  EXPECT_TRUE(alive(helper->pid()));
}

// Its tiles are pressed as a screen reader presses them.
class AppIconChoiceDisplay : public AutomationSettingsDisplay {};

TEST_F(AppIconChoiceDisplay, AnIconChosenInTheSettingsReachesTheRunningHelper) {
  ASSERT_TRUE(fs::exists(kHelper));
  const std::string chosen = greenScreenPicture(home);
  ASSERT_FALSE(chosen.empty());

  const fs::path user = home / "user";
  auto helper = startHelper(user);
  ASSERT_TRUE(fs::exists(themeIcon(user)));
  ASSERT_NE(readFile(themeIcon(user)), chosen) << "the default icon first";
  App app(user, {.output = home / "output.log", .environment = environment()});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.chord({XK_Control_L, XK_Shift_L}, XK_comma);
  ASSERT_TRUE(waitFor([&] { return x.windowTitled(app.pid(), "Settings").has_value(); }));
  ASSERT_TRUE(press(app, "General")) << "no General page";
  ASSERT_TRUE(press(app, "Green Screen")) << atspi("tree " + std::to_string(app.pid()));
  EXPECT_TRUE(waitFor([&] { return readFile(themeIcon(user)) == chosen; }, 20s))
      << "the helper did not show the chosen icon; " << readFile(home / "output.log");
}

}  // namespace
}  // namespace orvane::testing
