/*
 * Checks a terminal window without a desktop: its look, saved frame, title bar buttons, key and
 * scroll routing, pane focus and lifetime. What the window asks of the desktop goes to a
 * TestChrome, which holds the answers a test prepares and records blur requests and saved frames
 * for the test to read back. Small fixtures build a window with buttons, with a focused terminal
 * or with panes in two workspaces, and the tests then drive it through its public calls. The
 * application's main menu, the main loop and the ambient motion system are shared by the whole
 * process, so tests that change them set them up or put them back themselves.
 */
#include "OrvaneApp/window/TerminalWindow.h"

#include <gtest/gtest.h>


#include "OrvaneApp/canvas/CanvasPanelView.h"
#include "OrvaneApp/terminal/TerminalNotificationController.h"
#include "OrvaneApp/terminal/TerminalViewTestSupport.h"
#include "OrvaneApp/ui/StatusRingView.h"
#include "OrvaneApp/window/TerminalWindow_test_util.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"
#include "OrvaneApp/window/TerminalWorkspacesView_test_util.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/Menu.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using platform::makeRect;
using platform::View;
using workspaces_test::TestCanvas;
using Kind = OverviewPaneKind;

using window_test::TestChrome;

// Each call gives a fresh chrome, so no recorded blur or saved frame leaks from one window to
// another unless a test shares one on purpose. A test that keeps the pointer can read the record
// even after the window is gone.
std::shared_ptr<TestChrome> testChrome() { return std::make_shared<TestChrome>(); }

TEST(TerminalWindowAppearance, ATranslucentWindowBlursUnlessSavingPower) {
  auto chrome = testChrome();
  WindowSettings settings;
  settings.opacity = 0.9;
  // The app handle is a made-up non-null value with no object behind it: it can be passed on or
  // compared with null, but not dereferenced.
  TerminalWindow window(makeRect(0, 0, 800, 600), settings, reinterpret_cast<plinket_app_t>(0x1), chrome);
  EXPECT_FALSE(window.isOpaque());
  // The background colour is not the configured one at 0.9 but white at an alpha of 0.001.
  EXPECT_EQ(window.backgroundColor(), (std::pair<WindowColor, double>{{1, 1, 1}, 0.001}));
  EXPECT_TRUE(chrome->blurs.empty()) << "nothing to blur before the window shows";
  // Coming on screen blurs, as does every later appearance update.
  window.orderFront();
  EXPECT_EQ(chrome->blurs, (std::vector<std::string>{"blur"}));
  window.applyAppearance();
  EXPECT_EQ(chrome->blurs, (std::vector<std::string>{"blur", "blur"}));
  // Three policy calls follow but only two records: saving on gives "clear", the repeated call
  // with nothing changed gives none, and saving off gives "blur" again. The window therefore has
  // to remember whether its blur is suspended.
  chrome->saving = true;
  window.powerPolicyChanged();
  EXPECT_TRUE(window.blurSuspended());
  window.powerPolicyChanged();
  chrome->saving = false;
  window.powerPolicyChanged();
  EXPECT_EQ(chrome->blurs, (std::vector<std::string>{"blur", "blur", "clear", "blur"}));

  // The opacity setting is still 0.9, so being opaque here comes from full screen alone.
  window.fullScreenDidChange(true);
  window.applyAppearance();
  EXPECT_TRUE(window.isOpaque());
}

TEST(TerminalWindowAppearance, TheAmbientMotionPolicyReachesEveryWindowWhileItLives) {
  auto chrome = testChrome();
  WindowSettings settings;
  settings.opacity = 0.5;
  {
    TerminalWindow window(makeRect(0, 0, 80, 60), settings, reinterpret_cast<plinket_app_t>(0x1), chrome);
    window.orderFront();
    chrome->saving = true;
    // Nobody calls the window here: it has to hear the posted change by itself and then ask the
    // chrome whether power is being saved.
    AmbientMotion::postChange();
    EXPECT_EQ(chrome->blurs, (std::vector<std::string>{"blur", "clear"}));
  }
  // Switching back is what gives the last check its force: a window still listening would answer
  // the post with a third record, "blur".
  chrome->saving = false;
  AmbientMotion::postChange();
  EXPECT_EQ(chrome->blurs.size(), 2u) << "a closed window hears nothing";
}

