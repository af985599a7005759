// The welcome window as a new user meets it: the first start in a fresh
// home shows it beside the terminal window, the arrow keys walk through
// its ten slides, each slide's demonstration differs from the one before
// and moves on its own (the share card stands still), a screen with too
// few points shows it whole, scaled down, and a start after
// "Don’t show this next time" was ticked shows only the terminal; without
// the tick every start shows it, a restored session included. While its
// demonstration stands still the window draws nothing. Its pictured windows
// show their close button, and the share slide's address opens on the
// desktop.
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {
namespace {

constexpr const char* kWelcomeTitle = "Welcome to Orvane";

// Where the welcome window's content puts its parts (points of the
// 800 × 720 content, which a desktop may frame).
struct WelcomeLayout {
  int left = 0, top = 0;
  static constexpr int stageX = 80, stageY = 171, stageWidth = 640, stageHeight = 360;
  static constexpr int dotsX = 270, dotsY = 650, dotsWidth = 260, dotsHeight = 24;
  static constexpr int checkboxX = 47, checkboxY = 697;
};

// The drawings the X server receives for a window: each report of damage
// to it, taken back at once so that the next drawing reports again.
class Drawings {
 public:
  Drawings(Display* display, ::Window window) : display_(display) {
    int error = 0;
    if (!XDamageQueryExtension(display, &event_, &error)) return;
    damage_ = XDamageCreate(display, window, XDamageReportNonEmpty);
    XSync(display, False);
  }
  ~Drawings() {
    if (damage_ != 0) XDamageDestroy(display_, damage_);
  }
  bool available() const { return damage_ != 0; }
  // The drawings until `end`, looked for every few milliseconds.
  int until(std::chrono::steady_clock::time_point end) {
    int drawings = 0;
    do {
      XSync(display_, False);
      XEvent event;
      while (XCheckTypedEvent(display_, event_ + XDamageNotify, &event)) {
        ++drawings;
        XDamageSubtract(display_, damage_, None, None);
        XSync(display_, False);
      }
      std::this_thread::sleep_for(5ms);
    } while (std::chrono::steady_clock::now() < end);
    return drawings;
  }

 private:
  Display* display_;
  int event_ = 0;
  Damage damage_ = 0;
};

class WelcomeDisplay : public OrvaneDisplay {
 protected:
  // Starts the application for the first time, walks to `slide` (from 0)
  // and hands its window's drawings to `watch` from the moment it shows;
  // then closes the welcome window and the terminal.
  void watchSlide(int slide, const std::function<void(const App&, Drawings&, std::chrono::steady_clock::time_point)>& watch) {
    App app(home, {.firstStart = true});
    ASSERT_GT(app.pid(), 0);
    const std::optional<::Window> welcome = drawnWelcome(app);
    ASSERT_TRUE(welcome) << "no welcome window, or its demonstration was not drawn";
    const WelcomeLayout l = layoutOf(*welcome);
    Drawings drawings(x.display, *welcome);
    if (!drawings.available()) GTEST_SKIP() << "no DAMAGE extension";
    ASSERT_TRUE(walkTo(*welcome, l, slide)) << "Right did not advance";
    watch(app, drawings, std::chrono::steady_clock::now());

    x.closeWindow(*welcome);
    ASSERT_TRUE(waitFor([&] { return !x.windowTitled(app.pid(), kWelcomeTitle).has_value(); }, 10s));
    const std::optional<::Window> terminal = x.windowOf(app.pid());
    ASSERT_TRUE(terminal.has_value());
    closeIdle(*terminal);
    EXPECT_EQ(app.waitForExit(), 0);
  }
  WelcomeLayout layoutOf(::Window window) {
    const XServer::Size size = x.sizeOf(window);
    return {(size.width - 800) / 2, size.height - 720};
  }
  std::vector<unsigned long> stage(::Window window, const WelcomeLayout& l) {
    return x.pixels(window, l.left + l.stageX, l.top + l.stageY, l.stageWidth, l.stageHeight);
  }
  std::vector<unsigned long> dots(::Window window, const WelcomeLayout& l) {
    return x.pixels(window, l.left + l.dotsX, l.top + l.dotsY, l.dotsWidth, l.dotsHeight);
  }
  // Right until the dots show `slide` (counted from 0), from the first.
  bool walkTo(::Window window, const WelcomeLayout& l, int slide) {
    for (int shown = 0; shown < slide; ++shown) {
      const std::vector<unsigned long> before = dots(window, l);
      x.focus(window);
      x.key(XK_Right, false);
      if (!waitFor([&] { return dots(window, l) != before; }, 10s)) return false;
    }
    return true;
  }
  // The welcome window, once its demonstration and its dots are drawn: a
  // window not drawn yet shows what lay under it.
  std::optional<::Window> drawnWelcome(const App& app) {
    std::optional<::Window> welcome;
    if (!waitFor([&] { return (welcome = x.windowTitled(app.pid(), kWelcomeTitle)).has_value(); })) return {};
    const WelcomeLayout l = layoutOf(*welcome);
    if (!waitFor([&] { return varied(stage(*welcome, l)) && varied(dots(*welcome, l)); })) return {};
    return welcome;
  }
  // Help's third item, "Welcome to Orvane".
  void chooseWelcome(const App& app, ::Window window) { chooseMenuItem(app.pid(), window, 7, 2); }
  static bool varied(const std::vector<unsigned long>& pixels) {
    for (unsigned long p : pixels) {
      if (p != pixels.front()) return true;
    }
    return false;
  }
};

// The settings slide moves for ten seconds of its sixteen, then stands
// still with its search results shown: the window draws frames while it
// moves and, playing all along, none while it stands still; nor does the
// application paint the same stage again for itself, which at thirty a
// second takes several times the share of a core allowed here.
TEST_F(WelcomeDisplay, TheDemonstrationDrawsNothingWhileItStandsStill) {
  watchSlide(7, [&](const App& app, Drawings& drawings, std::chrono::steady_clock::time_point shown) {
    EXPECT_GT(drawings.until(shown + 9s), 10) << "the pointer, the search and the results move";
    drawings.until(shown + 10500ms);
    const double cpuBefore = cpuSeconds(app.pid());
    EXPECT_EQ(drawings.until(shown + 14500ms), 0) << "drawn while the results stand still";
    EXPECT_LT((cpuSeconds(app.pid()) - cpuBefore) / 4, 0.05) << "share of a core while the results stand still";
  });
}

// From its seventh second the notifications slide's blocked job only
// pulses its ring: about ten frames a second, eighteen to a pulse of
// 1.8 s, where every tick of a fifteenth of a second drew one.
TEST_F(WelcomeDisplay, TheWaitingRingPulsesInFewerFrames) {
  watchSlide(4, [&](const App&, Drawings& drawings, std::chrono::steady_clock::time_point shown) {
    drawings.until(shown + 7s);
    const int pulsing = drawings.until(shown + 11s);
    // A busy machine draws late and skips steps, never adds frames: only
    // the top is tight.
    EXPECT_GT(pulsing, 4) << "the ring stopped pulsing";
    EXPECT_LE(pulsing, 46) << "frames in four seconds of the pulse alone";
  });
}

TEST_F(WelcomeDisplay, TheFirstStartShowsEverySlideAndALaterStartAfterTheTickDoesNot) {
  {
    App app(home, {.firstStart = true});
    ASSERT_GT(app.pid(), 0);
    std::optional<::Window> welcome;
    ASSERT_TRUE(waitFor([&] { return (welcome = x.windowTitled(app.pid(), kWelcomeTitle)).has_value(); }))
        << "no welcome window at the first start";
    ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 2; })) << "the terminal window opens too";
    const WelcomeLayout l = layoutOf(*welcome);
    ASSERT_TRUE(waitFor([&] { return varied(stage(*welcome, l)); })) << "the demonstration was not drawn";
    x.focus(*welcome);

    // The tick is kept at once, with the window still open.
    x.click(*welcome, l.left + l.checkboxX, l.top + l.checkboxY);
    EXPECT_TRUE(waitFor([&] { return readFile(defaultsFile(home)).find("OrvaneWelcomeDontShowAgain") != std::string::npos; }, 10s))
        << "the preference was not stored";

    std::vector<unsigned long> lastStage = stage(*welcome, l);
    for (int slide = 0; slide < 10; ++slide) {
      SCOPED_TRACE("slide " + std::to_string(slide + 1));
      std::vector<unsigned long> first = stage(*welcome, l);
      if (slide > 0) {
        // The demonstration of each slide is its own.
        EXPECT_NE(first, lastStage);
      }
      if (slide < 9) {
        EXPECT_TRUE(waitFor([&] { return stage(*welcome, l) != first; }, 8s)) << "the demonstration stands still";
      } else {
        std::this_thread::sleep_for(500ms);
        EXPECT_EQ(stage(*welcome, l), first) << "the share card is a still picture";
      }
      lastStage = stage(*welcome, l);
      const std::vector<unsigned long> dotsBefore = dots(*welcome, l);
      x.focus(*welcome);
      x.key(XK_Right, false);
      if (slide < 9) {
        ASSERT_TRUE(waitFor([&] { return dots(*welcome, l) != dotsBefore; }, 10s)) << "Right did not advance";
        std::this_thread::sleep_for(150ms);
      }
    }
    // Right on the last slide closes the window; the terminal stays.
    EXPECT_TRUE(waitFor([&] { return !x.windowTitled(app.pid(), kWelcomeTitle).has_value(); }, 10s));
    const std::optional<::Window> terminal = x.windowOf(app.pid());
    ASSERT_TRUE(terminal.has_value());
    closeIdle(*terminal);
    EXPECT_EQ(app.waitForExit(), 0);
  }
  std::string stored = readFile(defaultsFile(home));
  std::erase_if(stored, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
  EXPECT_NE(stored.find(R"("OrvaneWelcomeDontShowAgain":{"boolean":true})"), std::string::npos) << stored;

  App again(home, {.firstStart = true});
  const ::Window terminal = start(again);
  ASSERT_NE(terminal, 0u);
  std::this_thread::sleep_for(1500ms);
  EXPECT_FALSE(x.windowTitled(again.pid(), kWelcomeTitle).has_value()) << "the welcome window came back";
  EXPECT_EQ(x.windowsOf(again.pid()).size(), 1u);
  closeIdle(terminal);
  EXPECT_EQ(again.waitForExit(), 0);
}

