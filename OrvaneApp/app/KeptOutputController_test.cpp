#include "OrvaneApp/app/KeptOutputController.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "OrvaneApp/app/AppDelegateDesk_test_util.h"
#include "OrvaneApp/session/ScrollbackStore.h"
#include "OrvaneApp/terminal/TerminalSurfaceReads.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using namespace testing;
using Mode = KeptOutputSetting::Mode;
using Files = std::map<std::string, std::string>;
using platform::MainLoop;
using platform::TestClock;
namespace fs = std::filesystem;

// An identifier in the one text form the store's files are named by.
std::string key(const std::string& id) { return SessionUUID::parse(id)->lowercase(); }

class Host : public KeptOutputHost {
 public:
  std::vector<std::shared_ptr<TerminalWindow>> windows;
  std::set<std::string> held;
  bool preserving = false;
  bool ending = false;
  int forgets = 0;
  // Run on the main queue once a periodic pass has begun, so that it runs
  // after the pass's first step and before its second.
  std::function<void()> afterFirstStep;
  std::vector<std::shared_ptr<TerminalWindow>> keptOutputWindows() const override { return windows; }
  std::set<std::string> heldTerminals() const override {
    if (afterFirstStep) platform::DispatchQueue::main().async(afterFirstStep);
    return held;
  }
  bool preservingFailedSession() const override { return preserving; }
  bool terminating() const override { return ending; }
  void forgetClosedItems() override {
    held.clear();
    ++forgets;
  }
};

// The controller over a real window whose terminals print the lines 1 to
// 1200 and "out", and the real store's files in the desk's home.
struct Kept {
  TestClock clock;
  RealDesk desk;
  std::shared_ptr<Host> host = std::make_shared<Host>();
  std::shared_ptr<ScrollbackStore> folder = std::make_shared<ScrollbackStore>(desk.home.path / "kept");
  std::shared_ptr<KeptOutputShared> shared = std::make_shared<KeptOutputShared>(
      KeptOutputShared{{}, std::make_shared<ScrollbackKeptOutputStore>(folder)});
  std::shared_ptr<TerminalWindow> real;
  // The identifier of the real window's first terminal.
  std::string live;
  std::shared_ptr<KeptOutputController> controller;

  explicit Kept(Mode mode, bool restoresAtQuit = true) {
    desk.runScript("seq 1 1200\nprintf out\nexec sleep 600\n");
    real = desk.window();
    live = printed(real->terminalViews().at(0));
    host->windows = {real};
    controller = KeptOutputController::make(shared, restoresAtQuit, host);
    controller->apply({mode, 1000}, false);
  }
  // A real terminal beside the others; its identifier.
  std::string another() { return printed(desk.append(*real->activeCanvasView())); }
  // The identifier of `terminal`, once it printed all its lines.
  std::string printed(const std::shared_ptr<TerminalView>& terminal) {
    EXPECT_TRUE(waitFor([&] { return terminal->outputHistory(0).value_or("").ends_with("out"); }));
    return key(terminal->terminalID().text());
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
  // Sets the time of each file of `ids` back by a day, so that a file
  // written again shows as newer.
  void age(const std::set<std::string>& ids) {
    for (const auto& id : ids) {
      const fs::path path = folder->file(*SessionUUID::parse(id));
      fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(24));
    }
  }
  // The ids of `ids` whose files were written since they were aged.
  std::set<std::string> rewritten(const std::set<std::string>& ids) const {
    std::set<std::string> out;
    const auto dayAgo = fs::file_time_type::clock::now() - std::chrono::hours(12);
    for (const auto& id : ids) {
      std::error_code error;
      const auto time = fs::last_write_time(folder->file(*SessionUUID::parse(id)), error);
      if (!error && time > dayAgo) out.insert(id);
    }
    return out;
  }
};

TEST(KeptOutputController, SavingSkipsSurfacelessTerminalsAndRemovesSecureOrUnwritableOnes) {
  Kept k(Mode::ask);
  auto secure = k.real->terminalViews().at(0);
  secure->toggleManualSecureInput();
  const std::string plain = k.another();
  // A terminal that shows nothing leaves nothing to keep.
  k.desk.delegate->sharedTerminalSettings()->fallbackShell = "sleep 600";
  const std::string blank = key(k.desk.append(*k.real->activeCanvasView())->terminalID().text());
  // A terminal whose surface was shut down stays in its window.
  auto unshownTerminal = k.desk.append(*k.real->activeCanvasView());
  dynamic_cast<TerminalView&>(*unshownTerminal).shutdown();
  ASSERT_EQ(unshownTerminal->surface(), nullptr);
  const std::string unshown = key(unshownTerminal->terminalID().text());
  k.keep({{k.live, "old\n"}, {blank, "old\n"}, {unshown, "kept\n"}, {paneUUID(2), "gone\n"}});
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
  EXPECT_TRUE(k.controller->savesPeriodically());
  const std::string last = k.another();
  const std::string closed = paneUUID(9);
  k.keep({{closed, "c\n"}});
  std::set<std::string> afterFirst;
  k.host->afterFirstStep = [&] { afterFirst = k.stored(); };
  k.clock.advance(KeptOutputController::kSaveInterval - std::chrono::seconds(1));
  MainLoop::runUntilIdle();
  EXPECT_EQ(k.stored(), std::set<std::string>{closed});
  k.clock.advance(std::chrono::seconds(1));
  MainLoop::runUntilIdle();
  EXPECT_EQ(afterFirst, std::set<std::string>{last}) << "one terminal in the first turn, from the last";
  EXPECT_EQ(k.stored(), (std::set<std::string>{k.live, last}));
  EXPECT_TRUE(k.files()[k.live].ends_with("1200\nout\n"));
  k.host->afterFirstStep = nullptr;
  k.age({k.live, last});
  k.clock.advance(KeptOutputController::kSaveInterval);
  MainLoop::runUntilIdle();
  EXPECT_EQ(k.rewritten({k.live, last}), std::set<std::string>{}) << "unchanged output is not written again";
}

