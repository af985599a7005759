// The chosen icon reaches the desktop: the Dock-tile helper, already
// running with the default icon, is told of the stored choice when the
// application starts and puts that picture into the user's icon theme.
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

TEST_F(AppIconDisplay, TheStoredChoiceReachesTheRunningHelperAtLaunch) {
  ASSERT_TRUE(fs::exists(kHelper));
  // What the helper shows for the choice when it reads it itself.
  const fs::path reference = home / "reference";
  presetDefault(reference, "appIcon", kGreenScreen);
  std::string chosen;
  {
    auto helper = startHelper(reference);
    ASSERT_TRUE(fs::exists(themeIcon(reference)));
    chosen = readFile(themeIcon(reference));
  }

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

}  // namespace
}  // namespace orvane::testing
