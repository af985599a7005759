// The terminal window as a user meets it under a window manager: a double
// click on the title area above the terminals maximises the window and a
// second one gives it its size back; a drag there moves it; the window
// comes back where it was, at its size, after a restart, from the saved
// session and, without one, from the frame it saved under its name; and a
// translucent window asks a compositor that blurs for the blur behind it
// (the KDE hint), and takes the hint back while the power-saver profile of
// a stand-in power-profiles-daemon on the test's bus (which the
// application takes for the system bus) is on.
#include <gio/gio.h>

#include <nlohmann/json.hpp>

#include "OrvaneApp/display_test/StagedApp_test_util.h"
#include "platform/iokit/PowerTestService.h"

namespace orvane::testing {
namespace {

using nlohmann::json;

class WindowDisplay : public OrvaneDisplay {
 protected:
  void SetUp() override {
    OrvaneDisplay::SetUp();
    if (home.empty()) return;
    manager = std::make_unique<WindowManager>(x, home);
    if (!manager->running()) GTEST_SKIP() << "needs openbox (scripts/setup installs it)";
  }
  void TearDown() override {
    manager.reset();
    OrvaneDisplay::TearDown();
  }

  // A point of the title area, three quarters across.
  std::optional<std::pair<int, int>> titleArea(::Window window) {
    const std::optional<int> row = x.titleAreaRow(window);
    if (!row) return std::nullopt;
    return std::pair{x.sizeOf(window).width * 3 / 4, *row};
  }

  // A double click at a point of the window, quicker than GTK's
  // double-click time.
  void doubleClick(::Window window, int wx, int wy) {
    x.pointerAt(window, wx, wy);
    for (int i = 0; i < 2; ++i) {
      XTestFakeButtonEvent(x.display, 1, True, CurrentTime);
      XSync(x.display, False);
      std::this_thread::sleep_for(20ms);
      XTestFakeButtonEvent(x.display, 1, False, CurrentTime);
      XSync(x.display, False);
      std::this_thread::sleep_for(40ms);
    }
  }

  bool maximised(::Window window) {
    return x.hasState(window, "_NET_WM_STATE_MAXIMIZED_VERT") && x.hasState(window, "_NET_WM_STATE_MAXIMIZED_HORZ");
  }

  // The window's frame as the application saved it under its name, or
  // empty.
  std::string savedFrame() {
    const json defaults = json::parse(readFile(defaultsFile(home)), nullptr, false);
    if (!defaults.is_object() || !defaults.contains("NSWindow Frame OrvaneTerminal")) return {};
    return defaults["NSWindow Frame OrvaneTerminal"].value("string", "");
  }

  // Quits through the last window once its shell is idle.
  void quit(App& app, ::Window window) {
    closeIdle(window);
    EXPECT_EQ(app.waitForExit(), 0);
  }

  std::unique_ptr<WindowManager> manager;
};

TEST_F(WindowDisplay, DoubleClickingTheTitleAreaMaximisesTheWindowAndAgainRestoresIt) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::optional<std::pair<int, int>> title;
  ASSERT_TRUE(waitFor([&] { return (title = titleArea(window)).has_value(); })) << "no title area";
  const XServer::Size before = x.sizeOf(window);
  ASSERT_FALSE(maximised(window));

  doubleClick(window, title->first, title->second);
  ASSERT_TRUE(waitFor([&] { return maximised(window); }, 20s)) << "the window was not maximised";
  const Screen* screen = DefaultScreenOfDisplay(x.display);
  EXPECT_TRUE(waitFor([&] { return x.sizeOf(window).width > before.width; }, 20s));
  EXPECT_GE(x.sizeOf(window).width, screen->width - 20);

