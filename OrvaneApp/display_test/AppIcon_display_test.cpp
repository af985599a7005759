// The chosen icon reaches the desktop: the Dock-tile helper, already
// running with the default icon or started by the application when none
// runs, is told of the stored choice when the application starts, and of a
// choice made in the settings while it runs, and puts that picture into the
// user's icon theme. The settings' tiles
// show each icon's picture and mark the chosen one, and the windows carry
// the chosen picture as their icon.
#include <gio/gio.h>

#include <algorithm>
#include <climits>
#include <map>
#include <set>

#include "OrvaneApp/display_test/Automation_test_util.h"
#include "OrvaneApp/display_test/PrintedBindings_test_util.h"
#include "OrvaneApp/display_test/StagedApp_test_util.h"
#include "OrvaneApp/ui/AppIcon.h"

namespace orvane::testing {
namespace {

const fs::path kHelper = fs::path(ORVANE_STAGE_DIR) / "libexec/orvane/orvane-dock-tile";
constexpr const char* kGreenScreen = R"({"string": "green-screen"})";

fs::path themeIcon(const fs::path& home) {
  return home / ".local/share/icons/hicolor/512x512/apps/dev.orvane.Orvane.png";
}

// The helper of a home, started once the previous one has left the bus
// (until then a new one sees the name taken and ends at once).
std::unique_ptr<App> startHelper(const fs::path& home) {
  std::unique_ptr<App> helper;
  waitFor(
      [&] {
        helper = std::make_unique<App>(home, AppOptions{.program = kHelper});
        return waitFor([&] { return fs::exists(themeIcon(home)) || !alive(helper->pid()); }, 10s) &&
               fs::exists(themeIcon(home));
      },
      30s);
  return helper;
}

class AppIconDisplay : public OrvaneDisplay {};

// The picture the helper shows for Green Screen when it reads the choice
// itself, and the user's home whose own helper shows the default icon.
struct Stage {
  std::string chosen;
  fs::path user;
  std::unique_ptr<App> helper;