// The exit command (Super and the full stop) closes the window from any
// slide and leaves the terminal; without the tick the next start shows the
// welcome again, from its first slide.
TEST_F(WelcomeDisplay, TheExitCommandClosesItAndWithoutTheTickTheNextStartShowsItAgain) {
  std::vector<unsigned long> first;
  {
    App app(home, {.firstStart = true});
    ASSERT_GT(app.pid(), 0);
    const std::optional<::Window> welcome = drawnWelcome(app);
    ASSERT_TRUE(welcome) << "no welcome window, or its demonstration was not drawn";
    const WelcomeLayout l = layoutOf(*welcome);
    first = dots(*welcome, l);
    ASSERT_TRUE(walkTo(*welcome, l, 2)) << "Right did not advance";
    x.focus(*welcome);
    x.chord({XK_Super_L}, XK_period);
    EXPECT_TRUE(waitFor([&] { return !x.windowTitled(app.pid(), kWelcomeTitle).has_value(); }, 10s))
        << "the exit command left the welcome window open";
    const std::optional<::Window> terminal = x.windowOf(app.pid());
    ASSERT_TRUE(terminal.has_value());
    closeIdle(*terminal);
    EXPECT_EQ(app.waitForExit(), 0);
  }
  std::string stored = readFile(defaultsFile(home));
  std::erase_if(stored, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
  EXPECT_EQ(stored.find(R"("OrvaneWelcomeDontShowAgain":{"boolean":true})"), std::string::npos) << stored;
  App again(home, {.firstStart = true});
  const std::optional<::Window> welcome = drawnWelcome(again);
  ASSERT_TRUE(welcome) << "no welcome window at the next start";
  EXPECT_EQ(dots(*welcome, layoutOf(*welcome)), first) << "not on the first slide";
}

// A start that brings a saved session back is no launch request: without
// the tick the welcome shows beside the restored terminal, which is back in
// its folder.
TEST_F(WelcomeDisplay, ARestoredSessionStillShowsTheWelcomeWithoutTheTick) {
  fs::create_directories(home / "project");
  const auto terminalOf = [&](const App& app) -> std::optional<::Window> {
    for (::Window window : x.windowsOf(app.pid()))
      if (x.titleOf(window) != kWelcomeTitle) return window;
    return std::nullopt;
  };
  {
    App app(home, {.firstStart = true});
    const std::optional<::Window> welcome = drawnWelcome(app);
    ASSERT_TRUE(welcome) << "no welcome window at the first start";
    x.focus(*welcome);
    x.key(XK_Escape, false);
    ASSERT_TRUE(waitFor([&] { return !x.windowTitled(app.pid(), kWelcomeTitle).has_value(); }, 10s));
    const std::optional<::Window> terminal = terminalOf(app);
    ASSERT_TRUE(terminal.has_value());
    x.focus(*terminal);
    ASSERT_TRUE(runTyped("cd $HOME/project"));
    ASSERT_TRUE(waitFor([&] { return readFile(defaultsFile(home)).find("/project\"") != std::string::npos; }))
        << "the session was not saved with the folder";
    ASSERT_EQ(kill(app.pid(), SIGTERM), 0);
    EXPECT_EQ(app.waitForExit(), 0);
  }
  App again(home, {.firstStart = true});
  ASSERT_TRUE(drawnWelcome(again)) << "no welcome window beside the restored session";
  const std::optional<::Window> terminal = terminalOf(again);
  ASSERT_TRUE(terminal.has_value());
  x.focus(*terminal);
  ASSERT_TRUE(runTyped("pwd >$HOME/where.txt"));
  EXPECT_EQ(readFile(home / "where.txt"), (home / "project").string() + "\n") << "the session was not restored";
}

// A first start asked to open a folder puts its terminal there and shows
// no welcome window for that start.
TEST_F(WelcomeDisplay, AFirstStartThatOpensAFolderShowsNoWelcome) {
  const fs::path project = home / "project";
  fs::create_directories(project);
  App app(home, {.firstStart = true, .arguments = {project.string()}});
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  ASSERT_TRUE(runTyped("pwd >$HOME/where.txt"));
  EXPECT_EQ(readFile(home / "where.txt"), project.string() + "\n");
  std::this_thread::sleep_for(1500ms);
  EXPECT_FALSE(x.windowTitled(app.pid(), kWelcomeTitle).has_value()) << "the welcome window showed";
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u);
  // Its one workspace: no default terminal opened beside the folder's.
  EXPECT_EQ(x.titleOf(terminal), "Workspace 1");
}

