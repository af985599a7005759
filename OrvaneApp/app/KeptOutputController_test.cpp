#include "OrvaneApp/app/KeptOutputController.h"

#include <gtest/gtest.h>

#include "OrvaneApp/app/AppDelegateDesk_test_util.h"
#include "OrvaneApp/app/AppDelegateTestFakes.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using namespace testing;
using Mode = KeptOutputSetting::Mode;
using Files = std::map<std::string, std::string>;
using platform::MainLoop;
using platform::TestClock;

class Host : public KeptOutputHost {
 public:
  std::vector<std::shared_ptr<DelegateWindow>> windows;
  std::set<std::string> held;
  bool preserving = false;
  bool ending = false;
  int forgets = 0;
  std::vector<std::shared_ptr<DelegateWindow>> keptOutputWindows() const override { return windows; }
  std::set<std::string> heldTerminals() const override { return held; }
  bool preservingFailedSession() const override { return preserving; }
  bool terminating() const override { return ending; }
  void forgetClosedItems() override {
    held.clear();
    ++forgets;
  }
};

// The controller over a real window whose terminals print the lines 1 to
// 1200 and "out"; the stand-in window holds the terminal no real window
// can: one whose history cannot be read.
struct Kept {
  TestClock clock;
  RealDesk desk;
  Log log;
  std::shared_ptr<Host> host = std::make_shared<Host>();
  std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
  std::shared_ptr<KeptOutputShared> shared = std::make_shared<KeptOutputShared>(KeptOutputShared{{}, store});
  std::shared_ptr<DelegateWindow> real;
  // The identifier of the real window's first terminal.
  std::string live;
  std::shared_ptr<FakeWindow> window = std::make_shared<FakeWindow>(log);
  std::shared_ptr<KeptOutputController> controller;

  explicit Kept(Mode mode, bool restoresAtQuit = true) {
    desk.runScript("seq 1 1200\nprintf out\nexec sleep 600\n");
    real = desk.window();
    live = printed(real->terminalViews().at(0));
    host->windows = {real, window};
    controller = KeptOutputController::make(shared, restoresAtQuit, host);
    controller->apply({mode, 1000}, false);
  }
  // A real terminal beside the others; its identifier.
  std::string another() { return printed(desk.append(*real->activeDelegateCanvas())); }
  // The identifier of `terminal`, once it printed all its lines.
  std::string printed(const std::shared_ptr<DelegateTerminal>& terminal) {
    EXPECT_TRUE(waitFor([&] { return terminal->outputHistory(0).value_or("").ends_with("out"); }));
    return terminal->terminalIDText();
  }
  // The stored terminals, without their output.
  std::set<std::string> stored() const {
    std::set<std::string> ids;
    for (const auto& [id, output] : store->files.byID) ids.insert(id);
    return ids;
  }
  std::shared_ptr<FakeTerminal> add(std::string id, std::string history = "out") {
    auto t = std::make_shared<FakeTerminal>(log, std::move(id));
    t->history = std::move(history);
    window->terminals.push_back(t);
    return t;
  }
};

TEST(KeptOutputController, SavingSkipsSurfacelessTerminalsAndRemovesSecureOrUnwritableOnes) {
  Kept k(Mode::ask);
  auto secure = k.real->terminalViews().at(0);
  secure->toggleManualSecureInput();
  const std::string plain = k.another();
  auto failing = k.add("failing");
  failing->history = std::nullopt;
  // A terminal whose surface was shut down stays in its window.
  auto unshownTerminal = k.desk.append(*k.real->activeDelegateCanvas());
  dynamic_cast<TerminalView&>(*unshownTerminal).shutdown();
  ASSERT_EQ(unshownTerminal->surface(), nullptr);
  const std::string unshown = FakeStore::Files::key(unshownTerminal->terminalIDText());
  k.store->files = {{k.live, "old"}, {"failing", "old"}, {unshown, "kept"}, {"closed", "gone"}};
  k.controller->saveAll();
  EXPECT_EQ(k.stored(), (std::set<std::string>{FakeStore::Files::key(plain), unshown}));
  EXPECT_EQ(k.store->files[unshown], "kept");
  // The setting's count of lines: the last thousand of the 1201 printed.
  const std::string& saved = k.store->files[plain];
  EXPECT_TRUE(saved.starts_with("202\r\n")) << saved.substr(0, 20);
  EXPECT_TRUE(saved.ends_with("1200\r\nout")) << saved.substr(saved.size() - 20);
}

TEST(KeptOutputController, PurgesKeepHeldTerminalsAndNothingGoesWhilePreservingAFailedSession) {
  Kept k(Mode::ask);
  k.host->held = {"held"};
  k.store->files = {{k.live, "l"}, {"held", "h"}, {"closed", "c"}};
  k.host->preserving = true;
  k.controller->purgeClosed();
  EXPECT_EQ(k.store->files.size(), 3u);
  k.host->preserving = false;
  k.controller->purgeClosed();
  EXPECT_EQ(k.store->files, (Files{{k.live, "l"}, {"held", "h"}}));
  k.host.reset();
  k.controller->purgeClosed();
  EXPECT_EQ(k.store->files.size(), 2u) << "no host, no purge";
}