// The named themes are paired with the opposite background, light with black and dark with white,
// so the name must win over the colour. Only "auto" looks at the background: 0.9 in each channel
// counts as light, 0.1, 0.2, 0.1 as dark.
TEST(TerminalWindowAppearance, ThemeChoosesTheAppearance) {
  struct Case {
    const char* theme;
    WindowColor background;
    TerminalWindow::Appearance expected;
  } cases[] = {
      {"light", {0, 0, 0}, TerminalWindow::Appearance::light},
      {"dark", {1, 1, 1}, TerminalWindow::Appearance::dark},
      {"auto", {0.9, 0.9, 0.9}, TerminalWindow::Appearance::light},
      {"auto", {0.1, 0.2, 0.1}, TerminalWindow::Appearance::dark},
      {"", {1, 1, 1}, TerminalWindow::Appearance::system},
  };
  for (const Case& c : cases) {
    WindowSettings settings;
    settings.theme = c.theme;
    settings.background = c.background;
    TerminalWindow window(makeRect(0, 0, 10, 10), settings, nullptr, testChrome());
    EXPECT_EQ(window.appearance(), c.expected) << c.theme;
  }
}

TEST(TerminalWindowTitlebar, WithoutDecorationsThereIsNoTitleBar) {
  WindowSettings settings;
  settings.decorations = false;
  TerminalWindow window(makeRect(0, 0, 800, 600), settings, nullptr, testChrome());
  window.enableWorkspaceLayout();
  // The inset is set although there is no title bar, so the height of 0 below must come from the
  // missing decorations and not from an empty inset. The same 28 is what the window reports once
  // decorations are on.
  window.contentLayoutTop = 28;
  EXPECT_FALSE(window.isTitled());
  EXPECT_FALSE(window.canHostTitlebarNavigation());
  EXPECT_EQ(window.workspaceTitlebarHeight(), 0);

  settings.decorations = true;
  window.updateSettings(settings);
  EXPECT_TRUE(window.isTitled());
  EXPECT_TRUE(window.hasFullSizeContent());
  EXPECT_EQ(window.workspaceTitlebarHeight(), 28);
  // In full screen a settings change leaves the style as it is.
  window.fullScreenDidChange(true);
  settings.decorations = false;
  window.updateSettings(settings);
  EXPECT_TRUE(window.isTitled());
  // Titled and yet 0 high: full screen keeps the style but takes away the room of the title bar,
  // even with the inset still at 28.
  EXPECT_EQ(window.workspaceTitlebarHeight(), 0);
}

// A headless window takes every request of the desktop as granted.
TEST(TerminalWindowTitlebar, DoubleClickFollowsTheDesktopAction) {
  using Action = platform::TitlebarDoubleClick;
  // Each case expects at most one of the two states, so an action that also set off the other one
  // would fail.
  struct Case {
    Action action;
    bool zoomed;
    bool miniaturized;
  } cases[] = {{Action::zoom, true, false}, {Action::minimize, false, true}, {Action::none, false, false}};
  for (const Case& c : cases) {
    auto chrome = testChrome();
    chrome->action = c.action;
    TerminalWindow window(makeRect(0, 0, 10, 10), WindowSettings{}, nullptr, chrome);
    platform::MouseEvent twice;
    twice.clickCount = 2;
    window.moveOrZoom(twice);
    EXPECT_EQ(window.isZoomed(), c.zoomed);
    EXPECT_EQ(window.isMiniaturized(), c.miniaturized);
  }
  // A second double click gives the window its old size back.
  TerminalWindow window(makeRect(0, 0, 10, 10), WindowSettings{}, nullptr, testChrome());
  platform::MouseEvent twice;
  twice.clickCount = 2;
  window.moveOrZoom(twice);
  window.moveOrZoom(twice);
  EXPECT_FALSE(window.isZoomed());
  // A single click is a move, which a window without a desktop ignores.
  window.moveOrZoom(platform::MouseEvent{});
  EXPECT_FALSE(window.isZoomed());
}

