/*
 * Checks the mapping from event to kind, the order of the policy's checks, and the three rate
 * limits. The fixture gives each test a fresh policy and a context in which everything is allowed,
 * and its decide() helper sets the clock by hand so that window edges can be hit exactly. Within
 * one test the calls build on each other, because each delivery stays in the policy's history.
 */
#include "OrvaneApp/jobs/TerminalNotificationPolicy.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Event = TerminalNotificationEvent;
using Reason = TerminalNotificationPolicy::Reason;
using Delivery = NotificationPreferences::Delivery;
using State = ProgramStatus::State;

// Written in lower case so that the recorded key can show the change to upper case.
const std::string kTerminalA = "0e7c1a2b-0000-4000-8000-00000000000a";

NotificationPreferences allOn() {
  NotificationPreferences p;
  // Walks the enumerators by number and relies on bell being the last one; a kind added after it
  // would be left out.
  for (int k = 0; k <= static_cast<int>(NotificationKind::bell); ++k) p.events.insert(static_cast<NotificationKind>(k));
  p.minimumCommandSeconds = 10;
  p.delivery = Delivery::always;
  return p;
}

struct PolicyTest : ::testing::Test {
  TerminalNotificationPolicy policy;
  TerminalNotificationContext context{allOn(), NotificationPermission::authorized, false, false, 1000};

  // An empty result means the event was delivered; otherwise it holds the reason for holding it
  // back.
  std::optional<Reason> decide(Event::Source source, double at = 1000, const std::string& terminal = kTerminalA) {
    context.now = at;
    auto decision = policy.decide(Event{terminal, std::move(source), {}}, context);
    if (auto* reason = std::get_if<Reason>(&decision)) return *reason;
    return std::nullopt;
  }
};

TEST_F(PolicyTest, KindsFollowTheSourceAndCommandThresholds) {
  struct Case {
    Event::Source source;
    std::optional<NotificationKind> kind;
  };
  const uint64_t s = 1'000'000'000;
  // The command rows probe the 10 second minimum from both sides: one millisecond less gives no
  // kind, exactly 10 seconds does. The first two run 100 seconds, so their missing kind comes from
  // the absent exit code and from the task reports.
  for (const auto& c : std::vector<Case>{
           {Event::Program{"t", "b"}, NotificationKind::programRequest},
           {Event::CommandFinished{std::nullopt, 100 * s, false}, std::nullopt},
           {Event::CommandFinished{0, 100 * s, true}, std::nullopt},
           {Event::CommandFinished{0, 10 * s - 1'000'000, false}, std::nullopt},
           {Event::CommandFinished{0, 10 * s, false}, NotificationKind::commandSucceeded},
           {Event::CommandFinished{3, 10 * s, false}, NotificationKind::commandFailed},
           {Event::Task{"t", State::blocked}, NotificationKind::taskBlocked},
           {Event::Task{"t", State::done}, NotificationKind::taskDone},
           {Event::Task{"t", State::error}, NotificationKind::taskError},
           {Event::Task{"t", State::working}, std::nullopt},
           {Event::Task{"t", State::idle}, std::nullopt},
           {Event::Task{"t", State::clear}, std::nullopt},
           {Event::Bell{}, NotificationKind::bell},
       }) {
    Event event{kTerminalA, c.source, {}};
    EXPECT_EQ(event.kind(10), c.kind) << c.source.index();
  }
}