  bool showsTheChoice() const {
    return waitFor([&] { return readFile(themeIcon(user)) == chosen; }, 20s);
  }
};

// The picture the helper shows for Green Screen when it reads the choice
// itself; empty when it showed none.
std::string greenScreenPicture(const fs::path& reference) {
  presetDefault(reference, "appIcon", kGreenScreen);
  auto helper = startHelper(reference);
  return fs::exists(themeIcon(reference)) ? readFile(themeIcon(reference)) : std::string();
}

Stage stage(const fs::path& home) {
  Stage out{greenScreenPicture(home / "reference"), home / "user", nullptr};
  if (out.chosen.empty()) return out;
  out.helper = startHelper(out.user);
  if (!fs::exists(themeIcon(out.user))) out.helper.reset();
  else EXPECT_NE(readFile(themeIcon(out.user)), out.chosen) << "the default icon first";
  return out;
}

TEST_F(AppIconDisplay, TheStoredChoiceReachesTheRunningHelperAtLaunch) {
  ASSERT_TRUE(fs::exists(kHelper));
  const Stage s = stage(home);
  ASSERT_TRUE(s.helper);
  presetDefault(s.user, "appIcon", kGreenScreen);
  App app(s.user, {.output = home / "output.log"});
  start(app);
  EXPECT_TRUE(s.showsTheChoice()) << "the helper did not show the chosen icon; " << readFile(home / "output.log");
  EXPECT_TRUE(alive(s.helper->pid()));
}

// Its tiles are pressed as a screen reader presses them.
class AppIconChoiceDisplay : public AutomationSettingsDisplay {};

TEST_F(AppIconChoiceDisplay, AnIconChosenInTheSettingsReachesTheRunningHelper) {
  ASSERT_TRUE(fs::exists(kHelper));
  const Stage s = stage(home);
  ASSERT_TRUE(s.helper);
  App app(s.user, {.output = home / "output.log", .environment = environment()});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.chord({XK_Control_L, XK_Shift_L}, XK_comma);
  ASSERT_TRUE(waitFor([&] { return x.windowTitled(app.pid(), "Settings").has_value(); }));
  ASSERT_TRUE(press(app, "General")) << "no General page";
  ASSERT_TRUE(press(app, "Green Screen")) << atspi("tree " + std::to_string(app.pid()));
  EXPECT_TRUE(s.showsTheChoice()) << "the helper did not show the chosen icon; " << readFile(home / "output.log");
}

// Whether a helper holds its bus name on the test's session bus.
bool helperOnBus() {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return false;
  GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "NameHasOwner",
                                                g_variant_new("(s)", "dev.orvane.Orvane.DockTile"),
                                                G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  gboolean owned = FALSE;
  if (reply != nullptr) {
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
  }
  g_object_unref(bus);
  return owned;
}

// Right after an install, or once the helper has ended, nothing starts it
// before the next login: the application starts its own tree's helper,
// which outlives it, and a later start leaves that one at work.
TEST_F(AppIconChoiceDisplay, WithNoHelperRunningTheApplicationStartsOneThatShowsTheChoice) {
  ASSERT_TRUE(fs::exists(kHelper));
  const std::string chosen = greenScreenPicture(home / "reference");
  ASSERT_FALSE(chosen.empty());
  ASSERT_TRUE(waitFor([] { return !helperOnBus(); }, 30s)) << "a helper of another home still runs";
  const fs::path user = home / "user";
  std::string bundled;
  {
    App app(user, {.output = home / "output.log", .environment = environment()});
    ASSERT_NE(start(app), 0u);
    ASSERT_TRUE(waitFor([&] { return iconHelpersOf(user).size() == 1 && fs::exists(themeIcon(user)); }, 20s))
        << iconHelpersOf(user).size() << " helpers; " << readFile(home / "output.log");
    bundled = readFile(themeIcon(user));
    EXPECT_NE(bundled, chosen) << "the default icon first";
    x.chord({XK_Control_L, XK_Shift_L}, XK_comma);
    ASSERT_TRUE(waitFor([&] { return x.windowTitled(app.pid(), "Settings").has_value(); }));
    ASSERT_TRUE(press(app, "General")) << "no General page";
    ASSERT_TRUE(press(app, "Green Screen")) << atspi("tree " + std::to_string(app.pid()));
    EXPECT_TRUE(waitFor([&] { return readFile(themeIcon(user)) == chosen; }, 20s))
        << "the helper did not show the chosen icon; " << readFile(home / "output.log");
  }
  const std::vector<pid_t> first = iconHelpersOf(user);
  ASSERT_EQ(first.size(), 1u) << "the helper did not outlive the application";

  App again(user, {.output = home / "output.log", .environment = environment()});
  std::set<pid_t> seen;
  std::optional<::Window> window;
  // Every helper at work while the second start comes up, its window drawn.
  ASSERT_TRUE(waitFor([&] {
    for (pid_t helper : iconHelpersOf(user)) seen.insert(helper);
    window = x.windowOf(again.pid());
    return window && x.markedPixels(*window) > 50;
  }));
  x.focus(*window);
  x.chord({XK_Control_L, XK_Shift_L}, XK_comma);
  ASSERT_TRUE(waitFor([&] { return x.windowTitled(again.pid(), "Settings").has_value(); }));
  ASSERT_TRUE(press(again, "General")) << "no General page";
  ASSERT_TRUE(press(again, "Colour Dark"));
  EXPECT_TRUE(waitFor([&] {
    for (pid_t helper : iconHelpersOf(user)) seen.insert(helper);
    const std::string shown = readFile(themeIcon(user));
    return !shown.empty() && shown != chosen && shown != bundled;
  }, 20s)) << "the helper did not follow the second start's choice";
  EXPECT_EQ(seen, std::set<pid_t>(first.begin(), first.end())) << "a second helper started";
}

// The application and the helper each keep their own list of the icons:
// every tile, pressed in turn, reaches the helper as a picture of its own,
// and the last one chosen is what a helper started afresh, at the next
// login, shows once the application has quit.
TEST_F(AppIconChoiceDisplay, EveryIconChosenInTheSettingsReachesTheHelperAndOutlivesARestart) {
  ASSERT_TRUE(fs::exists(kHelper));
  const fs::path user = home / "user";
  std::unique_ptr<App> helper = startHelper(user);
  ASSERT_TRUE(fs::exists(themeIcon(user)));
  std::map<std::string, std::string> pictures{{"1-bit", readFile(themeIcon(user))}};
  App app(user, {.output = home / "output.log", .environment = environment()});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.chord({XK_Control_L, XK_Shift_L}, XK_comma);
  ASSERT_TRUE(waitFor([&] { return x.windowTitled(app.pid(), "Settings").has_value(); }));
  ASSERT_TRUE(press(app, "General")) << "no General page";
  auto shows = [&](const std::string& title) {
    return waitFor([&] { return readFile(themeIcon(user)) == pictures.at(title); }, 20s);
  };
  for (const char* title : {"Colour Light", "Colour Dark", "Pixel", "Green Screen", "VT dots"}) {
    ASSERT_TRUE(press(app, title)) << atspi("tree " + std::to_string(app.pid()));
    std::string shown;
    EXPECT_TRUE(waitFor([&] {
      shown = readFile(themeIcon(user));
      return !shown.empty() &&
             std::none_of(pictures.begin(), pictures.end(), [&](const auto& seen) { return seen.second == shown; });
    }, 20s)) << title << " did not reach the helper as a picture of its own; " << readFile(home / "output.log");
    pictures[title] = shown;
  }
  ASSERT_TRUE(press(app, "1-bit"));
  EXPECT_TRUE(shows("1-bit")) << "the default icon did not return";
  ASSERT_TRUE(press(app, "Pixel"));
  ASSERT_TRUE(shows("Pixel"));

  // Quitting asks first, about restoring the windows.
  x.focus(window);
  x.chord({XK_Control_L, XK_Shift_L}, XK_q);
  ASSERT_TRUE(press(app, "Quit")) << atspi("tree " + std::to_string(app.pid()));
  ASSERT_EQ(app.waitForExit(), 0);
  helper.reset();
  ASSERT_TRUE(fs::remove(themeIcon(user)));
  helper = startHelper(user);
  EXPECT_TRUE(shows("Pixel")) << "a new helper did not show the choice the settings saved";
}

// The General page's icon tiles as the window draws them.
class AppIconTilesDisplay : public AppIconChoiceDisplay {
 protected:
  using Colour = std::function<bool(int r, int g, int b)>;
  static bool phosphor(int r, int g, int b) { return g > 2 * r + 4 && g > b; }  // Green Screen's artwork
  static bool ember(int r, int g, int b) { return r > 200 && g < 120 && b < 60; }  // Colour Light's
  static bool accent(int r, int g, int b) { return b > r + 100 && b > g + 40; }