// At a desktop scale of two this screen has 640 × 512 points, fewer than
// the window's 800 × 720: the window shows on it whole, scaled down with
// its proportions, its demonstration and dots drawn where the smaller
// layout puts them, and a click on the checkbox there is kept.
TEST_F(WelcomeDisplay, OnAScreenTooSmallForItTheWindowShowsWholeScaledDown) {
  App app(home, {.firstStart = true, .environment = {{"GDK_SCALE", "2"}}});
  ASSERT_GT(app.pid(), 0);
  std::optional<::Window> welcome;
  ASSERT_TRUE(waitFor([&] { return (welcome = x.windowTitled(app.pid(), kWelcomeTitle)).has_value(); }));
  ASSERT_TRUE(x.settle(*welcome));
  const XServer::Size size = x.sizeOf(*welcome);
  const XServer::Place place = x.placeOf(*welcome);
  const Screen* screen = DefaultScreenOfDisplay(x.display);
  EXPECT_TRUE(place.x >= 0 && place.y >= 0 && place.x + size.width <= screen->width &&
              place.y + size.height <= screen->height)
      << size.width << "x" << size.height << " at " << place.x << "," << place.y;
  EXPECT_NEAR(double(size.width) / size.height, 800.0 / 720, 0.01) << size.width << "x" << size.height;

  // The window's pixels to a point of the layout: two unscaled.
  const double s = std::min(size.width / 800.0, size.height / 720.0);
  const auto at = [s](int point) { return int(std::lround(point * s)); };
  ASSERT_LT(s, 1.5) << "not scaled down";
  const auto stage = [&] {
    return x.pixels(*welcome, at(WelcomeLayout::stageX + 20), at(WelcomeLayout::stageY + 20),
                    at(WelcomeLayout::stageWidth - 40), at(WelcomeLayout::stageHeight - 40));
  };
  const auto dots = [&] {
    return x.pixels(*welcome, at(WelcomeLayout::dotsX), at(WelcomeLayout::dotsY), at(WelcomeLayout::dotsWidth),
                    at(WelcomeLayout::dotsHeight));
  };
  EXPECT_TRUE(waitFor([&] { return varied(stage()) && varied(dots()); })) << "no demonstration or dots there";
  // The view paints the whole window, which has no background of its own:
  // the far corner shows the colour of the near one.
  EXPECT_EQ(x.pixels(*welcome, size.width - 6, size.height - 6, 4, 4), x.pixels(*welcome, 2, 2, 4, 4));
  x.focus(*welcome);
  x.click(*welcome, at(WelcomeLayout::checkboxX), at(WelcomeLayout::checkboxY));
  EXPECT_TRUE(waitFor([&] { return readFile(defaultsFile(home)).find("OrvaneWelcomeDontShowAgain") != std::string::npos; }, 10s))
      << "the click on the checkbox was not kept";
}

