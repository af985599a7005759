#include "OrvaneApp/settings/panes/SettingsController.h"

#include <gtest/gtest.h>


#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/SettingsModel_test_util.h"

namespace orvane {
namespace {

using Route = SettingsWindowRoute;

struct SettingsControllerTest : ::testing::Test {
  TestDefaults store;
  std::unique_ptr<SettingsController> controller;
  std::string search = "font";
  int focusRequests = 0;

  SettingsControllerTest() {
    controller = std::make_unique<SettingsController>(std::make_shared<SettingsModel>(*store, SettingsModelCallbacks{}));
    controller->clearSearch = [this] {
      bool had = !search.empty();
      search.clear();
      return had;
    };
    controller->focusSearch = [this] { ++focusRequests; };
  }
  ~SettingsControllerTest() override {
    controller.reset();
  }
};

SettingsWindowKey escape() { return {.keyCode = SettingsWindowKey::escapeKeyCode, .charactersIgnoringModifiers = "\x1b"}; }

SettingsWindowKey superF() { return {.keyCode = 3, .charactersIgnoringModifiers = "f", .super = true}; }

TEST_F(SettingsControllerTest, EscapeClearsTheSearchThenCloses) {
  EXPECT_EQ(controller->route(escape(), false, true), Route::dispatch);
  EXPECT_EQ(search, "font");
  EXPECT_EQ(controller->route(escape(), false, false), Route::clearedSearch);
  EXPECT_EQ(controller->route(escape(), false, false), Route::close);
  for (auto modifier : {&SettingsWindowKey::shift, &SettingsWindowKey::control, &SettingsWindowKey::alt,
                        &SettingsWindowKey::super}) {
    auto key = escape();
    key.*modifier = true;
    EXPECT_EQ(controller->route(key, false, false), Route::dispatch);
  }
  EXPECT_EQ(controller->route(escape(), true, false), Route::recorder);
}

TEST_F(SettingsControllerTest, SuperFFocusesTheSearch) {
  EXPECT_EQ(controller->route(superF(), false, false), Route::focusSearch);
  EXPECT_TRUE(controller->performKeyEquivalent(superF(), false));
  EXPECT_EQ(focusRequests, 2);
  auto shifted = superF();
  shifted.shift = true;
  EXPECT_FALSE(controller->performKeyEquivalent(shifted, false));
  auto alt = superF();
  alt.alt = true;
  EXPECT_EQ(controller->route(alt, false, false), Route::dispatch);
  EXPECT_TRUE(controller->performKeyEquivalent(superF(), true));
  EXPECT_EQ(focusRequests, 2);
}

TEST_F(SettingsControllerTest, PresentReloadsOnlyAHiddenWindow) {
  ASSERT_FALSE(controller->model().setValue("0", "font-size"));
  controller->present(true);
  EXPECT_FALSE(controller->model().errors().empty());
  controller->present(false);
  EXPECT_TRUE(controller->model().errors().empty());
}

TEST(AppVersionTest, Current) {
  AppVersion::Info info = {{"OrvaneVersion", ""}, {"CFBundleShortVersionString", "2.1"}};
  EXPECT_EQ(AppVersion::current(&info), "2.1");
  info["OrvaneVersion"] = "2.1 (7)";
  EXPECT_EQ(AppVersion::current(&info), "2.1 (7)");
  AppVersion::Info none;
  EXPECT_EQ(AppVersion::current(&none), "?");
  EXPECT_EQ(AppVersion::display(nullptr), "Version ?");
}

}  // namespace
}  // namespace orvane