  // The settings window, on its General page.
  ::Window openGeneral(const App& app) {
    x.chord({XK_Control_L, XK_Shift_L}, XK_comma);
    std::optional<::Window> settings;
    EXPECT_TRUE(waitFor([&] { return (settings = x.windowTitled(app.pid(), "Settings")).has_value(); }));
    EXPECT_TRUE(press(app, "General")) << "no General page";
    return settings.value_or(0);
  }
  static std::optional<Box> tile(const App& app, const std::string& title) {
    return extents(app, "push button", title);
  }
  // How many of a tile's pixels are in `colour`; -1 while it is not there.
  int count(const App& app, ::Window settings, const std::string& title, const Colour& colour) {
    const std::optional<Box> box = tile(app, title);
    if (!box || box->width <= 0 || box->height <= 0) return -1;
    int n = 0;
    for (unsigned long p : x.pixels(settings, box->x, box->y, box->width, box->height))
      n += colour(int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff));
    return n;
  }
  bool selected(const App& app, const std::string& title) {
    const std::string states = atspi("states " + std::to_string(app.pid()) + " 'push button' '" + title + "'");
    return states.find("selected\n") != std::string::npos;
  }
  // A quarter of the 104-point square the pictures fit.
  static constexpr int kPicture = 104 * 104 / 4;
};

TEST_F(AppIconTilesDisplay, TheTilesShowTheirArtworkAndTheChosenOneInTheAccentColour) {
  App app(home, {.output = home / "output.log", .environment = environment()});
  ASSERT_NE(start(app), 0u);
  const ::Window settings = openGeneral(app);
  ASSERT_NE(settings, 0u);
  EXPECT_TRUE(waitFor([&] { return count(app, settings, "Green Screen", phosphor) > kPicture; }))
      << count(app, settings, "Green Screen", phosphor) << " green pixels; " << atspi("tree " + std::to_string(app.pid()));
  EXPECT_TRUE(waitFor([&] { return count(app, settings, "Colour Light", ember) > 0; }));
  EXPECT_EQ(count(app, settings, "1-bit", phosphor), 0);
  // Nothing stored: the default tile is the chosen one.
  EXPECT_TRUE(selected(app, "1-bit"));
  EXPECT_GT(count(app, settings, "1-bit", accent), 0);
  EXPECT_FALSE(selected(app, "Green Screen"));
  EXPECT_EQ(count(app, settings, "Green Screen", accent), 0);

  ASSERT_TRUE(press(app, "Green Screen"));
  EXPECT_TRUE(waitFor([&] { return selected(app, "Green Screen") && !selected(app, "1-bit"); }));
  EXPECT_TRUE(waitFor([&] {
    return count(app, settings, "Green Screen", accent) > 0 && count(app, settings, "1-bit", accent) == 0;
  })) << "the accent did not move to the chosen tile";
}

TEST_F(AppIconTilesDisplay, ATileWhoseArtworkIsMissingHasNoPictureButStillChooses) {
  const fs::path root = home / "opt/orvane";
  fs::create_directories(root.parent_path());
  fs::copy(ORVANE_STAGE_DIR, root, fs::copy_options::recursive | fs::copy_options::create_hard_links);
  ASSERT_TRUE(fs::remove(root / "share/orvane/AppIcons/green-screen.png"));
  App app(home, AppOptions{.program = root / "bin/orvane", .output = home / "output.log", .environment = environment()});
  ASSERT_NE(start(app), 0u);
  const ::Window settings = openGeneral(app);
  ASSERT_NE(settings, 0u);
  // Once the other pictures are drawn, Green Screen's is still not.
  ASSERT_TRUE(waitFor([&] { return count(app, settings, "Colour Light", ember) > 0; }));
  EXPECT_EQ(count(app, settings, "Green Screen", phosphor), 0);
  const std::optional<Box> missing = tile(app, "Green Screen");
  const std::optional<Box> drawn = tile(app, "Colour Light");
  ASSERT_TRUE(missing && drawn);
  EXPECT_EQ(missing->width, drawn->width);

  ASSERT_TRUE(press(app, "Green Screen"));
  EXPECT_TRUE(waitFor([&] { return selected(app, "Green Screen") && !selected(app, "1-bit"); }))
      << readFile(home / "output.log");
}

TEST_F(AppIconTilesDisplay, NarrowingTheWindowLeavesFewerColumnsNoneNarrowerThan150Points) {
  App app(home, {.output = home / "output.log", .environment = environment()});
  ASSERT_NE(start(app), 0u);
  const ::Window settings = openGeneral(app);
  ASSERT_NE(settings, 0u);
  // A column's width is the step from one tile of the first row to the
  // next, less the 12 points between them.
  struct Grid {
    int columns = 0;
    int narrowest = 0;
  };
  const auto grid = [&]() -> std::optional<Grid> {
    std::vector<int> lefts;
    std::optional<int> top;
    for (const AppIconInfo& icon : kAppIcons) {
      const std::optional<Box> box = tile(app, std::string(icon.title));
      if (!box) return std::nullopt;
      if (!top) top = box->y;
      if (box->y == *top) lefts.push_back(box->x);
    }
    Grid out{int(lefts.size()), INT_MAX};
    for (size_t i = 1; i < lefts.size(); ++i) out.narrowest = std::min(out.narrowest, lefts[i] - lefts[i - 1] - 12);
    return out;
  };
  std::optional<Grid> wide;
  // The page is laid out at the window's width once its rows are full.
  ASSERT_TRUE(waitFor([&] { return (wide = grid()) && wide->columns >= 3; }))
      << (wide ? wide->columns : 0) << " columns";
  EXPECT_GE(wide->narrowest, 150);
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(x.display, settings, &attributes));
  XResizeWindow(x.display, settings, 760, attributes.height);
  XSync(x.display, False);
  std::optional<Grid> narrow;
  EXPECT_TRUE(waitFor([&] { return (narrow = grid()) && narrow->columns < wide->columns; }))
      << wide->columns << " columns before, " << (narrow ? narrow->columns : 0) << " after";
  ASSERT_TRUE(narrow);
  ASSERT_GE(narrow->columns, 2);
  EXPECT_GE(narrow->narrowest, 150);
}

