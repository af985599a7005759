/*
 * Drives the welcome controller through its real window and model, with a clock that stands still
 * until a test moves it and a counter of the owner's close callbacks. Keys go in through the
 * window's own key handling and reach the controller by the window's `navigate`; results are read
 * back from the model's slide, playing state and elapsed time. The slide order the tests lean on
 * starts at `extend` and ends at `share`.
 */
#include "OrvaneApp/welcome/WelcomeController.h"

#include <gtest/gtest.h>

#include "OrvaneApp/base/TempFolder_test_util.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using platform::KeyEvent;

// Order matters: `defaults` opens inside `folder`, and the controller's callbacks read `now` and
// `closes` through `this`, so these are declared first and outlive it.
struct WelcomeControllerTest : ::testing::Test {
  testing::TempFolder folder;
  std::shared_ptr<platform::UserDefaults> defaults = platform::UserDefaults::open("welcome", folder.path);
  WelcomeModel::Date now = WelcomeModel::Date{} + 100s;
  int closes = 0;
  std::shared_ptr<WelcomeController> controller = WelcomeController::make(
      defaults, [](std::string_view selector) { return "<" + std::string(selector) + ">"; }, [this] { ++closes; },
      [this] { return now; });

  bool key(uint16_t code, uint32_t modifiers = 0) {
    return controller->window().performKeyEquivalent(KeyEvent{code, "", "", modifiers});
  }
};

TEST_F(WelcomeControllerTest, LaunchDecision) {
  EXPECT_TRUE(WelcomeController::shouldShowOnLaunch(*defaults));
  defaults->set(WelcomeModel::dontShowAgainKey, true);
  EXPECT_FALSE(WelcomeController::shouldShowOnLaunch(*defaults));
  // A stored false counts the same as no stored value.
  defaults->set(WelcomeModel::dontShowAgainKey, false);
  EXPECT_TRUE(WelcomeController::shouldShowOnLaunch(*defaults));
}

TEST_F(WelcomeControllerTest, TheWindow) {
  EXPECT_EQ(controller->window().title(), "Welcome to Orvane");
  EXPECT_EQ(controller->window().contentRect().size, (platform::Size{800, 720}));
}

TEST_F(WelcomeControllerTest, NavigationKeys) {
  struct {
    uint16_t code;
    uint32_t modifiers;
    bool consumed;
  } cases[] = {
      {welcome_keys::left, 0, true},
      {welcome_keys::right, platform::kModifierCapsLock, true},
      {welcome_keys::escape, 0, true},
      {welcome_keys::right, platform::kModifierShift, false},
      {welcome_keys::left, platform::kModifierControl, false},
      {welcome_keys::escape, platform::kModifierOption, false},
      {welcome_keys::right, platform::kModifierCommand, false},
      {36, 0, false},  // Return
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WelcomeWindow::isNavigationKey(KeyEvent{c.code, "", "", c.modifiers}), c.consumed)
        << c.code << " " << c.modifiers;
  }
  // No `navigate` is set here, and calling an empty std::function throws, so the key has to be
  // consumed without a call.
  WelcomeWindow bare;
  EXPECT_TRUE(bare.performKeyEquivalent(KeyEvent{welcome_keys::escape})) << "consumed without a handler";
}

TEST_F(WelcomeControllerTest, ArrowsStepAndCloseOnTheLast) {
  controller->present();
  EXPECT_TRUE(controller->window().isVisible());
  // Left on the first slide stays there; it does not wrap round to the last.
  key(welcome_keys::left);
  EXPECT_EQ(controller->model().slide(), WelcomeSlide::extend);
  key(welcome_keys::right);
  EXPECT_EQ(controller->model().slide(), WelcomeSlide::overview);
  key(welcome_keys::right, platform::kModifierShift);
  EXPECT_EQ(controller->model().slide(), WelcomeSlide::overview);
  // On the last slide Right closes the window in place of a step, so the slide stays `share`.
  controller->model().select(WelcomeSlide::share);
  key(welcome_keys::right);
  EXPECT_EQ(controller->model().slide(), WelcomeSlide::share);
  EXPECT_FALSE(controller->window().isVisible());
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(controller->model().isPlaying());
}

TEST_F(WelcomeControllerTest, EscapeClosesOncePausingWithTheTimeKept) {
  controller->present();
  now += 3s;
  key(welcome_keys::escape);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(controller->window().isVisible());
  EXPECT_FALSE(controller->model().isPlaying());
  // A minute after the close, elapsed is still the 3 s from before it.
  now += 1min;
  EXPECT_DOUBLE_EQ(controller->model().elapsed(), 3);
}

TEST_F(WelcomeControllerTest, PresentingAgainRestartsFromTheFirstSlide) {
  controller->present();
  controller->model().select(WelcomeSlide::settings);
  controller->model().setPlaying(false);
  now += 2s;
  controller->present();
  EXPECT_EQ(controller->model().slide(), WelcomeSlide::extend);
  EXPECT_TRUE(controller->model().isPlaying());
  EXPECT_EQ(controller->model().elapsed(), 0);
  EXPECT_TRUE(controller->window().isVisible());
}

TEST_F(WelcomeControllerTest, KeysDoNothingOnceTheControllerIsGone) {
  std::weak_ptr<WelcomeController> weak = controller;
  // Copied out because the window, and the `navigate` in it, goes with the controller.
  auto navigate = controller->window().navigate;
  controller.reset();
  EXPECT_TRUE(weak.expired());
  navigate(welcome_keys::escape);  // holds the controller weakly
  EXPECT_EQ(closes, 0);
}

}  // namespace
}  // namespace orvane