TEST(TerminalWindowGeometry, ASavedFrameLandsWhollyOnTheScreenThatShowsItOrTheNearest) {
  auto chrome = testChrome();
  // The screens lie side by side, the first spanning x 0 to 1000 and the second 1000 to 1800 with
  // a height of only 600.
  chrome->screens = {makeRect(0, 0, 1000, 800), makeRect(1000, 0, 800, 600)};
  chrome->saved[TerminalWindow::kSavedFrameName] = {1700, 500, 400, 300};  // corner on the second
  chrome->saved["gone"] = {5000, 5000, 400, 300};
  // Saved at twice the scale: half as many points now.
  chrome->saved["sharper"] = {100, 100, 300, 200, 2};
  TerminalWindow window(makeRect(0, 0, 10, 10), WindowSettings{}, nullptr, chrome);

  // An unknown name is reported by false and must leave the present frame untouched.
  EXPECT_FALSE(window.restoreGeometry("never saved"));
  EXPECT_EQ(window.contentRect(), makeRect(0, 0, 10, 10));

  EXPECT_TRUE(window.restoreGeometry());
  // The second screen ends at 1800 by 600, so a 400 by 300 window can start no further than 1800 -
  // 400 = 1400 and 600 - 300 = 300. The size is kept and only the origin moves.
  EXPECT_EQ(window.contentRect(), makeRect(1400, 300, 400, 300));
  EXPECT_TRUE(window.restoreGeometry("gone"));
  // 5000, 5000 is on no screen. The second one is the nearest, and pushing the frame inside it
  // gives the same corner as before.
  EXPECT_EQ(window.contentRect(), makeRect(1400, 300, 400, 300));
  EXPECT_TRUE(window.restoreGeometry("sharper"));
  // The saved numbers are multiplied by their scale of 2: origin 100 becomes 200, and 300 by 200
  // becomes 600 by 400. The result lies wholly on the first screen, so nothing is shifted.
  EXPECT_EQ(window.contentRect(), makeRect(200, 200, 600, 400));

  // Without a known screen the frame stays as saved.
  chrome->screens.clear();
  EXPECT_TRUE(window.restoreGeometry("gone"));
  EXPECT_EQ(window.contentRect().origin, (platform::Point{5000, 5000}));
}

TEST(TerminalWindowGeometry, TheFrameIsSavedUnderTheWindowsName) {
  auto chrome = testChrome();
  TerminalWindow window(makeRect(0, 0, 10, 10), WindowSettings{}, nullptr, chrome);
  window.setFrameOrigin({120, 80});
  window.setContentSize({640, 480});
  // This window never restored a frame, so it saves under the default name.
  window.saveFrame();
  EXPECT_EQ(chrome->saved[TerminalWindow::kSavedFrameName], (TerminalSession::Frame{120, 80, 640, 480, 1}));
  // The second window shares the chrome, which stands for the store that outlives a window.
  TerminalWindow next(makeRect(0, 0, 10, 10), WindowSettings{}, nullptr, chrome);
  ASSERT_TRUE(next.restoreGeometry());
  EXPECT_EQ(next.contentRect(), makeRect(120, 80, 640, 480));

  // A window whose frame came from another name saves its moves there.
  chrome->saved["other"] = {300, 200, 500, 400};
  // A successful restore also changes the name that later saves go to. The check of the default
  // entry at the end shows that the move was not written to both.
  ASSERT_TRUE(next.restoreGeometry("other"));
  next.setFrameOrigin({40, 30});
  next.saveFrame();
  EXPECT_EQ(chrome->saved["other"].x, 40);
  EXPECT_EQ(chrome->saved[TerminalWindow::kSavedFrameName], (TerminalSession::Frame{120, 80, 640, 480, 1}));
}

TEST(TerminalWindowEvents, ScrollingWithTheSwitchModifiersSwitchesWorkspacesBeforeTheViews) {
  struct Scrolls : View {
    int scrolls = 0;
    void scrollWheel(const platform::ScrollEvent&) override { ++scrolls; }
  };
  TerminalWindow window(makeRect(0, 0, 800, 600), WindowSettings{}, nullptr, testChrome());
  auto view = window_test::makeWorkspacesView(makeRect(0, 0, 800, 600));
  window.setContentView(view);
  for (const char* id : {"a", "b"}) view->append(TestCanvas::with({{TestCanvas::pane(id)}}));
  view->select(0);
  // Added last and as large as the window, this view lies over the workspaces and would receive
  // the scroll if the window passed it on. Its count tells whether an event was taken before the
  // views were asked.
  auto under = std::make_shared<Scrolls>();
  under->setFrame(makeRect(0, 0, 800, 600));
  view->addSubview(under);
  // A vertical delta of -1 with the switch modifiers steps forward, from workspace 0 to 1.
  platform::ScrollEvent scroll{{400, 300}, 0, -1, false, TerminalWorkspacesView::kSwitchModifiers, 5};
  window.sendScrollWheel(scroll);
  EXPECT_EQ(view->selectedIndex(), 1u);
  EXPECT_EQ(under->scrolls, 0);
  // Control alone is not the switch chord, so the selection stays and the view underneath gets the
  // event.
  scroll.modifierFlags = platform::kModifierControl;
  scroll.timestamp = 6;
  window.sendScrollWheel(scroll);
  EXPECT_EQ(view->selectedIndex(), 1u);
  EXPECT_EQ(under->scrolls, 1);
}

struct FlippedView : View {
  using View::View;
  bool isFlipped() const override { return true; }
};