// The icon a window gives the window manager, the largest of its sizes.
struct WindowIcon {
  unsigned long width = 0, height = 0;
  std::vector<unsigned long> argb;
  unsigned long smallest = 0;  // the smallest size's width

  // Xlib hands 32-bit items out in longs.
  unsigned long at(unsigned long x, unsigned long y) const { return argb[y * width + x] & 0xffffffff; }
  // How many of its opaque pixels are in `colour`.
  int count(const std::function<bool(int r, int g, int b)>& colour) const {
    int n = 0;
    for (unsigned long p : argb)
      n += ((p >> 24) & 0xff) > 128 && colour(int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff));
    return n;
  }
};

std::optional<WindowIcon> windowIcon(Display* display, ::Window window) {
  const Atom atom = XInternAtom(display, "_NET_WM_ICON", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, atom, 0, 1L << 22, False, XA_CARDINAL, &type, &format, &items, &after,
                         &data) != Success || data == nullptr)
    return std::nullopt;
  std::optional<WindowIcon> largest;
  const auto* longs = reinterpret_cast<const unsigned long*>(data);
  for (unsigned long i = 0; format == 32 && i + 2 <= items;) {
    const unsigned long width = longs[i], height = longs[i + 1];
    if (width * height > items - i - 2) break;
    const unsigned long smallest = largest ? std::min(largest->smallest, width) : width;
    if (!largest || width * height > largest->width * largest->height)
      largest = WindowIcon{width, height, {longs + i + 2, longs + i + 2 + width * height}};
    largest->smallest = smallest;
    i += 2 + width * height;
  }
  XFree(data);
  return largest;
}