TEST(KeptOutputController, LeavingAlwaysOrTerminatingStopsAPassAtItsNextStep) {
  Kept k(Mode::always);
  k.another();
  const std::string last = k.another();
  // The mode changes once the pass wrote its first terminal.
  k.host->afterFirstStep = [&] { k.controller->apply({Mode::ask, 1000}, false); };
  k.clock.advance(KeptOutputController::kSaveInterval);
  MainLoop::runUntilIdle();
  EXPECT_EQ(k.stored(), std::set<std::string>{last});
  EXPECT_FALSE(k.controller->savesPeriodically());
  k.host->afterFirstStep = nullptr;
  k.clock.advance(KeptOutputController::kSaveInterval * 2);
  MainLoop::runUntilIdle();
  EXPECT_EQ(k.stored(), std::set<std::string>{last}) << "no timer any more";

  Kept t(Mode::always);
  t.host->ending = true;
  t.clock.advance(KeptOutputController::kSaveInterval);
  MainLoop::runUntilIdle();
  EXPECT_TRUE(t.stored().empty());
}

TEST(KeptOutputController, TheStoredSettingAndQuitChoiceHaveDefaults) {
  EXPECT_EQ(KeptOutputController::load(nullptr), (KeptOutputSetting{Mode::ask, 5000}));
  EXPECT_TRUE(KeptOutputController::quitChoice(nullptr));
}

bool contains(const std::optional<std::string>& text, std::string_view part) {
  return text && text->find(part) != std::string::npos;
}

std::optional<std::string> styledScreen(const ViewFixture& f) {
  return terminalReadScreen(f.view->surface(), false, true, 0);
}

TEST(KeptOutputController, KeptOutputIsSavedAndShownAgainInANewTerminal) {
  ViewFixture first(
      "sh -c 'printf \"\\033[1;38;2;200;10;10mbold red\\033[0m "
      "plain\\n\\033]8;;https://example.test/\\033\\\\"
      "link\\033]8;;\\033\\\\\\n\"; exec sleep 600'");
  first.enter();
  ASSERT_TRUE(tickUntil([&] { return contains(styledScreen(first), "link"); }));
  const std::string shown = *styledScreen(first);
  EXPECT_TRUE(contains(shown, "\x1b[1m")) << shown;
  EXPECT_TRUE(contains(shown, "38;2;200;10;10")) << shown;
  EXPECT_TRUE(contains(shown, "https://example.test/")) << shown;

  // A negative line count is all of it, as 0 is.
  EXPECT_EQ(terminalOutputHistory(first.view->surface(), -5),
            terminalOutputHistory(first.view->surface(), 0));

  TempDir folder;
  auto files = std::make_shared<ScrollbackStore>(folder.path);
  auto shared = std::make_shared<KeptOutputShared>();
  shared->scrollback = std::make_shared<ScrollbackKeptOutputStore>(files);
  auto controller = KeptOutputController::make(shared, true, {});
  controller->save(*first.view);
  const SessionUUID id = *SessionUUID::parse(first.view->terminalID().text());
  ASSERT_EQ(files->saved(), std::set<SessionUUID>{id});

  auto prepared = terminalPreparedOutputHistory(*files, id);
  ASSERT_TRUE(prepared);
  ViewFixture second;
  second.enter();
  ASSERT_TRUE(zindle_surface_feed_history(second.view->surface(), prepared->data(), prepared->size()));
  const auto restored = styledScreen(second);
  EXPECT_TRUE(contains(restored, shown)) << *restored;
  // Only a terminal nothing has written to takes kept output.
  EXPECT_FALSE(zindle_surface_feed_history(second.view->surface(), prepared->data(), prepared->size()));

  // The store's ids are the terminals' in either text form.
  shared->scrollback->purge(
      std::set<std::string>{TerminalID::string(*Uuid::parse(first.view->terminalID().text()))});
  EXPECT_EQ(files->saved().size(), 1u);
  shared->scrollback->purge(std::set<std::string>{"not an id"});
  EXPECT_TRUE(files->saved().empty());
  EXPECT_EQ(terminalPreparedOutputHistory(*files, id), std::nullopt);
}

}  // namespace
}  // namespace orvane