// An 800x600 window whose 28-point title bar holds three 14x16 buttons
// 20 points apart.
struct ButtonWindow {
  TerminalWindow window{makeRect(0, 0, 800, 600), WindowSettings{}, nullptr, std::make_shared<TestChrome>()};
  // The container's y counts from the bottom of the window: 600 - 28 = 572 puts it at the top
  // edge. A header of 52 has to move it to 600 - 52 = 548 as well as make it taller.
  std::shared_ptr<View> container = std::make_shared<View>(makeRect(0, 572, 800, 28));
  std::shared_ptr<View> titlebar = std::make_shared<View>(makeRect(0, 0, 800, 28));
  ButtonWindow() {
    window.setContentView(std::make_shared<FlippedView>(makeRect(0, 0, 800, 600)));
    container->addSubview(titlebar);
    // The window is handed the container and the three buttons but not the view between them. It
    // can reach that one only through its parent or its children, so the nesting built here
    // matters.
    window.titlebarViews.container = container;
    // These point at the window's own slots, so the loop fills them in order from the left, at x
    // 7, 27 and 47.
    std::shared_ptr<View>* buttons[] = {&window.titlebarViews.close, &window.titlebarViews.miniaturize,
                                        &window.titlebarViews.zoom};
    for (int i = 0; i < 3; ++i) {
      *buttons[i] = std::make_shared<View>(makeRect(7 + 20 * i, 6, 14, 16));
      titlebar->addSubview(*buttons[i]);
    }
    window.enableWorkspaceLayout();
  }
  std::vector<double> buttonXs() const {
    return {window.titlebarViews.close->frame().minX(), window.titlebarViews.miniaturize->frame().minX(),
            window.titlebarViews.zoom->frame().minX()};
  }
};

TEST(TerminalWindowButtons, ATallHeaderGrowsTheTitleBarAndCentresTheButtons) {
  ButtonWindow w;
  EXPECT_TRUE(w.window.titleHidden());
  // The gap on the left equals the gap above a centred square of the button's width: (52 - 14) / 2
  // = 19, plus the extra inset of 10 gives 29. The spacing of 20 is kept. Vertically the height of
  // 16 counts: (52 - 16) / 2 = 18.
  w.window.alignWorkspaceWindowButtons(52, std::nullopt, 10.0);
  EXPECT_EQ(w.container->frame(), makeRect(0, 548, 800, 52));
  EXPECT_EQ(w.titlebar->frame(), makeRect(0, 0, 800, 52));
  EXPECT_EQ(w.buttonXs(), (std::vector<double>{29, 49, 69}));
  EXPECT_EQ(w.window.titlebarViews.zoom->frame().minY(), 18);

  // Hidden buttons are neither shown nor moved; full screen leaves them too.
  w.window.alignWorkspaceWindowButtons(40, false, 0.0);
  EXPECT_TRUE(w.window.titlebarViews.close->isHidden());
  EXPECT_TRUE(w.container->isHidden());
  // A header of 40 would have put the first button at 13, so the old positions show that hiding
  // skips the layout.
  EXPECT_EQ(w.buttonXs(), (std::vector<double>{29, 49, 69}));
  // Full screen still obeys the request to show the buttons but leaves their places alone. Only
  // the call after leaving it lays them out again, at (40 - 14) / 2 = 13.
  w.window.fullScreenDidChange(true);
  w.window.alignWorkspaceWindowButtons(40, true);
  EXPECT_FALSE(w.window.titlebarViews.close->isHidden());
  EXPECT_EQ(w.buttonXs(), (std::vector<double>{29, 49, 69}));
  w.window.fullScreenDidChange(false);
  w.window.alignWorkspaceWindowButtons(40);
  EXPECT_EQ(w.buttonXs(), (std::vector<double>{13, 33, 53}));
}

TEST(TerminalWindowButtons, MovesCentreAtOnceAndRealignOnceTheBurstIsOver) {
  {
    ButtonWindow w;
    w.window.alignWorkspaceWindowButtons(52);
    w.window.titlebarViews.close->setFrameOrigin({0, 0});
    // The call takes no height, so the window must remember the 52 from the last alignment: (52 -
    // 14) / 2 = 19.
    w.window.windowButtonsMoved();
    EXPECT_EQ(w.buttonXs(), (std::vector<double>{19, 39, 59}));
    w.container->setFrameOrigin({0, 0});
    w.window.windowButtonsMoved();
    // The container's place is checked only after the queued work has run, since a move sets the
    // buttons right at once but may leave the full alignment to the main loop.
    platform::MainLoop::runUntilIdle();
    EXPECT_EQ(w.container->frame(), makeRect(0, 548, 800, 52));
    EXPECT_EQ(w.buttonXs(), (std::vector<double>{19, 39, 59}));
    // This queues one more alignment and the scope ends before the loop runs, so the queued work
    // must cope with a window that no longer exists.
    w.window.windowButtonsMoved();
  }
  // The window went away before its queued alignment ran.
  platform::MainLoop::runUntilIdle();
}

