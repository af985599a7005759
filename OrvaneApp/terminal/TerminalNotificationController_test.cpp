// Desktop notifications end to end from a pane: what is recorded and
// named, what reaches the notification centre, what is taken back when a
// terminal closes or notifications go off, and the way back from a click.
#include "OrvaneApp/terminal/TerminalNotificationController.h"

#include "OrvaneApp/jobs/TerminalActivity.h"
#include "OrvaneApp/terminal/TerminalViewTestSupport.h"

namespace orvane {
namespace {

using platform::MainLoop;
using testing::ViewFixture;
using Authorization = PaneNotificationAuthorization;

// Answers permission questions synchronously and keeps a record of deliveries and removals. A test
// can change the answers between calls, because they are read afresh each time.
struct FakeSink : TerminalNotificationSink {
  struct Delivered {
    std::string identifier, title, body;
    UserInfo userInfo;
    std::function<void(std::optional<std::string>)> completion;
  };
  Authorization answer = Authorization::authorized;
  std::optional<std::string> failure;
  // When false, deliver only stores the completion, and the test runs it later to play a slow
  // notification server.
  bool completeAtOnce = true;
  std::vector<Delivered> delivered;
  std::vector<std::vector<std::string>> removed;

  void authorization(std::function<void(Authorization)> completion) override { completion(answer); }
  void requestAuthorization(std::function<void(Authorization)> completion) override { completion(answer); }
  void deliver(const std::string& identifier, const std::string& title, const std::string&, const std::string& body,
               bool, const UserInfo& userInfo, std::function<void(std::optional<std::string>)> completion) override {
    // Recorded before the completion runs, and with a copy of it, so a test can still call it
    // after deliver has returned.
    delivered.push_back({identifier, title, body, userInfo, completion});
    if (completeAtOnce) completion(failure);
  }
  // Keeps one entry per call rather than one flat list, so tests can tell a single batch removal
  // from several small ones.
  void remove(const std::vector<std::string>& identifiers) override { removed.push_back(identifiers); }
};

// Notes the event and context before it answers, so a suppressed notification can still be
// inspected.
struct FakePolicy : PaneNotificationDecider {
  bool suppress = false;
  std::vector<PaneNotificationContext> contexts;
  std::vector<PaneNotificationEvent> events;
  std::optional<PaneNotificationDelivery> decide(const PaneNotificationEvent& event,
                                                     const PaneNotificationContext& context) override {
    events.push_back(event);
    contexts.push_back(context);
    if (suppress) return std::nullopt;
    // The kind is fixed whatever the source, so even a bell posted through this policy reaches the
    // sink as "program-request".
    return PaneNotificationDelivery{"program-request", "title", "", "body"};
  }
};

// A pane wired to a real controller, with only the two ends faked: the sink that shows
// notifications and the policy that decides on them. The controller starts enabled.
struct NotifyFixture : ViewFixture {
  std::shared_ptr<FakeSink> sink = std::make_shared<FakeSink>();
  std::shared_ptr<FakePolicy> policy = std::make_shared<FakePolicy>();
  std::shared_ptr<TerminalNotificationController> controller =
      TerminalNotificationController::make(sink, {.enabled = true}, policy);
  std::vector<TerminalEvent> recorded;

