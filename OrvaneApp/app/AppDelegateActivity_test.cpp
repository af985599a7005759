/*
 * Checks what ends up in the activity log after a change, and how often. A test makes its changes
 * through the delegate or its commands and reads the log back through the fixture. Directory and
 * settings changes are written only once the main loop runs, so those tests drain the loop before
 * they look, while focus events are there right after the call. The tests of the thread rule, of
 * field joining and of visibility call the class concerned directly, without a desk.
 */
#include <gtest/gtest.h>

#include <thread>

#include "OrvaneApp/app/AppDelegateDesk_test_util.h"
#include "OrvaneApp/automation/AutomationActivity.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using namespace testing;
using platform::MainLoop;
using Fields = SettingsWindowPresenter::Fields;

// A desk whose event log is running, and the entries of one kind in it.
struct Activity : RealDesk {
  Activity() { recordEvents(); }
  std::vector<EventLog::Entry> logged(OrvaneEvent::Kind kind) const {
    std::vector<EventLog::Entry> out;
    // The result is a snapshot of copies in log order, so a test has to ask again after each turn.
    for (const auto& entry : commands->activity()->log().entries().entries)
      if (entry.event.type == kind) out.push_back(entry);
    return out;
  }
  // The panes of the directory events, in order.
  std::vector<std::string> directoryPanes() const {
    std::vector<std::string> out;
    // An event without a pane gives an empty string instead of being dropped, so it would still
    // upset a comparison.
    for (const auto& entry : logged(OrvaneEvent::Kind::paneDirectory)) out.push_back(entry.event.pane.value_or(""));
    return out;
  }
};

TEST(AppDelegateActivityDeathTest, AnEventRecordedOffTheMainThreadEndsTheProcess) {
  auto settings = std::make_shared<TerminalSettings>("/usr/bin/ssh", "/d", "/k");
  // Both weak pointers are empty, so this event has to be recorded without a window registry or a
  // permissions controller.
  auto activity = std::make_shared<AutomationActivity>(std::weak_ptr<const WindowRegistry>(), settings,
                                                       std::weak_ptr<PermissionsController>());
  const auto changed = [] { return OrvaneEvent(OrvaneEvent::Kind::settingsChanged); };
  // The same call succeeds on the main thread first, which leaves the thread as the only
  // difference in the death check.
  activity->record(changed(), OrvaneEvent::Actor::user());
  EXPECT_EQ(activity->log().count(), 1u);
  // The join belongs to the dying statement: without it the statement could end before the thread
  // has recorded anything.
  EXPECT_DEATH(std::thread([&] { activity->record(changed(), OrvaneEvent::Actor::user()); }).join(),
               "recorded off the main thread");
}

TEST(AppDelegateActivity, DirectoryChangesOfOneTurnGiveOneEventPerLiveTerminal) {
  Activity a;
  auto w = a.window();
  const auto one = w->terminalViews().at(0);
  const auto two = a.append(*w->activeCanvasView());
  const auto closing = std::dynamic_pointer_cast<TerminalView>(a.append(*w->activeCanvasView()));
  const auto id = [](const TerminalView& t) { return TerminalID::string(*Uuid::parse(t.terminalID().text())); };
  a.delegate->directoryChanges().changed(*one);
  a.delegate->directoryChanges().changed(*two);
  // The repeat must neither add an event nor move this terminal behind the second one.
  a.delegate->directoryChanges().changed(*one);
  a.delegate->directoryChanges().changed(*closing);
  // The test's own pointer keeps this terminal alive, so it is the shutdown, not an expired weak
  // reference, that has to keep it out of the batch.
  closing->shutdown();
  MainLoop::runUntilIdle();
  EXPECT_EQ(a.directoryPanes(), (std::vector<std::string>{id(*one), id(*two)}));
  // This works only if the first batch emptied the pending list, since a new block is queued only
  // when the list is empty. Two earlier entries and this one make three.
  a.delegate->directoryChanges().changed(*one);
  MainLoop::runUntilIdle();
  EXPECT_EQ(a.directoryPanes().size(), 3u) << "a later turn is a new batch";
}