TEST(TerminalWindowEvents, ShortcutsComeFirst) {
  struct Keys : View {
    int keys = 0;
    bool acceptsFirstResponder() const override { return true; }
    void keyDown(const platform::KeyEvent&) override { ++keys; }
  };
  // A delegate's test before this one may have left its main menu, whose
  // keys come after the window's.
  platform::Application::shared().setMainMenu(nullptr);
  TerminalWindow window(makeRect(0, 0, 10, 10), WindowSettings{}, nullptr, testChrome());
  auto target = std::make_shared<Keys>();
  window.contentView()->addSubview(target);
  window.makeFirstResponder(target.get());
  bool take = true;
  std::vector<std::string> ran;
  // The router only names the action and the window reports it through onShortcut. An empty answer
  // means the key is no shortcut and goes on to the first responder.
  window.shortcutRouter.actionFor = [&](const ShortcutChord&) {
    return take ? std::optional<std::string>("newWindow") : std::nullopt;
  };
  window.onShortcut = [&](std::string_view action) { ran.emplace_back(action); };
  const platform::KeyEvent key{57, "n", "n", platform::kModifierCommand};
  window.sendKeyDown(key);
  EXPECT_EQ(target->keys, 0);
  EXPECT_EQ(ran, std::vector<std::string>{"newWindow"}) << "reported up";
  take = false;
  window.sendKeyDown(key);
  EXPECT_EQ(target->keys, 1);
  // With no shortcut and no menu to take it, the chord is reported as not performed, which lets
  // the caller send it on as an ordinary key.
  EXPECT_FALSE(window.performKeyEquivalent(key));
}

// A real terminal, the first responder of a terminal window.
struct FocusedTerminal {
  testing::ViewFixture f;
  // Borrowed: the fixture below takes over ownership, so this pointer holds as long as f does.
  // Moving the unique_ptr does not move the window.
  TerminalWindow* window = nullptr;
  FocusedTerminal() {
    auto made = std::make_unique<TerminalWindow>(makeRect(0, 0, 800, 600), WindowSettings{}, nullptr, testChrome());
    window = made.get();
    f.window = std::move(made);
    f.enter();
    window->makeFirstResponder(f.view.get());
  }
};

TEST(TerminalWindowEvents, AKeyATerminalKeepsAsksForShortcutsOnce) {
  FocusedTerminal t;
  TerminalWindow& window = *t.window;
  // A chord passes two stages, key equivalents and then key down, and either could consult the
  // router. The count catches a second question for the same event.
  int asked = 0;
  bool take = false;
  std::vector<std::string> ran;
  window.shortcutRouter.actionFor = [&](const ShortcutChord&) {
    ++asked;
    return take ? std::optional<std::string>("newWindow") : std::nullopt;
  };
  window.onShortcut = [&](std::string_view action) { ran.emplace_back(action); };
  testing::CallRecorder r;
  // XKB's key codes of c and e: a control chord goes by the key equivalents
  // first, a plain key straight down.
  window.sendKeyDown({54, "\x03", "c", platform::kModifierControl});
  EXPECT_EQ(asked, 1) << "a chord no binding performs";
  window.sendKeyDown({54, "\x03", "c", platform::kModifierControl});
  // The event is identical to the last one, so the window must not take it for the one it has
  // already asked about.
  EXPECT_EQ(asked, 2) << "the same chord again";
  window.sendKeyDown({26, "E", "e", platform::kModifierShift});
  EXPECT_EQ(asked, 3) << "a plain key";
  EXPECT_EQ(r.named("key").size(), 3u) << "none was a shortcut: each reached the engine";
  take = true;
  // Both routes are tried again with a router that accepts: two more questions make five, both
  // actions are reported, and the engine's key count stays at three.
  window.sendKeyDown({54, "\x03", "c", platform::kModifierControl});
  window.sendKeyDown({26, "e", "e"});
  EXPECT_EQ(asked, 5);
  EXPECT_EQ(ran, (std::vector<std::string>{"newWindow", "newWindow"}));
  EXPECT_EQ(r.named("key").size(), 3u) << "a shortcut never reaches the engine";
}

