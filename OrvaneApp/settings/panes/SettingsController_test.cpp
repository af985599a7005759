/*
 * Drives the controller with made-up keys and checks both the route it returns and the effect on a
 * fake search made of a string and a counter. Further tests cover when the model is reloaded and
 * which version text wins.
 */
#include "OrvaneApp/settings/panes/SettingsController.h"

#include <gtest/gtest.h>


#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/SettingsModel_test_util.h"

namespace orvane {
namespace {

using Route = SettingsWindowRoute;

// Starts each test with "font" in the search and a fresh model over a test store.
struct SettingsControllerTest : ::testing::Test {
  TestDefaults store;
  std::unique_ptr<SettingsController> controller;
  std::string search = "font";
  int focusRequests = 0;

  SettingsControllerTest() {
    controller = std::make_unique<SettingsController>(std::make_shared<SettingsModel>(*store, SettingsModelCallbacks{}));
    // Keeps the hook's contract: it reports whether there was text before clearing, so a second
    // call returns false.
    controller->clearSearch = [this] {
      bool had = !search.empty();
      search.clear();
      return had;
    };
    controller->focusSearch = [this] { ++focusRequests; };
  }
  ~SettingsControllerTest() override {
    // Members die in reverse order, which would take the search string and the counter before the
    // controller. Resetting it here destroys the hooks that point at them first.
    controller.reset();
  }
};

// The controller knows Escape by its key code; the character only has to differ from "f".
SettingsWindowKey escape() { return {.keyCode = SettingsWindowKey::escapeKeyCode, .charactersIgnoringModifiers = "\x1b"}; }

SettingsWindowKey f(bool shift, bool control, bool alt, bool super) {
  // The find chord is judged by character and modifiers, so the key code here need only differ
  // from Escape's 9.
  return {.keyCode = 41, .charactersIgnoringModifiers = shift ? "F" : "f", .shift = shift, .control = control,
          .alt = alt, .super = super};
}

TEST_F(SettingsControllerTest, EscapeClearsTheSearchThenCloses) {
  // The order matters: the composing case must leave "font" in place, the next Escape clears it,
  // and the one after finds nothing and closes.
  EXPECT_EQ(controller->route(escape(), false, true), Route::dispatch);
  EXPECT_EQ(search, "font");
  EXPECT_EQ(controller->route(escape(), false, false), Route::clearedSearch);
  EXPECT_EQ(controller->route(escape(), false, false), Route::close);
  // The search is empty by now, so an Escape whose modifier was ignored would give close and fail
  // here.
  for (auto modifier : {&SettingsWindowKey::shift, &SettingsWindowKey::control, &SettingsWindowKey::alt,
                        &SettingsWindowKey::super}) {
    auto key = escape();
    key.*modifier = true;
    EXPECT_EQ(controller->route(key, false, false), Route::dispatch);
  }
  EXPECT_EQ(controller->route(escape(), true, false), Route::recorder);
}

// Ctrl+F as GNOME's windows take it and Ctrl+Shift+F as Command-F maps;
// Super is the desktop's.
TEST_F(SettingsControllerTest, CtrlFAndCtrlShiftFFocusTheSearch) {
  struct Case {
    SettingsWindowKey key;
    bool focuses;
  };
  // The arguments are shift, control, alt and super, in that order. The first two rows are the
  // only chords that focus the search.
  const Case cases[] = {
      {f(false, true, false, false), true},  {f(true, true, false, false), true},
      {f(false, false, false, true), false}, {f(false, false, false, false), false},
      {f(true, false, false, false), false}, {f(false, true, true, false), false},
      {f(true, true, true, false), false},   {f(false, true, false, true), false},
  };
  for (const Case& c : cases) {
    const int before = focusRequests;
    EXPECT_EQ(controller->route(c.key, false, false), c.focuses ? Route::focusSearch : Route::dispatch)
        << c.key.shift << c.key.control << c.key.alt << c.key.super;
    EXPECT_EQ(controller->performKeyEquivalent(c.key, false), c.focuses);
    // Both entry points ran for the key and each calls the hook once, hence two requests for a
    // chord and none otherwise.
    EXPECT_EQ(focusRequests, before + (c.focuses ? 2 : 0));
  }
  // A recording recorder has it first.
  EXPECT_TRUE(controller->performKeyEquivalent(f(false, true, false, false), true));
  EXPECT_EQ(controller->route(f(false, true, false, false), true, false), Route::recorder);
}

TEST_F(SettingsControllerTest, PresentReloadsOnlyAHiddenWindow) {
  // The refused value leaves an error in the model, which serves as the sign of whether a reload
  // took place.
  ASSERT_FALSE(controller->model().setValue("0", "font-size"));
  controller->present(true);
  EXPECT_FALSE(controller->model().errors().empty());
  controller->present(false);
  EXPECT_TRUE(controller->model().errors().empty());
}

TEST(AppVersionTest, Current) {
  // The empty first entry must be passed over for the short version; once it is filled in below,
  // it wins.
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
