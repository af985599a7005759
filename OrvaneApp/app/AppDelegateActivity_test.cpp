#include <gtest/gtest.h>

#include "OrvaneApp/app/AppDelegateTestFakes.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using namespace testing;
using platform::MainLoop;
using Fields = AppDelegate::SettingsFields;

class ActivityCommands : public PlainCommands {
 public:
  explicit ActivityCommands(Log& log) : log_(log) {}
  void recordTerminalEvent(std::string_view type, DelegateTerminal& t) override {
    log_.add(std::string(type) + " " + t.terminalIDText());
  }
  void recordSettingsChanged(const std::vector<std::string>& keys) override {
    std::string line = "settings.changed";
    for (const std::string& key : keys) line += " " + key;
    log_.add(line);
  }

 private:
  Log& log_;
};

struct Activity {
  Log log;
  std::shared_ptr<AppDelegate> delegate = AppDelegate::make(
      {AppEnvironment::make({}, nullptr, nullptr), nullptr, std::make_shared<ActivityCommands>(log), nullptr});
};

TEST(AppDelegateActivity, DirectoryChangesOfOneTurnGiveOneEventPerLiveTerminal) {
  Activity a;
  auto one = std::make_shared<FakeTerminal>(a.log, "one");
  auto two = std::make_shared<FakeTerminal>(a.log, "two");
  auto closing = std::make_shared<FakeTerminal>(a.log, "closing");
  a.delegate->recordDirectoryChange(*one);
  a.delegate->recordDirectoryChange(*two);
  a.delegate->recordDirectoryChange(*one);
  a.delegate->recordDirectoryChange(*closing);
  closing->surfaceHandle = nullptr;
  MainLoop::runUntilIdle();
  EXPECT_EQ(a.log.calls, (std::vector<std::string>{"pane.directory one", "pane.directory two"}));
  a.delegate->recordDirectoryChange(*one);
  MainLoop::runUntilIdle();
  EXPECT_EQ(a.log.count("pane.directory one"), 2) << "a later turn is a new batch";
}

TEST(AppDelegateActivity, SettingsChangesAreComparedOncePerTurnAfterTheySettle) {
  Activity a;
  Fields model = {{"font-size", "13"}, {"theme", "dark"}};
  bool modelLives = true;
  a.delegate->observeSettings([&]() -> std::optional<Fields> {
    if (!modelLives) return std::nullopt;
    return model;
  });
  a.delegate->settingsWillChange();
  model["font-size"] = "14";
  a.delegate->settingsWillChange();
  model["font-size"] = "13";  // back to the baseline within the turn
  MainLoop::runUntilIdle();
  EXPECT_TRUE(a.log.calls.empty());

  a.delegate->settingsWillChange();
  model["theme"] = "light";
  model.erase("font-size");
  model["cursor"] = "bar";
  MainLoop::runUntilIdle();
  EXPECT_EQ(a.log.calls, std::vector<std::string>{"settings.changed cursor font-size theme"});

  modelLives = false;
  a.delegate->settingsWillChange();
  MainLoop::runUntilIdle();
  EXPECT_EQ(a.log.calls.size(), 1u) << "no settings window, no event";
}

TEST(AppDelegateActivity, RepeatedFieldsJoinWithLineFeeds) {
  EXPECT_EQ(AppDelegate::settingsFields({{"keybind", "a"}, {"theme", "x"}, {"keybind", "b"}}),
            (Fields{{"keybind", "a\nb"}, {"theme", "x"}}));
}

TEST(AppDelegateActivity, ProgramsSeeOtherPanesOnlyWithAStandingGrantOrOnce) {
  using V = AppDelegate::EventVisibility;
  struct {
    V v;
    bool visible;
  } cases[] = {
      {{.subjectIsApp = true, .callerIsProgram = true}, true},
      {{.callerIsProgram = false}, true},
      {{.callerIsProgram = true}, false},
      {{.callerIsProgram = true, .once = true}, true},
      {{.callerIsProgram = true, .ownPane = true}, true},
      {{.callerIsProgram = true, .readPanesAllowed = true}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(AppDelegate::maySee(c.v), c.visible);
}

}  // namespace
}  // namespace orvane