TEST(AppDelegateActivity, AFocusIsAnEventEachTimeAnotherPaneTakesIt) {
  Activity a;
  auto w = a.window();
  const auto terminal = w->terminalViews().at(0);
  const auto preview = a.preview(*w->activeCanvasView());
  auto* page = dynamic_cast<PreviewView*>(preview.get());
  ASSERT_NE(page, nullptr);
  a.commands->record(OrvaneEvent::Kind::paneFocused, *page);
  a.commands->record(OrvaneEvent::Kind::paneFocused, *page);
  // Previews and terminals are reported through different calls but must share one memory of the
  // last focused pane. With separate memories the final preview focus would look like a repeat and
  // be lost. Five calls thus give three events.
  a.commands->recordPaneFocus(*terminal);
  a.commands->recordPaneFocus(*terminal);
  a.commands->record(OrvaneEvent::Kind::paneFocused, *page);
  std::vector<std::string> panes;
  for (const auto& entry : a.logged(OrvaneEvent::Kind::paneFocused)) panes.push_back(entry.event.pane.value_or(""));
  const auto id = [](const DelegatePane& pane) { return TerminalID::string(pane.facts()->id); };
  EXPECT_EQ(panes, (std::vector<std::string>{id(*preview), id(*terminal), id(*preview)}));
}

TEST(AppDelegateActivity, SettingsChangesAreComparedOncePerTurnAfterTheySettle) {
  Activity a;
  const auto changes = [&] {
    std::vector<std::vector<std::string>> out;
    for (const auto& entry : a.logged(OrvaneEvent::Kind::settingsChanged))
      out.push_back(entry.event.keys.value_or(std::vector<std::string>{}));
    return out;
  };
  Fields model = {{"font-size", "13"}, {"theme", "dark"}};
  bool modelLives = true;
  // Captures by reference, so each comparison reads the fields as they are at that moment.
  a.delegate->settingsWindow().observe([&]() -> std::optional<Fields> {
    if (!modelLives) return std::nullopt;
    return model;
  });
  // The notice comes before the value changes, so comparing inside the call would still see the
  // old fields. Here 13 becomes 14 and then 13 again before the loop runs, which leaves no
  // difference to log.
  a.delegate->settingsWindow().modelWillChange();
  model["font-size"] = "14";
  a.delegate->settingsWindow().modelWillChange();
  model["font-size"] = "13";  // back to the baseline within the turn
  MainLoop::runUntilIdle();
  EXPECT_TRUE(changes().empty());

  a.delegate->settingsWindow().modelWillChange();
  // A changed value, a removed key and an added key all count, and they share one event. Its keys
  // come out sorted, not in the order of the edits.
  model["theme"] = "light";
  model.erase("font-size");
  model["cursor"] = "bar";
  MainLoop::runUntilIdle();
  EXPECT_EQ(changes(), (std::vector<std::vector<std::string>>{{"cursor", "font-size", "theme"}}));
  EXPECT_EQ(a.logged(OrvaneEvent::Kind::settingsChanged).at(0).event.source, "settings");

  // A model that is gone must not be taken for one whose fields were all removed, so the count
  // stays at one.
  modelLives = false;
  a.delegate->settingsWindow().modelWillChange();
  MainLoop::runUntilIdle();
  EXPECT_EQ(changes().size(), 1u) << "no settings window, no event";
}

TEST(AppDelegateActivity, RepeatedFieldsJoinWithLineFeeds) {
  // The values of a repeated name keep their input order, even with another field between them.
  EXPECT_EQ(SettingsWindowPresenter::fields({{"keybind", "a"}, {"theme", "x"}, {"keybind", "b"}}),
            (Fields{{"keybind", "a\nb"}, {"theme", "x"}}));
}

TEST(AppDelegateActivity, ProgramsSeeOtherPanesOnlyWithAStandingGrantOrOnce) {
  using V = AutomationActivity::EventVisibility;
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
  // The app's own events and callers that are not programs pass outright. A program needs one of
  // the last three flags, and the row that has none of them is the one refused.
  for (const auto& c : cases) EXPECT_EQ(AutomationActivity::visible(c.v), c.visible);
}

}  // namespace
}  // namespace orvane
