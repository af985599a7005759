// The engine's actions handed to a terminal view with a real surface: what
// each answers and does.
#include "OrvaneApp/terminal/TerminalViewTestSupport.h"

namespace orvane {
namespace {

using platform::MainLoop;
using testing::CallRecorder;
using testing::SearchPanel;
using testing::TempDir;
using testing::ViewFixture;

// The payload is zeroed, so a test that sets only the tag sends null strings and zero numbers.
plinket_action_s make(plinket_action_tag_e tag) {
  plinket_action_s action{};
  action.tag = tag;
  return action;
}

TEST(TerminalViewActions, OnlyTheListedTagsAreTaken) {
  ViewFixture f;
  f.enter();
  // These values match no case in handle, which compares tags as plain numbers, so they fall
  // through to its default and are left to the engine.
  for (uint32_t tag : {0u, 5u, 21u, 34u, 66u, 70u, 72u, 200u}) {
    EXPECT_FALSE(f.view->handle(make(static_cast<plinket_action_tag_e>(tag)))) << tag;
  }
  // A false answer does not mean nothing happened: this tag also queues work that measures the
  // font and cell again.
  EXPECT_FALSE(f.view->handle(make(PLINKET_ACTION_CELL_SIZE))) << "reacted to, left to the engine";
  EXPECT_FALSE(f.view->handle(make(PLINKET_ACTION_EXPORT_IO_EVENTS))) << "no inspector to save it from";
  for (auto tag : {PLINKET_ACTION_TOGGLE_MAXIMIZE, PLINKET_ACTION_RENDER, PLINKET_ACTION_SELECTION_CHANGED,
                   PLINKET_ACTION_END_SEARCH, PLINKET_ACTION_PROGRESS_REPORT, PLINKET_ACTION_COMMAND_FINISHED}) {
    EXPECT_TRUE(f.view->handle(make(tag))) << tag;
  }
  // Runs the work queued by the actions above while the view and its window still exist.
  MainLoop::runUntilIdle();
}

// Each kind of pane gets the same messages. Only with a launcherCompletionID does the exit count
// as handled and ask for the pane to close.
TEST(TerminalViewActions, ChildExitIsTakenOnlyForALauncher) {
  for (bool launcher : {false, true}) {
    ViewFixture f;
    int closes = 0;
    f.view->onCloseRequest = [&](bool) { ++closes; };
    if (launcher) f.view->launcherCompletionID = "job-1";
    plinket_action_s status = make(PLINKET_ACTION_PROGRAM_STATUS);
    status.action.program_status = R"({"id":"job-1","state":"working"})";
    EXPECT_TRUE(f.view->handle(status));
    EXPECT_EQ(f.view->launcherSucceeded, std::nullopt);
    // A finished job alone must not close the pane; the close needs both this status and the
    // child's exit.
    status.action.program_status = R"({"id":"job-1","state":"done"})";
    f.view->handle(status);
    EXPECT_EQ(closes, 0) << "the child has not exited yet";
    EXPECT_EQ(f.view->handle(make(PLINKET_ACTION_SHOW_CHILD_EXITED)), launcher);
    EXPECT_EQ(closes, launcher ? 1 : 0);
    // Text that does not parse is still reported as taken, since the answer for this tag does not
    // depend on its content.
    status.action.program_status = "{not json";
    EXPECT_TRUE(f.view->handle(status));
  }
}

TEST(TerminalViewActions, SecureInputRequestsFollowTheFlag) {
  ViewFixture f;
  plinket_action_s action = make(PLINKET_ACTION_SECURE_INPUT);
  // The steps share one view, so each starts from the state the last one left: 0 turns the flag
  // on, 2 flips it off and on again, 7 is refused and changes nothing, and 1 turns it off.
  struct Step {
    uint32_t value;
    bool handled;
    bool password;
  } steps[] = {{0, true, true}, {2, true, false}, {2, true, true}, {7, false, true}, {1, true, false}};
  for (const Step& s : steps) {
    action.action.secure_input = static_cast<plinket_action_flag_e>(s.value);
    EXPECT_EQ(f.view->handle(action), s.handled) << s.value;
    EXPECT_EQ(f.view->passwordInput, s.password) << s.value;
  }
}

TEST(TerminalViewActions, TypingHidesThePointerUntilTheEngineShowsIt) {
  ViewFixture f;
  f.enter();
  plinket_action_s action = make(PLINKET_ACTION_MOUSE_VISIBILITY);
  // Each value is sent twice to show that a repeat keeps the state and does not flip it.
  for (uint32_t hidden : {1u, 1u, 0u, 0u}) {
    action.action.mouse_visibility = hidden;
    EXPECT_TRUE(f.view->handle(action));
    EXPECT_EQ(f.window->isCursorHidden(), hidden == 1);
  }
}

TEST(TerminalViewActions, AWorkingDirectoryIsTakenWhenUsable) {
  TempDir dir;
  std::vector<std::pair<std::string, bool>> remembered;
  ViewFixture f;
  f.settings->rememberDirectory = [&](const std::string& d, bool checked) { remembered.emplace_back(d, checked); };
  int changes = 0;
  f.view->onWorkingDirectoryChange = [&] { ++changes; };
  plinket_action_s action = make(PLINKET_ACTION_PWD);
  // The action holds only a pointer to the characters, so this string has to outlive the calls
  // below.
  const std::string path = dir.path.string();
  action.action.pwd = path.c_str();
  EXPECT_TRUE(f.view->handle(action));
  EXPECT_EQ(f.view->workingDirectory(), path);
  // Reporting the same directory again is remembered with false and does not fire the change
  // callback.
  EXPECT_TRUE(f.view->handle(action));
  // A folder that is not available is dropped before anything is stored, so it adds neither a
  // change nor a remembered entry.
  action.action.pwd = "/no/such/folder";
  EXPECT_TRUE(f.view->handle(action));
  EXPECT_EQ(f.view->workingDirectory(), path);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(remembered, (std::vector<std::pair<std::string, bool>>{{path, true}, {path, false}}));
}

TEST(TerminalViewActions, OnlyTheTerminalsOwnColoursChange) {
  struct Window : testing::PlainPaneWindow {
    int shown = 0;
    void showColors(std::optional<TerminalColor>, std::optional<TerminalColor>) override { ++shown; }
  };
  ViewFixture f;
  auto window = std::make_unique<Window>();
  // Taken before the pointer is moved into the fixture. The move hands over ownership and leaves
  // the object where it is, so the reference stays valid.
  Window& w = *window;
  f.window = std::move(window);
  f.enter();
  plinket_action_s action = make(PLINKET_ACTION_COLOR_CHANGE);
  // Only kinds -1 and -2 set the pane's foreground and background; -3 and 4 are answered with true
  // but return before anything is stored or shown.
  action.action.color_change = {.kind = -3, .r = 255, .g = 0, .b = 0};
  EXPECT_TRUE(f.view->handle(action));
  action.action.color_change.kind = 4;
  EXPECT_TRUE(f.view->handle(action));
  EXPECT_FALSE(f.view->paneBackground().has_value());
  EXPECT_EQ(w.shown, 0);
  // Channels are divided by 255, so 51 becomes 0.2.
  action.action.color_change = {.kind = -2, .r = 255, .g = 51, .b = 0};
  f.view->handle(action);
  EXPECT_EQ(f.view->paneBackground(), (TerminalColor{1.0, 0.2, 0.0}));
  EXPECT_EQ(w.shown, 1);
  // An unfocused pane still stores its new colour, but does not pass it to the window.
  f.view->setPaneFocused(false);
  action.action.color_change.kind = -1;
  f.view->handle(action);
  EXPECT_TRUE(f.view->paneForeground().has_value());
  EXPECT_EQ(w.shown, 1) << "an unfocused pane leaves the window's colours";
}

TEST(TerminalViewActions, DeferredActionsRunAfterTheTick) {
  ViewFixture f;
  auto panel = std::make_shared<SearchPanel>();
  f.window->contentView()->addSubview(panel);
  panel->addSubview(f.view);
  plinket_action_s start = make(PLINKET_ACTION_START_SEARCH);
  start.action.start_search = "needle";
  EXPECT_TRUE(f.view->handle(start));
  plinket_action_s total = make(PLINKET_ACTION_SEARCH_TOTAL);
  total.action.search_total = 3;
  // Queued behind the search start, so the bar already exists when the total reaches it. If the
  // order were reversed, the count would arrive before there was a bar.
  f.view->handle(total);
  EXPECT_EQ(panel->bar, nullptr) << "nothing before the tick returns";
  MainLoop::runUntilIdle();
  ASSERT_NE(panel->bar, nullptr);
  EXPECT_EQ(panel->bar->needle(), "needle");
  EXPECT_EQ(panel->bar->countText(), "3 matches");
  // A negative total stands for no known count and clears the stored one.
  total.action.search_total = -1;
  f.view->handle(total);
  MainLoop::runUntilIdle();
  EXPECT_EQ(f.view->searchTotal(), std::nullopt);
  f.view->handle(make(PLINKET_ACTION_END_SEARCH));
  MainLoop::runUntilIdle();
  EXPECT_EQ(panel->bar, nullptr);

  // A view gone by then is skipped.
  f.view->handle(start);
  f.view->shutdown();
  f.view->removeFromSuperview();
  // The queued start holds only a weak pointer, so dropping the last owner here makes its lock
  // fail and the work is skipped.
  f.view.reset();
  MainLoop::runUntilIdle();
  EXPECT_EQ(panel->bar, nullptr);
  // Gives the fixture a view again, because the reset left its pointer null.
  f.view = TerminalView::make({.app = testing::testEngineApp(), .settings = f.settings, .environment = f.environment});
}

TEST(TerminalViewActions, TitlesBellsAndPointerShapes) {
  struct Env : testing::TestEnvironment {
    int beeps = 0;
    void beep() override { ++beeps; }
  };
  auto env = std::make_shared<Env>();
  // The environment goes in through the options, so the view has it from its creation on.
  ViewFixture f("sleep 600", [&](TerminalView::Options& o) { o.environment = env; });
  std::vector<std::string> events;
  f.settings->onActivity = [&](const TerminalEvent& e, TerminalView&) { events.push_back(e.kind); };
  EXPECT_EQ(f.view->reportedTitle(), "Orvane");
  plinket_action_s title = make(PLINKET_ACTION_SET_TITLE);
  title.action.set_title = "vim notes.txt";
  EXPECT_TRUE(f.view->handle(title));
  EXPECT_EQ(f.view->reportedTitle(), "vim notes.txt");
  EXPECT_TRUE(f.view->handle(make(PLINKET_ACTION_RING_BELL)));
  EXPECT_EQ(env->beeps, 1);
  EXPECT_EQ(events, std::vector<std::string>{"bell"});
  plinket_action_s shape = make(PLINKET_ACTION_MOUSE_SHAPE);
  shape.action.mouse_shape = 16;
  EXPECT_TRUE(f.view->handle(shape));
  EXPECT_EQ(f.view->pointerCursor(), platform::Cursor::closedHand);
  events.clear();
  // The callback refers to events, which is declared after the fixture and therefore destroyed
  // before it. Clearing the callback keeps the fixture's teardown from writing to a vector that is
  // gone.
  f.settings->onActivity = nullptr;
}

}  // namespace
}  // namespace orvane
