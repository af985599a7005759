/*
 * Tests the switch against a fake desktop, then through a real terminal view. Switch stands in for
 * the desktop: its fields set the application's state and the status of the next transition, and
 * it records what was asked and how often the observer was told. The view test hands the same
 * Switch to a TerminalView and moves the first responder to see the request come and go.
 */
#include "OrvaneApp/terminal/SecureInput.h"

#include "OrvaneApp/terminal/TerminalViewTestSupport.h"

namespace orvane {
namespace {

// A switch whose desktop records each transition and can refuse.
struct Switch {
  bool active = true;
  int32_t status = 0;
  std::vector<bool> transitions;
  int notified = 0;
  // Both callbacks capture `this`, so a Switch must stay where it was made; they read the fields
  // at each call, which lets a test change them midway.
  SecureInput input{[this] { return active; }, [this](bool on) {
                      transitions.push_back(on);
                      return status;
                    }};
  // Declared after `input`, which it is made from, and held as long as the Switch so the observer
  // stays alive.
  std::shared_ptr<void> token = input.observe([this] { ++notified; });
};

TEST(SecureInput, AutomaticRequestsCountOnlyWhileAllowed) {
  Switch s;
  int a = 0, b = 0;
  s.input.setAllowed(false);
  s.input.update(&a, true, false);
  EXPECT_FALSE(s.input.enabled());
  s.input.update(&b, false, true);
  EXPECT_TRUE(s.input.enabled()) << "a manual request always counts";
  s.input.update(&b);
  EXPECT_FALSE(s.input.enabled());
  s.input.setAllowed(true);
  EXPECT_TRUE(s.input.enabled());
  // The first two calls switch nothing, since wanted and enabled are both false. Then b's manual
  // request turns it on, its withdrawal off, and allowing a's waiting request on again.
  EXPECT_EQ(s.transitions, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(s.notified, 3);
}

TEST(SecureInput, LeavingTheApplicationTurnsItOff) {
  Switch s;
  int a = 0;
  s.input.update(&a, true);
  s.active = false;
  // Changing `active` has no effect by itself; apply() reads it again. The request of `a` stays
  // recorded, so it takes effect once more on return.
  s.input.apply();
  EXPECT_FALSE(s.input.enabled());
  s.active = true;
  s.input.apply();
  EXPECT_TRUE(s.input.enabled());
}

TEST(SecureInput, AFailedSwitchChangesNothingAndIsTriedAgain) {
  Switch s;
  int a = 0;
  s.status = -25293;
  ::testing::internal::CaptureStderr();
  s.input.update(&a, false, true);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Orvane: secure input transition failed (-25293)\n");
  EXPECT_FALSE(s.input.enabled());
  EXPECT_EQ(s.notified, 0);
  s.status = 0;
  // No new request is needed: enabled_ is still false while the manual request stands, so apply()
  // sees a difference and tries again.
  s.input.apply();
  EXPECT_TRUE(s.input.enabled());
  EXPECT_EQ(s.notified, 1);
}

TEST(SecureInput, TheSettingIsReadFromTheConfiguration) {
  Switch s;
  plinket_config_t config = plinket_config_new();
  zindle_config_apply_setting(config, "macos-auto-secure-input", "false");
  plinket_config_finalize(config);
  s.input.configure(config);
  EXPECT_FALSE(s.input.allowed());
  // The setting was read as a value, so the configuration can go before the next call.
  plinket_config_free(config);
  s.input.configure(nullptr);
  EXPECT_TRUE(s.input.allowed()) << "unreadable counts as true";
}

TEST(TerminalViewSecureInput, OnlyTheKeyFirstResponderHoldsARequest) {
  Switch s;
  struct Panel : testing::PlainPanel {
    // One (active, manual) pair for each call, the newest last.
    std::vector<std::pair<bool, bool>> badges;
    void showSecureInput(bool active, bool manual) override { badges.emplace_back(active, manual); }
  };
  testing::ViewFixture f("sleep 600", [&](TerminalView::Options& o) { o.secureInput = &s.input; });
  auto panel = std::make_shared<Panel>();
  f.window->contentView()->addSubview(panel);
  // The view sits inside the panel, which receives its badge calls.
  panel->addSubview(f.view);
  f.view->passwordInput = true;
  f.view->updateFocus();
  EXPECT_FALSE(s.input.enabled()) << "not first responder";
  f.window->makeFirstResponder(f.view.get());
  platform::MainLoop::runUntilIdle();
  EXPECT_TRUE(s.input.enabled());
  EXPECT_TRUE(f.view->secureInputActive());
  EXPECT_EQ(panel->badges.back(), std::make_pair(true, false));

  f.window->makeFirstResponder(nullptr);
  EXPECT_FALSE(s.input.enabled()) << "focus elsewhere withdraws the request";
  EXPECT_EQ(panel->badges.back(), std::make_pair(false, false));

  f.view->passwordInput = false;
  f.window->makeFirstResponder(f.view.get());
  // Leaves the two toggles alone in the list; with passwordInput off, the manual request is the
  // one that counts.
  s.transitions.clear();
  f.view->toggleManualSecureInput();
  f.view->toggleManualSecureInput();
  EXPECT_EQ(s.transitions, (std::vector<bool>{true, false}));
  // Turns the manual request on again, so that shutdown has one to withdraw.
  f.view->toggleManualSecureInput();
  f.view->shutdown();
  EXPECT_FALSE(s.input.enabled()) << "a closed pane asks for nothing";
}

}  // namespace
}  // namespace orvane
