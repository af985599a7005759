#include "OrvaneApp/app/KeptOutputController.h"

#include <gtest/gtest.h>

#include "OrvaneApp/app/AppDelegateTestFakes.h"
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

struct Kept {
  TestClock clock;
  Log log;
  std::shared_ptr<Host> host = std::make_shared<Host>();
  std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
  std::shared_ptr<KeptOutputShared> shared = std::make_shared<KeptOutputShared>(KeptOutputShared{{}, store});
  std::shared_ptr<FakeWindow> window = std::make_shared<FakeWindow>(log);
  std::shared_ptr<KeptOutputController> controller;

  explicit Kept(Mode mode, bool restoresAtQuit = true) {
    host->windows = {window};
    controller = KeptOutputController::make(shared, restoresAtQuit, host);
    controller->apply({mode, 1000}, false);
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
  auto plain = k.add("plain", "a");
  auto secure = k.add("secure");
  auto failing = k.add("failing");
  auto unshown = k.add("unshown");
  secure->secure = true;
  failing->history = std::nullopt;
  unshown->surfaceHandle = nullptr;
  k.store->files = {{"secure", "old"}, {"failing", "old"}, {"unshown", "kept"}, {"closed", "gone"}};
  k.controller->saveAll();
  EXPECT_EQ(k.store->files, (Files{{"plain", "a"}, {"unshown", "kept"}}));
  EXPECT_TRUE(k.log.has("plain history 1000")) << "the setting's line count";
}

TEST(KeptOutputController, PurgesKeepHeldTerminalsAndNothingGoesWhilePreservingAFailedSession) {
  Kept k(Mode::ask);
  k.add("live");
  k.host->held = {"held"};
  k.store->files = {{"live", "l"}, {"held", "h"}, {"closed", "c"}};
  k.host->preserving = true;
  k.controller->purgeClosed();
  EXPECT_EQ(k.store->files.size(), 3u);
  k.host->preserving = false;
  k.controller->purgeClosed();
  EXPECT_EQ(k.store->files, (Files{{"live", "l"}, {"held", "h"}}));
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
    Files left;
  } cases[] = {
      {Mode::never, true, {{"live", "old"}, {"held", "h"}}},
      {Mode::untilQuit, true, {}},
      {Mode::ask, false, {}},
      {Mode::ask, true, {{"live", "out"}}},
      {Mode::always, false, {{"live", "out"}}},
  };
  for (const Case& c : cases) {
    Kept k(c.mode, c.restores);
    k.add("live");
    k.host->held = {"held"};
    k.store->files = {{"live", "old"}, {"held", "h"}};
    k.controller->saveAtQuit();
    EXPECT_EQ(k.store->files, c.left) << static_cast<int>(c.mode) << " " << c.restores;
    EXPECT_EQ(k.host->forgets, 1);
  }
}

TEST(KeptOutputController, AlwaysSavesEveryIntervalOneTerminalPerTurnWithoutRewritingUnchangedOutput) {
  Kept k(Mode::always);
  EXPECT_TRUE(k.controller->savesPeriodically());
  k.add("a");
  k.add("b");
  k.store->files = {{"closed", "c"}};
  k.clock.advance(KeptOutputController::kSaveInterval - std::chrono::seconds(1));
  MainLoop::runUntilIdle();
  EXPECT_EQ(k.store->writes, 0);
  k.clock.advance(std::chrono::seconds(1));
  MainLoop::runUntilIdle();
  EXPECT_EQ(k.store->files, (Files{{"a", "out"}, {"b", "out"}}));
  EXPECT_EQ(k.log.calls, (std::vector<std::string>{"b history 1000", "a history 1000"})) << "from the last";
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
  k.add("a");
  k.add("b");
  k.add("c");
  store->onSave = [&] { k.controller->apply({Mode::ask, 1000}, false); };
  k.clock.advance(KeptOutputController::kSaveInterval);
  MainLoop::runUntilIdle();
  EXPECT_EQ(store->files, (Files{{"c", "out"}}));
  EXPECT_FALSE(k.controller->savesPeriodically());
  k.clock.advance(KeptOutputController::kSaveInterval * 2);
  MainLoop::runUntilIdle();
  EXPECT_EQ(store->writes, 1) << "no timer any more";

  Kept t(Mode::always);
  t.add("a");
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