  explicit NotifyFixture(std::function<void(TerminalView::Options&)> adjust = {})
      : ViewFixture("sleep 600", std::move(adjust)) {
    // The controller and the activity hook are in place before enter() is called, so nothing from
    // the entered pane misses them.
    settings->notifications = controller;
    settings->onActivity = [this](const TerminalEvent& e, TerminalView&) { recorded.push_back(e); };
    enter();
  }
  // The base closes the pane after these members are gone.
  ~NotifyFixture() { settings->onActivity = nullptr; }
  // Posts a program's request and then drains the main loop, since the controller delivers in a
  // later turn. Without the drain the sink would still be empty when the caller looks.
  void programAsks(const std::string& title, const std::string& body) {
    view->postNotification({PaneNotificationSource::Program{title, body}}, std::nullopt, std::nullopt, false);
    MainLoop::runUntilIdle();
  }
};

// One bell plus twenty requests makes 21 deliveries. The limit of 20 pushes out delivered[0], so
// the list then starts at delivered[1], oldest first.
TEST(TerminalNotificationController, EachTerminalKeepsItsLatestTwentyOnScreen) {
  NotifyFixture f;
  f.view->postNotification({PaneNotificationSource::Bell{}}, std::nullopt, std::nullopt, true);
  EXPECT_TRUE(f.sink->delivered.empty()) << "delivery waits for a later turn";
  MainLoop::runUntilIdle();
  ASSERT_EQ(f.sink->delivered.size(), 1u);
  const std::string terminal = f.view->notificationID().text();
  // The user info carries what a click needs later: which terminal to open and which kind of event
  // it was.
  EXPECT_EQ(f.sink->delivered[0].userInfo,
            (TerminalNotificationSink::UserInfo{{"terminal", terminal}, {"event", "program-request"}}));
  EXPECT_TRUE(f.sink->delivered[0].identifier.starts_with("orvane." + terminal + "."));
  // 7 characters for "orvane.", 36 for the terminal's UUID text, 1 for the dot, and 36 more that
  // tell this terminal's notifications apart: 80 in all.
  EXPECT_EQ(f.sink->delivered[0].identifier.size(), 7 + 36 + 1 + 36u);

  for (int i = 0; i < 20; ++i) f.programAsks("t", "b");
  const auto shown = f.controller->identifiers(f.view->notificationID());
  ASSERT_EQ(shown.size(), 20u);
  EXPECT_EQ(shown.front(), f.sink->delivered[1].identifier);
  // Nothing is withdrawn until the 21st delivery, and then exactly the oldest one goes.
  ASSERT_EQ(f.sink->removed.size(), 1u);
  EXPECT_EQ(f.sink->removed[0], (std::vector<std::string>{f.sink->delivered[0].identifier}));
}

// Follows one controller through switching off, switching on, closing a terminal, and a delivery
// that completes too late. The counts build on one another, so the order of the steps matters.
TEST(TerminalNotificationController, SwitchingOffOrClosingTakesNotificationsBack) {
  NotifyFixture a;
  // The second pane borrows the first one's settings and so its controller and sink. It is
  // declared after a and destroyed before it, while those are still there.
  ViewFixture b("sleep 600", [&](TerminalView::Options& o) { o.settings = a.settings; });
  b.enter();
  const std::shared_ptr<TerminalView>& second = b.view;
  ASSERT_NE(second->surface(), nullptr);
  // One notification per terminal, so the withdrawal below has to cover both.
  a.programAsks("t", "b");
  second->postNotification({PaneNotificationSource::Bell{}}, std::nullopt, std::nullopt, true);
  MainLoop::runUntilIdle();
  ASSERT_EQ(a.sink->delivered.size(), 2u);

  a.controller->update({.enabled = false});
  ASSERT_EQ(a.sink->removed.size(), 1u);
  EXPECT_EQ(a.sink->removed[0].size(), 2u) << "every terminal's, in one call";
  a.controller->update({.enabled = true});
  EXPECT_EQ(a.sink->removed.size(), 1u) << "switching on again withdraws and sends nothing";
  EXPECT_EQ(a.sink->delivered.size(), 2u);

  // The first request completes at once, while "late" is left pending. Both are in the withdrawal
  // at the close, so a notification is remembered from when it is handed over, not from when its
  // completion arrives.
  a.programAsks("t", "b");
  a.sink->completeAtOnce = false;
  a.programAsks("late", "b");
  a.view->shutdown();
  ASSERT_EQ(a.sink->removed.size(), 2u);
  EXPECT_EQ(a.sink->removed[1].size(), 2u) << "closing takes the terminal's notifications back";
  // The server answers only now, after the withdrawal at the close. The same identifier is
  // therefore removed a second time, or a notification shown late would outlive its terminal.
  a.sink->delivered.back().completion(std::nullopt);
  ASSERT_EQ(a.sink->removed.size(), 3u);
  EXPECT_EQ(a.sink->removed[2], (std::vector<std::string>{a.sink->delivered.back().identifier}))
      << "a delivery finishing after the close is withdrawn";

  // Two deliveries came before the switch-off and two after it, so a count of 4 means this one
  // never reached the sink.
  a.programAsks("closed", "b");
  EXPECT_EQ(a.sink->delivered.size(), 4u) << "a closed terminal's events are dropped";
}

// Recording the event and showing it are separate: the policy refuses here, yet the request still
// reaches onActivity.
TEST(TerminalNotificationController, ProgramRequestsAreRecordedEvenWhenSuppressed) {
  NotifyFixture f;
  f.policy->suppress = true;
  // A key window with the pane as first responder is the state that makes the context report the
  // terminal as focused.
  f.environment->keyWindow = true;
  f.window->makeFirstResponder(f.view.get());
  plinket_action_s asks{};
  asks.tag = PLINKET_ACTION_DESKTOP_NOTIFICATION;
  asks.action.desktop_notification = {.title = "", .body = "built"};
  // Goes in through the terminal's action handler rather than postNotification, because that is
  // the path that records the request.
  EXPECT_TRUE(f.view->handle(asks));
  MainLoop::runUntilIdle();
  ASSERT_EQ(f.recorded.size(), 1u);
  EXPECT_EQ(f.recorded[0].kind, "program.request");
  EXPECT_EQ(f.recorded[0].title, std::nullopt) << "an empty title is left out";
  EXPECT_EQ(f.recorded[0].message, "built");
  EXPECT_TRUE(f.sink->delivered.empty());
  ASSERT_EQ(f.policy->contexts.size(), 1u);
  EXPECT_TRUE(f.policy->contexts[0].terminalFocused);

  // The pane is still first responder in a key window, so the false focus below comes from the
  // inactive application alone.
  f.controller->isAppActive = [] { return false; };
  f.view->postNotification({PaneNotificationSource::Bell{}}, std::nullopt, std::nullopt, true);
  MainLoop::runUntilIdle();
  EXPECT_EQ(f.recorded.size(), 1u) << "only a program's request is recorded here";
  EXPECT_FALSE(f.policy->contexts.back().terminalFocused) << "focus is not asked while in the background";
}

// Posts two finished commands with a rename and a remote shell in between, then compares the
// origins the policy was given.
TEST(TerminalNotificationController, TheOriginNamesTheTerminalItsPlaceAndItsCommand) {
  NotifyFixture f([](TerminalView::Options& o) { o.alias = "build"; });
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  // The directory lies under the home directory so that the local event can show it shortened to
  // "~/src".
  const TerminalView::NotificationCommand command{"make", std::string(home) + "/src"};
  f.view->postNotification({PaneNotificationSource::CommandFinished{1, 3.0, false}}, command, "make", true);
  // The first event is still waiting for the main loop. That it later reads "@build" with no host
  // shows the origin is taken when an event is posted, not when it is decided.
  f.view->setCustomTitle("Release");
  f.view->remoteShell = TerminalRemoteShell{"box", "/srv"};
  f.view->postNotification({PaneNotificationSource::CommandFinished{}}, command, std::nullopt, true);
  MainLoop::runUntilIdle();
  ASSERT_EQ(f.policy->events.size(), 2u);
  const PaneNotificationOrigin& local = f.policy->events[0].origin;
  EXPECT_EQ(local.terminal, "@build");
  EXPECT_EQ(local.directory, "~/src");
  EXPECT_EQ(local.command, "make");
  EXPECT_EQ(local.program, "make");
  EXPECT_EQ(local.host, std::nullopt);
  const PaneNotificationOrigin& remote = f.policy->events[1].origin;
  EXPECT_EQ(remote.terminal, "Release") << "a custom title wins over the alias";
  EXPECT_EQ(remote.host, "box");
  // "~" stands for this machine's home, which says nothing about a path on another host.
  EXPECT_EQ(remote.directory, std::string(home) + "/src") << "a remote directory is kept as it is";
}

// Opens by user info alone, as a click does: first with unusable ids, then outside a canvas,
// inside one, and after the close.
TEST(TerminalNotificationController, AClickBringsALiveTerminalForward) {
  NotifyFixture f;
  // Counts the selections and claims each one by returning true, so the test can see that the
  // canvas was asked.
  struct Canvas : testing::PlainPanel {
    int selected = 0;
    bool selectPane(TerminalView&) override { return ++selected, true; }
  };
  const std::string terminal = f.view->notificationID().text();
  // No id, a malformed id and a well-formed id of an unknown terminal are all turned down with
  // false.
  EXPECT_FALSE(f.controller->open({}));
  EXPECT_FALSE(f.controller->open({{"terminal", "not-a-uuid"}}));
  EXPECT_FALSE(f.controller->open({{"terminal", TerminalUUID::random().text()}}));

  // Takes the keyboard away first, so that finding the pane as first responder proves open() gave
  // it back.
  f.window->makeFirstResponder(nullptr);
  EXPECT_TRUE(f.controller->open({{"terminal", terminal}}));
  EXPECT_EQ(f.window->firstResponder(), f.view.get()) << "outside a canvas the pane takes the keyboard";

  auto canvas = std::make_shared<Canvas>();
  f.window->contentView()->addSubview(canvas);
  canvas->addSubview(f.view);
  std::string lower = terminal;
  // The id must match whatever its letter case. The cast to unsigned char is needed because
  // tolower is undefined for negative char values.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_TRUE(f.controller->open({{"terminal", lower}}));
  EXPECT_EQ(canvas->selected, 1);

  // Opening the program's own notification takes it as read; another kind
  // of notification of the terminal leaves it.
  plinket_action_s asks{};
  asks.tag = PLINKET_ACTION_DESKTOP_NOTIFICATION;
  asks.action.desktop_notification = {.title = "Tea", .body = "is ready"};
  ASSERT_TRUE(f.view->handle(asks));
  MainLoop::runUntilIdle();
  // The pending notification has to exist first, or the two checks after it would prove nothing.
  ASSERT_TRUE(f.view->activity().sessionSnapshot().notification);
  EXPECT_TRUE(f.controller->open({{"terminal", terminal}, {"event", "bell"}}));
  EXPECT_TRUE(f.view->activity().sessionSnapshot().notification);
  EXPECT_TRUE(f.controller->open({{"terminal", terminal}, {"event", "program-request"}}));
  EXPECT_FALSE(f.view->activity().sessionSnapshot().notification);

  // The fixture still holds the view, so it is the shutdown, not the view's destruction, that
  // makes its id unknown.
  f.view->shutdown();
  EXPECT_FALSE(f.controller->open({{"terminal", terminal}}));
}

// Three tests in a row: accepted, refused by the server, and without permission. Only the first
// two reach the sink, which leaves two deliveries for three answers.
TEST(TerminalNotificationController, TheTestNotificationGoesPastThePolicyButNotPastPermission) {
  NotifyFixture f;
  f.policy->suppress = true;
  std::vector<std::optional<std::string>> answers;
  const auto answer = [&](std::optional<std::string> text) { answers.push_back(std::move(text)); };
  // The fake sink answers synchronously, so each result is in place before the next setting
  // changes.
  f.controller->sendTest(answer);
  f.sink->failure = "busy";
  f.controller->sendTest(answer);
  f.sink->answer = Authorization::denied;
  f.controller->sendTest(answer);
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0], std::nullopt);
  EXPECT_EQ(answers[1], "The notification server did not accept the notification: busy");
  EXPECT_EQ(answers[2], "Allow notifications for Orvane first. No notification service answers on this desktop.");
  // The answer the sink gave during the last test is also what the controller now reports as its
  // permission.
  EXPECT_EQ(f.controller->authorization(), Authorization::denied);
  ASSERT_EQ(f.sink->delivered.size(), 2u);
  EXPECT_TRUE(f.sink->delivered[0].identifier.starts_with("orvane.test."));
  EXPECT_TRUE(f.sink->delivered[0].userInfo.empty());
  // The suppressing policy was never asked, which is why it could not stop the test notification.
  EXPECT_TRUE(f.policy->events.empty());
  EXPECT_TRUE(f.controller->identifiers(f.view->notificationID()).empty()) << "a test is not remembered";
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

// Hands perform() a fixed list of effects and logs the visible ones into one shared list, so their
// order can be compared across three different receivers.
TEST(TerminalViewActivity, EffectsAreCarriedOutInTheirOrder) {
  struct Panel : testing::PlainPanel {
    std::vector<std::string>* steps = nullptr;
    void scheduleControlsRefresh() override { steps->push_back("refresh"); }
  };
  NotifyFixture f;
  std::vector<std::string> steps;
  auto panel = std::make_shared<Panel>();
  panel->steps = &steps;
  f.window->contentView()->addSubview(panel);
  panel->addSubview(f.view);
  // Replaces the fixture's own recorder, so f.recorded stays empty in this test.
  f.settings->onActivity = [&](const TerminalEvent& e, TerminalView&) { steps.push_back("record " + e.kind); };
  f.view->onCloseForwards = [&](const std::string& command) { steps.push_back("close " + command); };
  // Drops anything logged while the view was moved into the panel, so the list holds only what
  // perform() causes.
  steps.clear();
  const TerminalActivityEffect effects[] = {
      {TerminalActivityEffect::CloseForwards{"c1"}},
      {TerminalActivityEffect::Record{{.kind = "command.finished"}}},
      {TerminalActivityEffect::Notify{{PaneNotificationSource::Program{"t", "b"}}, std::nullopt}},
      {TerminalActivityEffect::Refresh{}},
  };
  f.view->perform(effects);
  EXPECT_EQ(steps, (std::vector<std::string>{"close c1", "record command.finished", "refresh"}))
      << "a notified program request is not recorded twice";
  // The notification adds no step above because its delivery waits for the main loop. It arrives
  // once the loop has run.
  MainLoop::runUntilIdle();
  EXPECT_EQ(f.sink->delivered.size(), 1u);
}

}  // namespace
}  // namespace orvane