// The main menu's keys come after the window's shortcuts and the
// terminal's performable bindings; a chord none of them takes goes on to
// the terminal. The menu is asked once: an item about to run is validated.
TEST(TerminalWindowEvents, AChordTheShortcutsLeaveAsksTheMenuOnceThenReachesTheTerminal) {
  FocusedTerminal t;
  TerminalWindow& window = *t.window;
  int asked = 0;
  std::vector<std::string> ran;
  const std::vector<platform::MenuEntry> items = {
      {.title = "Keys",
       .submenu = {{.title = "E", .command = "controlE", .key = "e", .modifierFlags = platform::kModifierControl},
                   {.title = "X", .command = "superX", .key = "x", .modifierFlags = platform::kModifierCommand}}}};
  auto menu = std::make_shared<platform::Menu>(items, [&](const std::string& command) { ran.push_back(command); });
  // The update callback runs when the menu validates an item, so this counts validations and not
  // key presses.
  menu->setUpdate([&](platform::Menu&) { ++asked; });
  platform::Application::shared().setMainMenu(menu);
  window.shortcutRouter.actionFor = [](const ShortcutChord&) { return std::nullopt; };
  const platform::KeyEvent controlE{26, "\x05", "e", platform::kModifierControl};
  const platform::KeyEvent superX{53, "x", "x", platform::kModifierCommand};
  // Here asked is the expected number of validations and records the number of keys that reach the
  // engine. A disabled item is validated once and the key still goes to the terminal (1, 1); an
  // enabled one runs its command and keeps the key (1, 0); a chord without an item validates
  // nothing (0, 1).
  struct Case {
    const char* name;
    platform::KeyEvent event;
    bool enabled;
    int asked;
    size_t records;
    std::vector<std::string> ran;
  } cases[] = {
      {"control-e, its item disabled", controlE, false, 1, 1, {}},
      {"control-e, its item enabled", controlE, true, 1, 0, {"controlE"}},
      {"super-x, its item disabled", superX, false, 1, 1, {}},
      {"super-x, its item enabled", superX, true, 1, 0, {"superX"}},
      {"super-grave, no item", {49, "`", "`", platform::kModifierCommand}, true, 0, 1, {}},
      {"control-return, no item", {36, "\r", "\r", platform::kModifierControl}, true, 0, 1, {}},
  };
  for (const Case& c : cases) {
    menu->setEnabled("controlE", c.enabled);
    menu->setEnabled("superX", c.enabled);
    asked = 0;
    ran.clear();
    // A recorder made anew in each round counts only the keys of its own case.
    testing::CallRecorder r;
    window.sendKeyDown(c.event);
    EXPECT_EQ(asked, c.asked) << c.name;
    EXPECT_EQ(ran, c.ran) << c.name;
    EXPECT_EQ(r.named("key").size(), c.records) << c.name;
  }
  // The menu's callbacks refer to local variables of this test, while the application keeps the
  // menu beyond it. Leaving it set would let a later key call into variables that are gone.
  platform::Application::shared().setMainMenu(nullptr);
}

// Panes.

// Workspace one: A (left, full height) and B over C on the right;
// workspace two: D.
struct PaneWindow {
  TerminalWindow window{makeRect(0, 0, 800, 600), WindowSettings{}, nullptr, std::make_shared<TestChrome>()};
  std::shared_ptr<TerminalWorkspacesView> view = window_test::makeWorkspacesView(makeRect(0, 0, 800, 600));
  std::shared_ptr<TestCanvas> one = TestCanvas::with({{TestCanvas::pane("A")}, {TestCanvas::pane("B"), TestCanvas::pane("C")}});
  std::shared_ptr<TestCanvas> two = TestCanvas::with({{TestCanvas::pane("D")}});
  PaneWindow() {
    window.setContentView(view);
    window.orderFront();
    view->append(one);
    view->append(two);
    // Selecting also makes A the first responder, which the focus test relies on.
    view->select(0);
  }
  std::shared_ptr<View> pane(const TestCanvas& canvas, size_t column, size_t row = 0) const {
    return canvas.columns[column][row].view;
  }
  // Always starts from workspace one. For a pane of workspace two, call the window directly with
  // that canvas.
  std::shared_ptr<View> adjacent(const View& from, plinket_action_goto_split_e direction, bool cycling = false) const {
    return window.adjacentPane(from, one.get(), direction, cycling);
  }
};