class AppIconWindowDisplay : public AppIconTilesDisplay {
 protected:
  // Green Screen's picture: mostly its green, and clear outside the
  // rounded inset, in a small size for panels as well as a large one.
  bool showsGreenScreen(::Window window) {
    const std::optional<WindowIcon> icon = windowIcon(x.display, window);
    return icon && icon->width >= 64 && icon->smallest <= 32 && icon->count(phosphor) > int(icon->argb.size() / 4) &&
           (icon->at(1, 1) >> 24) == 0;
  }
  bool showsNoGreen(::Window window) {
    const std::optional<WindowIcon> icon = windowIcon(x.display, window);
    return icon && icon->count(phosphor) == 0;
  }
};

TEST_F(AppIconWindowDisplay, TheStoredChoiceIsTheWindowsIconFromLaunch) {
  presetDefault(home, "appIcon", kGreenScreen);
  App app(home, {.output = home / "output.log", .environment = environment()});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  EXPECT_TRUE(waitFor([&] { return showsGreenScreen(window); })) << readFile(home / "output.log");
  const ::Window settings = openGeneral(app);
  ASSERT_NE(settings, 0u);
  EXPECT_TRUE(waitFor([&] { return showsGreenScreen(settings); })) << "a later window has another icon";
}

TEST_F(AppIconWindowDisplay, AnIconChosenInTheSettingsBecomesTheWindowsIconAndTheBundledOneReturns) {
  App app(home, {.output = home / "output.log", .environment = environment()});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitFor([&] { return showsNoGreen(window); })) << "the bundled icon first";
  const ::Window settings = openGeneral(app);
  ASSERT_NE(settings, 0u);
  ASSERT_TRUE(press(app, "Green Screen"));
  EXPECT_TRUE(waitFor([&] { return showsGreenScreen(window) && showsGreenScreen(settings); }))
      << readFile(home / "output.log");
  ASSERT_TRUE(press(app, "1-bit"));
  EXPECT_TRUE(waitFor([&] { return showsNoGreen(window) && showsNoGreen(settings); }))
      << "the bundled icon did not return";
  EXPECT_EQ(readFile(home / "output.log").find("Could not save"), std::string::npos);
}

// An icon written into the settings file while the application runs is
// taken at the reload chord, as the other settings there are; a reload
// that leaves it alone keeps it.
TEST_F(AppIconWindowDisplay, AnIconEditedIntoTheSettingsFileBecomesTheWindowsIconAtTheReloadChord) {
  const std::vector<Chord> reload = printedChords("reload_config");
  ASSERT_FALSE(reload.empty()) << "nothing printed for reload_config";
  App app(home, {.output = home / "output.log", .environment = environment()});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitFor([&] { return showsNoGreen(window); })) << "the bundled icon first";
  ASSERT_NO_FATAL_FAILURE(editDefaultsFile(home, [](nlohmann::json& settings) {
    settings["appIcon"] = nlohmann::json::parse(kGreenScreen);
  }));
  x.chord(reload.front().modifiers, reload.front().key);
  EXPECT_TRUE(waitFor([&] { return showsGreenScreen(window); })) << readFile(home / "output.log");
  ASSERT_NO_FATAL_FAILURE(editDefaultsFile(home, [](nlohmann::json& settings) { settings.erase("appIcon"); }));
  x.chord(reload.front().modifiers, reload.front().key);
  EXPECT_TRUE(waitFor([&] { return showsNoGreen(window); })) << "the bundled icon did not return";
}

}  // namespace
}  // namespace orvane::testing
