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

// The picture the helper shows for Green Screen when it reads the choice
// itself, and the user's home whose own helper shows the default icon.
struct Stage {
  std::string chosen;
  fs::path user;
  std::unique_ptr<App> helper;

  bool showsTheChoice() const {
    return waitFor([&] { return readFile(themeIcon(user)) == chosen; }, 20s);
  }
};

Stage stage(const fs::path& home) {
  Stage out{{}, home / "user", nullptr};
  const fs::path reference = home / "reference";
  presetDefault(reference, "appIcon", kGreenScreen);
  if (auto helper = startHelper(reference); fs::exists(themeIcon(reference)))
    out.chosen = readFile(themeIcon(reference));
  if (out.chosen.empty()) return out;
  out.helper = startHelper(out.user);
  if (!fs::exists(themeIcon(out.user))) out.helper.reset();
  else EXPECT_NE(readFile(themeIcon(out.user)), out.chosen) << "the default icon first";
  return out;
}

TEST_F(AppIconDisplay, TheStoredChoiceReachesTheRunningHelperAtLaunch) {
  ASSERT_TRUE(fs::exists(kHelper));
  const Stage s = stage(home);
  ASSERT_TRUE(s.helper);
  presetDefault(s.user, "appIcon", kGreenScreen);
  App app(s.user, {.output = home / "output.log"});
  start(app);
  EXPECT_TRUE(s.showsTheChoice()) << "the helper did not show the chosen icon; " << readFile(home / "output.log");
  EXPECT_TRUE(alive(s.helper->pid()));
}

// Its tiles are pressed as a screen reader presses them.
class AppIconChoiceDisplay : public AutomationSettingsDisplay {};

TEST_F(AppIconChoiceDisplay, AnIconChosenInTheSettingsReachesTheRunningHelper) {
  ASSERT_TRUE(fs::exists(kHelper));
  const Stage s = stage(home);
  ASSERT_TRUE(s.helper);
  App app(s.user, {.output = home / "output.log", .environment = environment()});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.chord({XK_Control_L, XK_Shift_L}, XK_comma);
  ASSERT_TRUE(waitFor([&] { return x.windowTitled(app.pid(), "Settings").has_value(); }));
  ASSERT_TRUE(press(app, "General")) << "no General page";
  ASSERT_TRUE(press(app, "Green Screen")) << atspi("tree " + std::to_string(app.pid()));
  EXPECT_TRUE(s.showsTheChoice()) << "the helper did not show the chosen icon; " << readFile(home / "output.log");
}

}  // namespace
}  // namespace orvane::testing