TEST(TerminalWindowPanes, PreviousAndNextStepThroughPanesAndCycleAcrossWorkspaces) {
  PaneWindow w;
  const auto a = w.pane(*w.one, 0), c = w.pane(*w.one, 1, 1), d = w.pane(*w.two, 0);
  // Cycling treats all workspaces as one ring, A, B, C, D and back to A, even though D's workspace
  // is not the selected one. Without cycling the search ends at the edge of the canvas and gives
  // null.
  EXPECT_EQ(w.window.adjacentPane(*d, w.two.get(), PLINKET_GOTO_SPLIT_NEXT, true), a);
  EXPECT_EQ(w.adjacent(*c, PLINKET_GOTO_SPLIT_NEXT, true), d);
  EXPECT_EQ(w.adjacent(*a, PLINKET_GOTO_SPLIT_PREVIOUS, true), d);
  EXPECT_EQ(w.adjacent(*c, PLINKET_GOTO_SPLIT_NEXT), nullptr);
  EXPECT_EQ(w.adjacent(*a, PLINKET_GOTO_SPLIT_PREVIOUS), nullptr);
  for (auto direction : {PLINKET_GOTO_SPLIT_NEXT, PLINKET_GOTO_SPLIT_UP, PLINKET_GOTO_SPLIT_RIGHT}) {
    EXPECT_EQ(w.window.adjacentPane(*d, w.two.get(), direction, false), nullptr);
  }
}

TEST(TerminalWindowPanes, DirectionsPickTheNearestOverlappingPane) {
  PaneWindow w;
  // The test moves these views by hand, and each question is answered from the frames as they are
  // at the call. The order of the steps matters, because every new frame stays in force for the
  // later checks.
  const auto a = w.pane(*w.one, 0), b = w.pane(*w.one, 1, 0), c = w.pane(*w.one, 1, 1);
  EXPECT_EQ(w.adjacent(*a, PLINKET_GOTO_SPLIT_RIGHT), b);  // equal distances: the earlier pane
  EXPECT_EQ(w.adjacent(*c, PLINKET_GOTO_SPLIT_LEFT), a);
  // The content view is flipped: up is towards smaller y.
  EXPECT_EQ(w.adjacent(*c, PLINKET_GOTO_SPLIT_UP), b);
  EXPECT_EQ(w.adjacent(*b, PLINKET_GOTO_SPLIT_DOWN), c);
  EXPECT_EQ(w.adjacent(*b, PLINKET_GOTO_SPLIT_UP), nullptr);
  // C moved up to 350: nearer to A's centre than B.
  c->setFrame(makeRect(400, 260, 400, 300));
  // C's centre is now at y 260 + 150 = 410, which is 110 from A's centre at 300, while B's at 150
  // is 150 away.
  EXPECT_EQ(w.adjacent(*a, PLINKET_GOTO_SPLIT_RIGHT), c);
  // A pane within a point of the start's centre along the axis is no candidate.
  b->setFrame(makeRect(0.5, 0, 400, 300));
  EXPECT_EQ(w.adjacent(*a, PLINKET_GOTO_SPLIT_RIGHT), c);
  // Up from C: B overlaps nothing of C's span and pays for it; A does not.
  b->setFrame(makeRect(900, 0, 100, 100));
  c->setFrame(makeRect(0, 700, 400, 100));
  EXPECT_EQ(w.adjacent(*c, PLINKET_GOTO_SPLIT_UP), a);
}

TEST(TerminalWindowPanes, FocusPrefersThePreviewThenTheFirstResponder) {
  PaneWindow w;
  const auto b = w.pane(*w.one, 1, 0);
  EXPECT_EQ(w.window.focusedTerminal(), w.pane(*w.one, 0));  // the first responder after selecting
  // With the first responder cleared, the window has to fall back on the pane its canvas noted as
  // focused, so this note must come first.
  w.window.paneTookFocus(b);
  w.window.makeFirstResponder(nullptr);
  EXPECT_EQ(w.window.focusedTerminal(), b);  // the canvas's focused pane

  auto preview = TestCanvas::pane("P", Kind::preview);
  w.one->columns.push_back({preview});
  w.one->place();
  w.window.paneTookFocus(preview.view);
  // A focused preview hides the terminals: the answer is null and does not fall back to B, which
  // had the focus before. Callers must be ready for null even when the workspace has terminals.
  EXPECT_EQ(w.window.focusedTerminal(), nullptr);
  EXPECT_EQ(w.window.focusedPane(), preview.view);
  EXPECT_EQ(w.window.settings().background, WindowColor{});  // the configured colours
  // Despite its name, this gives the keyboard to whichever pane is focused, here the preview.
  w.window.focusTerminal();
  EXPECT_EQ(w.window.firstResponder(), preview.view.get());
}