TEST(KeptOutputController, NeverWithPurgingRemovesEveryFile) {
  Kept k(Mode::ask);
  k.store->files = {{"a", "1"}};
  k.controller->apply({Mode::never, 1000}, false);
  EXPECT_EQ(k.store->files.size(), 1u);
  k.controller->apply({Mode::never, 1000}, true);
  EXPECT_TRUE(k.store->files.empty());
  EXPECT_EQ(k.shared->outputRestoration.mode, Mode::never);
}

TEST(KeptOutputController, AtQuitTheModeAndTheCheckboxDecide) {
  struct Case {
    Mode mode;
    bool restores;
    std::optional<std::string> live;  // what the live terminal's file holds after; none: no file
    bool keepsHeld;
  } cases[] = {
      {Mode::never, true, "old", true},
      {Mode::untilQuit, true, std::nullopt, false},
      {Mode::ask, false, std::nullopt, false},
      {Mode::ask, true, "its output", false},
      {Mode::always, false, "its output", false},
  };
  for (const Case& c : cases) {
    Kept k(c.mode, c.restores);
    k.host->held = {"held"};
    k.store->files = {{k.live, "old"}, {"held", "h"}};
    k.controller->saveAtQuit();
    const std::string what = std::to_string(static_cast<int>(c.mode)) + " " + std::to_string(c.restores);
    EXPECT_EQ(k.store->files.contains("held"), c.keepsHeld) << what;
    ASSERT_EQ(k.store->files.contains(k.live), c.live.has_value()) << what;
    if (c.live == "old") {
      EXPECT_EQ(k.store->files[k.live], "old") << what;
    } else if (c.live) {
      EXPECT_TRUE(k.store->files[k.live].ends_with("1200\r\nout")) << what;
    }
    EXPECT_EQ(k.host->forgets, 1);
  }
}

TEST(KeptOutputController, AlwaysSavesEveryIntervalOneTerminalPerTurnWithoutRewritingUnchangedOutput) {
  Kept k(Mode::always);
  EXPECT_TRUE(k.controller->savesPeriodically());
  const std::string last = k.another();
  k.store->files = {{"closed", "c"}};
  k.clock.advance(KeptOutputController::kSaveInterval - std::chrono::seconds(1));
  MainLoop::runUntilIdle();
  EXPECT_EQ(k.store->writes, 0);
  k.clock.advance(std::chrono::seconds(1));
  MainLoop::runUntilIdle();
  EXPECT_EQ(k.stored(), (std::set<std::string>{FakeStore::Files::key(k.live), FakeStore::Files::key(last)}));
  EXPECT_EQ(k.store->order, (std::vector<std::string>{last, k.live})) << "from the last";
  k.clock.advance(KeptOutputController::kSaveInterval);
  MainLoop::runUntilIdle();
  EXPECT_EQ(k.store->writes, 2) << "unchanged output is not written again";
}

TEST(KeptOutputController, LeavingAlwaysOrTerminatingStopsAPassAtItsNextStep) {
  // The mode changes while the pass writes its first terminal.
  struct SwitchingStore : FakeStore {
    std::function<void()> onSave;
    void save(const std::string& h, const std::string& id, std::chrono::system_clock::time_point at,
              bool unchanged) override {
      FakeStore::save(h, id, at, unchanged);
      if (onSave) std::exchange(onSave, nullptr)();
    }
  };
  auto store = std::make_shared<SwitchingStore>();
  Kept k(Mode::always);
  k.shared->scrollback = store;
  k.another();
  const std::string last = k.another();
  store->onSave = [&] { k.controller->apply({Mode::ask, 1000}, false); };
  k.clock.advance(KeptOutputController::kSaveInterval);
  MainLoop::runUntilIdle();
  EXPECT_EQ(store->order, std::vector<std::string>{last});
  EXPECT_FALSE(k.controller->savesPeriodically());
  k.clock.advance(KeptOutputController::kSaveInterval * 2);
  MainLoop::runUntilIdle();
  EXPECT_EQ(store->writes, 1) << "no timer any more";

  Kept t(Mode::always);
  t.host->ending = true;
  t.clock.advance(KeptOutputController::kSaveInterval);
  MainLoop::runUntilIdle();
  EXPECT_EQ(t.store->writes, 0);
}

TEST(KeptOutputController, TheStoredSettingAndQuitChoiceHaveDefaults) {
  EXPECT_EQ(KeptOutputController::load(nullptr), (KeptOutputSetting{Mode::ask, 5000}));
  EXPECT_TRUE(KeptOutputController::quitChoice(nullptr));
}

}  // namespace
}  // namespace orvane