// Left on the first slide stays there, an arrow with Shift held is no
// navigation key, and Escape closes the window; the terminal stays, with
// the keys.
TEST_F(WelcomeDisplay, EscapeClosesAndOnlyPlainArrowsMoveThroughTheSlides) {
  App app(home, {.firstStart = true});
  ASSERT_GT(app.pid(), 0);
  const std::optional<::Window> welcome = drawnWelcome(app);
  ASSERT_TRUE(welcome) << "no welcome window, or its demonstration was not drawn";
  const WelcomeLayout l = layoutOf(*welcome);
  const std::vector<unsigned long> first = dots(*welcome, l);
  x.focus(*welcome);
  x.key(XK_Left, false);
  x.chord({XK_Shift_L}, XK_Right);
  x.key(XK_Right, false);
  ASSERT_TRUE(waitFor([&] { return dots(*welcome, l) != first; }, 10s)) << "Right did not advance";
  // One slide on, not two: Left comes back to the first.
  x.key(XK_Left, false);
  EXPECT_TRUE(waitFor([&] { return dots(*welcome, l) == first; }, 10s)) << "not one slide from the first";

  x.key(XK_Escape, false);
  EXPECT_TRUE(waitFor([&] { return !x.windowTitled(app.pid(), kWelcomeTitle).has_value(); }, 10s))
      << "Escape did not close the welcome window";
  const std::optional<::Window> terminal = x.windowOf(app.pid());
  ASSERT_TRUE(terminal.has_value());
  // The window gone hands the keys back a moment later.
  EXPECT_TRUE(waitFor([&] { return x.focusIsIn(*terminal); })) << "the keys did not come back to the terminal";
  x.type("echo back >$HOME/back\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "back") == "back\n"; }, 20s)) << "the terminal took no keys";
  closeIdle(*terminal);
  EXPECT_EQ(app.waitForExit(), 0);
}

// With the mouse: Continue and Back step through the slides, a dot shows
// its slide, and "Get Started" on the last slide closes the window; Return
// is Continue.
TEST_F(WelcomeDisplay, TheButtonsDotsAndReturnMoveThroughTheSlides) {
  App app(home, {.firstStart = true});
  ASSERT_GT(app.pid(), 0);
  const std::optional<::Window> welcome = drawnWelcome(app);
  ASSERT_TRUE(welcome) << "no welcome window, or its demonstration was not drawn";
  const WelcomeLayout l = layoutOf(*welcome);
  // The navigation row's middle, and where its parts lie along it.
  const int rowY = l.top + 648 + 14;
  const int back = l.left + 80, primary = l.left + 705;
  const auto dot = [&](int slide) { return l.left + 283 + 26 * slide; };
  const auto changes = [&](const std::function<void()>& act) {
    const std::vector<unsigned long> before = dots(*welcome, l);
    act();
    return waitFor([&] { return dots(*welcome, l) != before; }, 10s);
  };
  const std::vector<unsigned long> first = dots(*welcome, l);
  ASSERT_TRUE(changes([&] { x.click(*welcome, primary, rowY); })) << "Continue did not advance";
  const std::vector<unsigned long> second = dots(*welcome, l);
  ASSERT_TRUE(changes([&] { x.click(*welcome, back, rowY); })) << "Back did not go back";
  EXPECT_EQ(dots(*welcome, l), first);
  ASSERT_TRUE(changes([&] { x.click(*welcome, dot(1), rowY); })) << "the second dot did nothing";
  EXPECT_EQ(dots(*welcome, l), second);

  x.focus(*welcome);
  ASSERT_TRUE(changes([&] { x.key(XK_Return, false); })) << "Return did not advance";
  ASSERT_TRUE(changes([&] { x.key(XK_Left, false); }));
  EXPECT_EQ(dots(*welcome, l), second) << "Return went further than the next slide";

  ASSERT_TRUE(changes([&] { x.click(*welcome, dot(9), rowY); })) << "the last dot did nothing";
  x.click(*welcome, primary, rowY);
  EXPECT_TRUE(waitFor([&] { return !x.windowTitled(app.pid(), kWelcomeTitle).has_value(); }, 10s))
      << "Get Started left the window open";
  const std::optional<::Window> terminal = x.windowOf(app.pid());
  ASSERT_TRUE(terminal.has_value());
  closeIdle(*terminal);
  EXPECT_EQ(app.waitForExit(), 0);
}

// The pictured terminal windows show the desktop's close button at the
// right end of their title bars, clear of the navigator beside it: on the
// first slide and on the notifications slide's window.
TEST_F(WelcomeDisplay, ThePicturedWindowsShowTheirCloseButtonBesideTheNavigator) {
  App app(home, {.firstStart = true});
  ASSERT_GT(app.pid(), 0);
  const std::optional<::Window> welcome = drawnWelcome(app);
  ASSERT_TRUE(welcome) << "no welcome window, or its demonstration was not drawn";
  const WelcomeLayout l = layoutOf(*welcome);
  // The button's cross: light strokes about the stage's point (936, 26),
  // shown at two thirds; the navigator's track there is near black.
  const auto crossShows = [&] {
    const std::vector<unsigned long> around =
        x.pixels(*welcome, l.left + l.stageX + 618, l.top + l.stageY + 11, 12, 12);
    return std::ranges::any_of(around, [](unsigned long p) {
      return ((p >> 16) & 0xff) > 0x90 && ((p >> 8) & 0xff) > 0x90 && (p & 0xff) > 0x90;
    });
  };
  EXPECT_TRUE(waitFor(crossShows, 5s)) << "the first slide's window has no close button";
  ASSERT_TRUE(walkTo(*welcome, l, 4)) << "Right did not advance";
  // Before its banner comes at six seconds over that corner.
  EXPECT_TRUE(waitFor(crossShows, 5s)) << "the notifications slide's window has no close button";
}

// The share slide's web address is a link: a click on it hands it to the
// desktop's handler of web addresses.
TEST_F(WelcomeDisplay, TheShareSlidesAddressOpensOnTheDesktop) {
  const fs::path opened = installNotingApplication(home, "x-scheme-handler/https");
  App app(home, {.firstStart = true});
  ASSERT_GT(app.pid(), 0);
  const std::optional<::Window> welcome = drawnWelcome(app);
  ASSERT_TRUE(welcome) << "no welcome window, or its demonstration was not drawn";
  const WelcomeLayout l = layoutOf(*welcome);
  ASSERT_TRUE(walkTo(*welcome, l, 9)) << "Right did not advance";
  // The address ends the line under the title, right of its middle.
  x.click(*welcome, l.left + 460, l.top + 600);
  EXPECT_TRUE(waitFor([&] { return readFile(opened) == "https://orvane.dev/\n"; }, 10s)) << readFile(opened);
}

// Once the welcome is not to show at start, Help's "Welcome to Orvane"
// still opens it; chosen again while it shows a later slide, the same
// window starts over from the first, playing.
TEST_F(WelcomeDisplay, TheHelpMenuOpensItAndChosenAgainStartsItOver) {
  App app(home);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  EXPECT_FALSE(x.windowTitled(app.pid(), kWelcomeTitle).has_value()) << "shown at start";
  chooseWelcome(app, terminal);
  const std::optional<::Window> welcome = drawnWelcome(app);
  ASSERT_TRUE(welcome) << "the menu did not open it";
  const WelcomeLayout l = layoutOf(*welcome);
  const std::vector<unsigned long> first = dots(*welcome, l);
  ASSERT_TRUE(walkTo(*welcome, l, 3)) << "Right did not advance";

  x.focus(terminal);
  chooseWelcome(app, terminal);
  EXPECT_TRUE(waitFor([&] { return dots(*welcome, l) == first; }, 10s)) << "not back on the first slide";
  EXPECT_EQ(x.windowTitled(app.pid(), kWelcomeTitle), welcome) << "not the same window";
  const std::vector<unsigned long> shown = stage(*welcome, l);
  EXPECT_TRUE(waitFor([&] { return stage(*welcome, l) != shown; }, 8s)) << "the demonstration stands still";
}

// With the desktop's wish for less motion the demonstration shows each
// slide's still frame and no play/pause button; the slides still change.
TEST_F(WelcomeDisplay, WithLessMotionEachSlideStandsStillWithoutAPlayPauseButton) {
  fs::create_directories(home / ".config/gtk-4.0");
  std::ofstream(home / ".config/gtk-4.0/settings.ini")
      << "[Settings]\ngtk-cursor-blink=false\ngtk-enable-animations=false\n";
  App app(home, {.firstStart = true});
  ASSERT_GT(app.pid(), 0);
  const std::optional<::Window> welcome = drawnWelcome(app);
  ASSERT_TRUE(welcome) << "no welcome window, or its demonstration was not drawn";
  const WelcomeLayout l = layoutOf(*welcome);
  // Where the button would be: 26 points square, 22 from the right edge
  // and 34 from the top.
  const std::vector<unsigned long> corner = x.pixels(*welcome, l.left + 800 - 22 - 26, l.top + 34, 26, 26);
  ASSERT_FALSE(corner.empty());
  EXPECT_FALSE(varied(corner)) << "a play/pause button shows";
  for (int slide = 0; slide < 2; ++slide) {
    SCOPED_TRACE("slide " + std::to_string(slide + 1));
    const std::vector<unsigned long> first = stage(*welcome, l);
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(stage(*welcome, l), first) << "the demonstration moves";
    x.focus(*welcome);
    const std::vector<unsigned long> dotsBefore = dots(*welcome, l);
    x.key(XK_Right, false);
    ASSERT_TRUE(waitFor([&] { return dots(*welcome, l) != dotsBefore; }, 10s)) << "Right did not advance";
    EXPECT_TRUE(waitFor([&] { return stage(*welcome, l) != first; }, 10s)) << "the next slide looks the same";
  }
}

// The play/pause button in the top right corner says in a tool tip what
// a click on it does: pause while the demonstration plays, play once it
// is paused.
TEST_F(WelcomeDisplay, ThePlayPauseButtonsToolTipSaysWhatAClickDoes) {
  App app(home, {.firstStart = true});
  ASSERT_GT(app.pid(), 0);
  const std::optional<::Window> welcome = drawnWelcome(app);
  ASSERT_TRUE(welcome) << "no welcome window, or its demonstration was not drawn";
  const WelcomeLayout l = layoutOf(*welcome);
  // The button's middle: 22 points from the right edge and 34 from the
  // top, 26 points square.
  const int buttonX = l.left + 800 - 22 - 13, buttonY = l.top + 34 + 13;
  const auto away = [&] {
    x.pointerAt(*welcome, l.left + 400, l.top + 100);
    return waitFor([&] { return x.popUpWindows(app.pid()).empty(); }, 20s);
  };
  ASSERT_TRUE(away()) << "a pop-up shows before the pointer rests on the button";
  const std::optional<XServer::Size> pause = x.restingToolTip(app.pid(), *welcome, buttonX, buttonY);
  ASSERT_TRUE(pause) << "no tool tip over the button while playing";

  x.click(*welcome, buttonX, buttonY);
  ASSERT_TRUE(away()) << "the tool tip stayed";
  ASSERT_TRUE(x.settle(*welcome, l.left + l.stageX, l.top + l.stageY, l.stageWidth, l.stageHeight))
      << "the click did not pause the demonstration";
  // The pointer comes to the button in two steps, as a hand brings it.
  x.pointerAt(*welcome, buttonX - 4, buttonY);
  const std::optional<XServer::Size> play = x.restingToolTip(app.pid(), *welcome, buttonX, buttonY);
  ASSERT_TRUE(play) << "no tool tip over the button while paused";
  // "Play animation" is the shorter text.
  EXPECT_LT(play->width, pause->width);
}

// The window keeps the one size its content is laid out for: the desktop
// is told that its smallest and largest sizes are that size.
TEST_F(WelcomeDisplay, TheDesktopIsToldTheWindowCannotBeResized) {
  App app(home, {.firstStart = true});
  ASSERT_GT(app.pid(), 0);
  std::optional<::Window> welcome;
  ASSERT_TRUE(waitFor([&] { return (welcome = x.windowTitled(app.pid(), kWelcomeTitle)).has_value(); }));
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(waitFor([&] {
    return XGetWMNormalHints(x.display, *welcome, &hints, &supplied) != 0 && (hints.flags & PMinSize) != 0 &&
           (hints.flags & PMaxSize) != 0;
  })) << "no smallest and largest size";
  EXPECT_EQ(hints.min_width, hints.max_width);
  EXPECT_EQ(hints.min_height, hints.max_height);
  EXPECT_GE(hints.min_width, 800);
  EXPECT_GE(hints.min_height, 720);
}

}  // namespace
}  // namespace orvane::testing