TEST(TerminalWindowLifetime, ARingRemindingOnItsScheduleLeavesBeforeTheScheduleGoes) {
  // The system's answers are replaced so that reminders do not depend on the settings, battery or
  // heat of the machine running the test. The copy is put back at the end for the tests that
  // follow.
  const AmbientMotion::System saved = AmbientMotion::system();
  AmbientMotion::system().reduceMotion = [] { return false; };
  AmbientMotion::system().lowPowerMode = [] { return false; };
  AmbientMotion::system().thermalState = [] { return ThermalState::nominal; };
  // Made outside the block, so the ring outlives the window. The schedule belongs to the window,
  // so the ring has to leave it while the window is being torn down, not when the ring itself
  // dies.
  auto ring = std::make_shared<StatusRingView>();
  {
    TerminalWindow window(makeRect(0, 0, 400, 300), WindowSettings{}, reinterpret_cast<plinket_app_t>(0x1),
                          testChrome());
    window.orderFront();
    window.contentView()->addSubview(ring);
    ring->set(StatusMark(StatusMark::Kind::finished(), SidebarColor::systemRed()), std::nullopt);
    ASSERT_EQ(ring->reminderSchedule(), &window.attentionSchedule());
  }
  // The sanitizers see a release into a destroyed schedule here.
  EXPECT_EQ(ring->reminderSchedule(), nullptr);
  EXPECT_EQ(ring->window(), nullptr);
  AmbientMotion::system() = saved;
}

// A terminal in a panel on a canvas in a window, as the application joins them.
TEST(TerminalWindowPanes, ATerminalReachesItsPanelCanvasAndWindow) {
  window_test::JoinedWindow w;
  testing::ViewFixture f;
  auto canvas = w.canvas();
  int changes = 0;
  canvas->onChange = [&] { ++changes; };
  canvas->appendColumn(f.view, 400);
  CanvasPanelView& panel = *canvas->panels().at(0);
  EXPECT_EQ(f.view->superview(), &panel);

  // The delegate's canvas is the canvas itself, from the first column on,
  // and it hands out the terminal view as the delegate's terminal.
  EXPECT_EQ(f.view->canvasView(), canvas);
  ASSERT_EQ(canvas->terminalFaces().size(), 1u);
  // The terminal is one object seen through two interfaces. The casts pick the matching base, as
  // the address of a base part may differ from that of the whole object.
  EXPECT_EQ(canvas->terminalFaces()[0].get(), static_cast<TerminalView*>(f.view.get()));
  EXPECT_EQ(canvas->paneFaces().at(0).get(), static_cast<DelegatePane*>(f.view.get()));

  // The find bar is the panel's, made by the terminal.
  f.view->showSearch("needle", true);
  ASSERT_NE(panel.searchBar(), nullptr);
  EXPECT_EQ(f.view->searchBar(), panel.searchBar());
  EXPECT_EQ(panel.searchBar()->needle(), "needle");
  // Opening the search moves the keyboard to the bar's field. Hiding it removes the bar, so the
  // terminal must get the keyboard back or the first responder would be left on a view that is
  // gone.
  EXPECT_EQ(w.window->firstResponder(), &panel.searchBar()->field());
  f.view->hideSearch();
  EXPECT_EQ(panel.searchBar(), nullptr);
  EXPECT_EQ(w.window->firstResponder(), f.view.get());

  // A custom title reaches the canvas's columns and is reported.
  changes = 0;
  f.view->setCustomTitle("Build");
  EXPECT_EQ(canvas->navigationColumns().at(0).title, "Build");
  // The counter was set to zero just before, since adding the column and searching may have
  // reported changes too. One title gives exactly one report.
  EXPECT_EQ(changes, 1);

  // The workspace's name only where the window tells workspaces apart.
  EXPECT_EQ(f.view->notificationOrigin().workspace, std::nullopt);
  w.view->setTitle("Servers", 0);
  EXPECT_EQ(f.view->notificationOrigin().workspace, "Servers");

  // Coming forward from another workspace selects the terminal's own.
  w.canvas();
  // Asking for another canvas has put a different workspace in front. Without this the terminal's
  // own would already be selected and comeForward would prove nothing.
  ASSERT_NE(w.view->selectedCanvas(), canvas.get());
  EXPECT_EQ(f.view->notificationOrigin().workspace, "Servers");
  f.view->comeForward();
  EXPECT_EQ(w.view->selectedCanvas(), canvas.get());
  EXPECT_EQ(w.window->firstResponder(), f.view.get());

  // Escape in the terminal closes the overview before the program sees it.
  w.view->toggleOverview();
  ASSERT_TRUE(w.view->overview());
  f.view->keyDown(testing::key(kKeyEscape, "\x1b", "\x1b"));
  EXPECT_FALSE(w.view->overview());
}

}  // namespace
}  // namespace orvane
