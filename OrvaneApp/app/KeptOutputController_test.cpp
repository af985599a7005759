#include "OrvaneApp/app/KeptOutputController.h"

#include <gtest/gtest.h>

#include "OrvaneApp/app/AppDelegateDesk_test_util.h"
#include "OrvaneApp/app/AppDelegateTestFakes.h"
#include "OrvaneApp/session/ScrollbackStore.h"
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
// 1200 and "out", and the real store's files in the desk's home; the
// stand-in window holds the terminal no real window can: one whose history
// cannot be read.
struct Kept {
  TestClock clock;
  RealDesk desk;
  Log log;
  std::shared_ptr<Host> host = std::make_shared<Host>();
  std::shared_ptr<ScrollbackStore> folder = std::make_shared<ScrollbackStore>(desk.home.path / "kept");
  std::shared_ptr<KeptOutputShared> shared = std::make_shared<KeptOutputShared>(
      KeptOutputShared{{}, std::make_shared<ScrollbackKeptOutputStore>(folder)});
  // The store that records the periodic passes' writes in order.
  std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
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
    return FakeStore::Files::key(terminal->terminalIDText());
  }
  // Files in the folder, by terminal.
  void keep(const Files& files) {
    for (const auto& [id, output] : files)
      EXPECT_TRUE(folder->save(output, *SessionUUID::parse(id), ScrollbackStore::Clock::now(), false)) << id;
  }
  // The folder's files, by terminal, each without the bar a read adds to
  // show where the restored output ends.
  Files files() const {
    Files out;
    for (const SessionUUID& id : folder->saved()) {
      const std::string text = folder->history(id).value_or("(unreadable)");
      out[id.lowercase()] = text.substr(0, text.find("\x1B]8;;\x1B\\\x1B[0m\n\xE2\x94\x80"));
    }
    return out;
  }
  std::set<std::string> stored() const {
    std::set<std::string> ids;
    for (const auto& [id, output] : files()) ids.insert(id);
    return ids;
  }
  std::shared_ptr<FakeTerminal> add(std::string id, std::string history = "out") {
    auto t = std::make_shared<FakeTerminal>(log, std::move(id));
    t->history = std::move(history);
    window->terminals.push_back(t);
    return t;
  }
};

// Identifiers in the one text form the stores use.
std::vector<std::string> keys(const std::vector<std::string>& ids) {
  std::vector<std::string> out;
  for (const auto& id : ids) out.push_back(FakeStore::Files::key(id));
  return out;
}

TEST(KeptOutputController, SavingSkipsSurfacelessTerminalsAndRemovesSecureOrUnwritableOnes) {
  Kept k(Mode::ask);
  auto secure = k.real->terminalViews().at(0);
  secure->toggleManualSecureInput();
  const std::string plain = k.another();
  const std::string failing = paneUUID(1);
  k.add(failing)->history = std::nullopt;
  // A terminal whose surface was shut down stays in its window.
  auto unshownTerminal = k.desk.append(*k.real->activeDelegateCanvas());
  dynamic_cast<TerminalView&>(*unshownTerminal).shutdown();
  ASSERT_EQ(unshownTerminal->surface(), nullptr);
  const std::string unshown = FakeStore::Files::key(unshownTerminal->terminalIDText());
  k.keep({{k.live, "old\n"}, {failing, "old\n"}, {unshown, "kept\n"}, {paneUUID(2), "gone\n"}});
  k.controller->saveAll();
  EXPECT_EQ(k.stored(), (std::set<std::string>{plain, unshown}));
  EXPECT_EQ(k.files()[unshown], "kept\n");
  // The setting's count of lines: the last thousand of the 1201 printed.
  const std::string saved = k.files()[plain];
  EXPECT_TRUE(saved.starts_with("202\n")) << saved.substr(0, 20);
  EXPECT_TRUE(saved.ends_with("1200\nout\n")) << saved.substr(saved.size() - 20);
}

TEST(KeptOutputController, PurgesKeepHeldTerminalsAndNothingGoesWhilePreservingAFailedSession) {
  Kept k(Mode::ask);
  const std::string held = paneUUID(3);
  k.host->held = {held};
  k.keep({{k.live, "l\n"}, {held, "h\n"}, {paneUUID(2), "c\n"}});
  k.host->preserving = true;
  k.controller->purgeClosed();
  EXPECT_EQ(k.files().size(), 3u);
  k.host->preserving = false;
  k.controller->purgeClosed();
  EXPECT_EQ(k.files(), (Files{{k.live, "l\n"}, {held, "h\n"}}));
  k.host.reset();
  k.controller->purgeClosed();
  EXPECT_EQ(k.files().size(), 2u) << "no host, no purge";
}

TEST(KeptOutputController, NeverWithPurgingRemovesEveryFile) {
  Kept k(Mode::ask);
  k.keep({{paneUUID(4), "1\n"}});
  k.controller->apply({Mode::never, 1000}, false);
  EXPECT_EQ(k.files().size(), 1u);
  k.controller->apply({Mode::never, 1000}, true);
  EXPECT_TRUE(k.files().empty());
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
    const std::string held = paneUUID(3);
    k.host->held = {held};
    k.keep({{k.live, "old\n"}, {held, "h\n"}});
    k.controller->saveAtQuit();
    const std::string what = std::to_string(static_cast<int>(c.mode)) + " " + std::to_string(c.restores);
    Files files = k.files();
    EXPECT_EQ(files.contains(held), c.keepsHeld) << what;
    ASSERT_EQ(files.contains(k.live), c.live.has_value()) << what;
    if (c.live == "old") {
      EXPECT_EQ(files[k.live], "old\n") << what;
    } else if (c.live) {
      EXPECT_TRUE(files[k.live].ends_with("1200\nout\n")) << what;
    }
    EXPECT_EQ(k.host->forgets, 1);
  }
}

TEST(KeptOutputController, AlwaysSavesEveryIntervalOneTerminalPerTurnWithoutRewritingUnchangedOutput) {
  Kept k(Mode::always);
  k.shared->scrollback = k.store;
  EXPECT_TRUE(k.controller->savesPeriodically());
  const std::string last = k.another();
  k.store->files = {{"closed", "c"}};
  k.clock.advance(KeptOutputController::kSaveInterval - std::chrono::seconds(1));
  MainLoop::runUntilIdle();
  EXPECT_EQ(k.store->writes, 0);
  k.clock.advance(std::chrono::seconds(1));
  MainLoop::runUntilIdle();
  std::set<std::string> written;
  for (const auto& [id, output] : k.store->files.byID) written.insert(id);
  EXPECT_EQ(written, (std::set<std::string>{k.live, last}));
  EXPECT_EQ(keys(k.store->order), (std::vector<std::string>{last, k.live})) << "from the last";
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
  EXPECT_EQ(keys(store->order), std::vector<std::string>{last});
  EXPECT_FALSE(k.controller->savesPeriodically());
  k.clock.advance(KeptOutputController::kSaveInterval * 2);
  MainLoop::runUntilIdle();
  EXPECT_EQ(store->writes, 1) << "no timer any more";

  Kept t(Mode::always);
  t.shared->scrollback = t.store;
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