  // The band stays where it was, at the window's top.
  x.settle(window);
  doubleClick(window, title->first, title->second);
  EXPECT_TRUE(waitFor([&] { return !maximised(window); }, 20s)) << "the window stayed maximised";
  EXPECT_TRUE(waitFor([&] { return x.sizeOf(window).width == before.width; }, 20s));
}

TEST_F(WindowDisplay, AWindowMovedByItsTitleAreaReopensThereAfterARestart) {
  XServer::Place moved;
  XServer::Size size;
  {
    App app(home);
    const ::Window window = start(app);
    ASSERT_NE(window, 0u);
    std::optional<std::pair<int, int>> title;
    ASSERT_TRUE(waitFor([&] { return (title = titleArea(window)).has_value(); })) << "no title area";
    const XServer::Place before = x.placeOf(window);
    size = x.sizeOf(window);

    // Pressed, carried 120 to the right and 70 down, and let go.
    x.pointerAt(window, title->first, title->second);
    x.button(1, true);
    for (int step = 1; step <= 6; ++step) x.pointerAt(window, title->first + 20 * step, title->second + 12 * step);
    x.button(1, false);
    ASSERT_TRUE(waitFor([&] { return x.placeOf(window) != before; }, 20s)) << "the drag did not move the window";
    moved = x.placeOf(window);
    EXPECT_GT(moved.x, before.x + 60);
    EXPECT_GT(moved.y, before.y + 30);
    ASSERT_TRUE(waitFor([&] { return !savedFrame().empty(); }, 20s)) << "no frame was saved";
    quit(app, window);
  }
  // The saved session brings the window back where it was.
  {
    App app(home);
    const ::Window window = start(app);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(waitFor([&] { return x.placeOf(window) == moved; }, 20s))
        << "reopened at " << x.placeOf(window).x << "," << x.placeOf(window).y << ", not " << moved.x << ","
        << moved.y;
    EXPECT_EQ(x.sizeOf(window).width, size.width);
    EXPECT_EQ(x.sizeOf(window).height, size.height);
    quit(app, window);
  }
  // Without a session the frame saved under the window's name does.
  json defaults = json::parse(readFile(defaultsFile(home)), nullptr, false);
  ASSERT_TRUE(defaults.is_object());
  defaults.erase("terminalSession");
  std::ofstream(defaultsFile(home)) << defaults.dump();
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  EXPECT_TRUE(waitFor([&] { return x.placeOf(window) == moved; }, 20s))
      << "reopened at " << x.placeOf(window).x << "," << x.placeOf(window).y << ", not " << moved.x << ","
      << moved.y;
  EXPECT_EQ(x.sizeOf(window).width, size.width);
}

class WindowBlurDisplay : public OrvaneDisplay {
 protected:
  // The X server as a compositor that blurs leaves it: the blur hint's
  // atom on the root window, and the compositing manager's selection
  // held, here by a window of the test's own.
  void announceBlur() {
    const ::Window root = DefaultRootWindow(x.display);
    compositor = XCreateSimpleWindow(x.display, root, 0, 0, 1, 1, 0, 0, 0);
    const long none = 0;
    XChangeProperty(x.display, root, XInternAtom(x.display, "_KDE_NET_WM_BLUR_BEHIND_REGION", False), XA_CARDINAL,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&none), 1);
    XSetSelectionOwner(x.display, XInternAtom(x.display, "_NET_WM_CM_S0", False), compositor, CurrentTime);
    XSync(x.display, False);
  }
  void TearDown() override {
    if (compositor != 0) {
      XDeleteProperty(x.display, DefaultRootWindow(x.display),
                      XInternAtom(x.display, "_KDE_NET_WM_BLUR_BEHIND_REGION", False));
      XDestroyWindow(x.display, compositor);
      XSync(x.display, False);
    }
    OrvaneDisplay::TearDown();
  }
  bool blurred(::Window window) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(x.display, window, XInternAtom(x.display, "_KDE_NET_WM_BLUR_BEHIND_REGION", False), 0, 16,
                       False, AnyPropertyType, &type, &format, &items, &after, &data);
    if (data != nullptr) XFree(data);
    return type == XA_CARDINAL;
  }
  // Waits as waitFor does, answering the bus for the stand-in service.
  static bool pumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = 60s) {
    return waitFor(
        [&] {
          while (g_main_context_iteration(nullptr, FALSE)) {
          }
          return done();
        },
        limit);
  }

  ::Window compositor = 0;
};

TEST_F(WindowBlurDisplay, ATranslucentWindowIsBlurredBehindUnlessThePowerSaverIsOn) {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (bus == nullptr) GTEST_SKIP() << "needs a session bus";
  platform::PowerService profiles = platform::powerProfilesService("balanced");
  ASSERT_TRUE(profiles.start()) << "the test's bus has another power-profiles service";
  presetDefault(home, "importedTerminalSettings",
                R"({"string": "[\"--background-opacity=0.9\", \"--background-blur=true\"]"})");
  announceBlur();
  App app(home, {{"DBUS_SYSTEM_BUS_ADDRESS", bus}});
  std::optional<::Window> shown;
  ASSERT_TRUE(pumpUntil([&] { return (shown = x.windowOf(app.pid())).has_value(); })) << "no window appeared";
  const ::Window window = *shown;
  EXPECT_TRUE(pumpUntil([&] { return blurred(window); }, 30s)) << "no blur was asked for";

  profiles.set(g_variant_new_string("power-saver"));
  EXPECT_TRUE(pumpUntil([&] { return !blurred(window); }, 30s)) << "the blur stayed while saving power";
  profiles.set(g_variant_new_string("balanced"));
  EXPECT_TRUE(pumpUntil([&] { return blurred(window); }, 30s)) << "the blur did not come back";
}

}  // namespace
}  // namespace orvane::testing