TEST_F(PolicyTest, SettingsPermissionAndFocusAreCheckedInOrder) {
  context.settings.enabled = false;
  // A working task has no kind either, so this result shows that the main switch is looked at
  // first.
  EXPECT_EQ(decide(Event::Task{"t", State::working}), Reason::disabled);
  context.settings.enabled = true;
  EXPECT_EQ(decide(Event::Task{"t", State::working}), Reason::notApplicable);
  context.settings.events.erase(NotificationKind::bell);
  context.authorization = NotificationPermission::denied;
  // The bell is switched off and permission is denied at once; the answer shows that the event
  // setting wins.
  EXPECT_EQ(decide(Event::Bell{}), Reason::eventOff);
  for (auto permission : {NotificationPermission::denied, NotificationPermission::notDetermined, NotificationPermission::unknown}) {
    context.authorization = permission;
    EXPECT_EQ(decide(Event::Program{"a", "b"}), Reason::notAuthorized);
  }
  context.authorization = NotificationPermission::authorized;
  context.appActive = true;
  context.settings.delivery = Delivery::appInactive;
  EXPECT_EQ(decide(Event::Program{"a", "b"}), Reason::focused);
  context.settings.delivery = Delivery::terminalUnfocused;
  context.terminalFocused = true;
  EXPECT_EQ(decide(Event::Program{"a", "b"}), Reason::focused);
  context.terminalFocused = false;
  EXPECT_EQ(decide(Event::Program{"a", "b"}), std::nullopt);
  // Of all the calls above only the last was delivered, so the refused ones left no entry.
  EXPECT_EQ(policy.recent().size(), 1u);
}

TEST_F(PolicyTest, DeliveriesCarryKindAndContentAndAreRecorded) {
  context.now = 1000;
  auto decision = policy.decide(Event{kTerminalA, Event::Program{"Build", "done"}, {}}, context);
  auto* deliver = std::get_if<TerminalNotificationPolicy::Deliver>(&decision);
  ASSERT_TRUE(deliver);
  EXPECT_EQ(deliver->kind, NotificationKind::programRequest);
  EXPECT_EQ(deliver->content.title, "Build");
  ASSERT_EQ(policy.recent().size(), 1u);
  // Title and body appear twice: once from the program source and once from the content built for
  // display.
  EXPECT_EQ(policy.recent()[0].key, "0E7C1A2B-0000-4000-8000-00000000000A|program-request|program|Build|done|Build|done");
}

TEST_F(PolicyTest, RepeatsAndBurstsFromOneTerminalAreHeldBack) {
  EXPECT_EQ(decide(Event::Program{"a", "b"}, 1000), std::nullopt);
  // The terminal limit would apply here as well, two seconds after the first delivery, but the
  // repeat is reported first.
  EXPECT_EQ(decide(Event::Program{"a", "b"}, 1002), Reason::duplicate);
  EXPECT_EQ(decide(Event::Program{"c", "d"}, 1003), Reason::terminalLimit);
  EXPECT_EQ(decide(Event::Program{"a", "b"}, 1005), std::nullopt);  // windows are strict
  // The entry from 1000 is still there at 1005, since pruning waits for the 60 second window.
  EXPECT_EQ(policy.recent().size(), 2u);
}

TEST_F(PolicyTest, TheApplicationAllowsSixPerMinute) {
  for (int i = 0; i < 6; ++i) {
    // Each bell has its own terminal name, which keeps the duplicate and terminal limits out of
    // play.
    ASSERT_EQ(decide(Event::Bell{}, 1000 + i, "terminal-" + std::to_string(i)), std::nullopt);
  }
  EXPECT_EQ(decide(Event::Bell{}, 1030, "terminal-x"), Reason::appLimit);
  EXPECT_EQ(decide(Event::Bell{}, 1059.9, "terminal-x"), Reason::appLimit);
  // The delivery from 1000 is now exactly 60 seconds old and is pruned, which leaves five and
  // makes room for one more.
  EXPECT_EQ(decide(Event::Bell{}, 1060, "terminal-x"), std::nullopt);
}

TEST_F(PolicyTest, EntriesFromTheFutureArePrunedAndEarlySuppressionsLeaveRecentAlone) {
  decide(Event::Bell{}, 2000);
  // Without pruning, the entry at 2000 would have an age of -1000 seconds and make this bell a
  // duplicate.
  EXPECT_EQ(decide(Event::Bell{}, 1000), std::nullopt);  // the clock went back
  ASSERT_EQ(policy.recent().size(), 1u);
  EXPECT_EQ(policy.recent()[0].at, 1000);
  context.settings.enabled = false;
  // At 5000 the old entry is long expired, yet it stays, because a disabled policy returns before
  // it prunes.
  decide(Event::Bell{}, 5000);
  EXPECT_EQ(policy.recent().size(), 1u);
}

}  // namespace
}  // namespace orvane
