// Settings whose desktop facility is missing, as a screen reader meets
// them in the running application: in the virtual X server the window
// shadow switch and, until a compositing manager that blurs is there,
// the background and chrome opacity and the blur controls are
// insensitive, each says why under its description, and a stored value
// stays as it was; a wheel that passes over a slider scrolls the page
// unless the slider has the focus; a refused notification permission
// offers no button to settings the desktop does not have; a launcher's
// command field holds the whole command as its help text and writes it in
// a monospaced font; the chrome's
// style shows the adjustments that style takes, its tint moves in steps
// of five, and a colour picked from its well is kept and tints the chrome; "Equal padding" turned off
// shows a slider per side; the pane focus card stands under its section's
// title; the kept output's privacy note shows under its "How it works";
// and the desktop's high contrast, turned on while the settings are open,
// says that it raises the minimum contrast.
#include <X11/Xatom.h>

#include <regex>
#include <sstream>

#include "OrvaneApp/display_test/Automation_test_util.h"
#include "OrvaneApp/display_test/OtherProgram_test_util.h"
#include "OrvaneApp/display_test/SettingsPortal_test_util.h"
#include "OrvaneApp/settings/model/SettingsPanesModel.h"
#include "platform/usernotifications/NotificationTestServer.h"

namespace orvane::testing {
namespace {

constexpr const char* kNoShadow = "The window manager draws window shadows on this desktop.";
constexpr const char* kNoBlur = "This desktop's compositor does not blur behind windows.";
constexpr const char* kOpaque = "Without a compositing manager, this desktop shows nothing through windows.";
constexpr const char* kBackgroundOpacity = "Background opacity";
constexpr const char* kChromeOpacity = "Chrome opacity in percent";
// The chrome's sliders show for every style but the automatic one.
constexpr const char* kDarkChrome = R"(\"--window-theme=dark\")";

class SettingsRowsDisplay : public AutomationSettingsDisplay {
 protected:
  void TearDown() override {
    if (compositor_ != 0) {
      XDeleteProperty(x.display, DefaultRootWindow(x.display), blurHint());
      XDestroyWindow(x.display, compositor_);
      XSync(x.display, False);
    }
    AutomationSettingsDisplay::TearDown();
  }
  Atom blurHint() const { return XInternAtom(x.display, "_KDE_NET_WM_BLUR_BEHIND_REGION", False); }
  // As a compositing manager that blurs: the hint's atom on the root
  // window and the manager's selection held.
  void announceBlur() {
    const ::Window root = DefaultRootWindow(x.display);
    compositor_ = XCreateSimpleWindow(x.display, root, 0, 0, 1, 1, 0, 0, 0);
    const long none = 0;
    XChangeProperty(x.display, root, blurHint(), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&none), 1);
    XSetSelectionOwner(x.display, XInternAtom(x.display, "_NET_WM_CM_S0", False), compositor_, CurrentTime);
    XSync(x.display, False);
  }

  // A page of the settings, opened from the terminal.
  void openPage(App& app, const std::string& page) {
    const ::Window terminal = start(app);
    ASSERT_NE(terminal, 0u);
    x.focus(terminal);
    x.chord({XK_Control_L, XK_Shift_L}, XK_comma);
    ASSERT_TRUE(waitFor([&] { return x.windowTitled(app.pid(), "Settings").has_value(); }));
    ASSERT_TRUE(press(app, page)) << "no " << page << " page";
  }
  void openWindowPage(App& app) {
    openPage(app, "Window & Layout");
    ASSERT_TRUE(waitFor([&] { return !states(app, "Window shadow").empty(); })) << tree(app);
  }
  std::string tree(const App& app) { return atspi("tree " + std::to_string(app.pid())); }
  // The states of the control named `name`, a switch unless `role` says
  // otherwise, one a line; empty while it is not there.
  std::string states(const App& app, const std::string& name, const std::string& role = "check box") {
    const std::string out = atspi("states " + std::to_string(app.pid()) + " '" + role + "' '" + name + "'");
    return out.ends_with("done\n") ? out : "";
  }
  static bool has(const std::string& states, const std::string& state) {
    return std::regex_search(states, std::regex("(^|\n)" + state + "\n"));
  }
  // The tree's line of a control with its description, and a label.
  static bool described(const std::string& tree, const std::string& name, const std::string& why,
                        const std::string& role = "check box") {
    return tree.find("\t" + role + "\t" + name + "\t" + why + "\n") != std::string::npos;
  }
  static bool labelled(const std::string& tree, const std::string& text) {
    return tree.find("\tlabel\t" + text + "\t") != std::string::npos;
  }
  // Where a slider is in its window, and its value; none while it is not
  // there.
  static std::optional<Box> extents(const App& app, const std::string& name) {
    return AutomationSettingsDisplay::extents(app, "slider", name);
  }
  std::string value(const App& app, const std::string& name) {
    const std::string out = atspi("value " + std::to_string(app.pid()) + " slider '" + name + "'");
    return out.ends_with("done\n") ? out : "";
  }

  // Chooses a chrome style from the style row's pop-up, as a click opens it.
  bool chooseChromeStyle(const App& app, const std::string& title) {
    const auto settings = x.windowTitled(app.pid(), "Settings");
    const std::optional<Box> box = AutomationSettingsDisplay::extents(app, "push button", "Chrome style");
    if (!settings || !box) return false;
    x.click(*settings, box->midX(), box->midY());
    const std::string press = "press " + std::to_string(app.pid()) + " 'menu item' '" + title + "'";
    return waitFor([&] { return atspi(press) == "done\n"; });
  }

  ::Window compositor_ = 0;
};

TEST_F(SettingsRowsDisplay, ShadowBlurAndOpacityAreInsensitiveAndSayWhyWithoutACompositorThatBlurs) {
  // Shared from a desktop that has them: the values stay as stored.
  presetDefault(home, "importedTerminalSettings",
                R"({"string": "[\"--macos-window-shadow=false\", \"--background-blur=true\", )" +
                    std::string(kDarkChrome) + "]\"}");
  presetDefault(home, "chromeOpacity", R"({"integer": 60})");
  App app(home, environment());
  openWindowPage(app);
  const std::string shadow = states(app, "Window shadow");
  const std::string blur = states(app, "Background blur");
  EXPECT_FALSE(has(shadow, "sensitive")) << shadow;
  EXPECT_FALSE(has(shadow, "checked")) << shadow;
  EXPECT_FALSE(has(blur, "sensitive")) << blur;
  EXPECT_TRUE(has(blur, "checked")) << blur;
  EXPECT_FALSE(has(states(app, "Background opacity", "slider"), "sensitive"));
  EXPECT_FALSE(has(states(app, "Transparent colored cells"), "sensitive"));
  const std::string decorations = states(app, "Decorations", "push button");
  EXPECT_TRUE(has(decorations, "sensitive")) << decorations;
  const std::string read = tree(app);
  EXPECT_TRUE(labelled(read, kNoShadow)) << read;
  EXPECT_TRUE(labelled(read, kNoBlur)) << read;
  EXPECT_TRUE(labelled(read, kOpaque)) << read;
  EXPECT_TRUE(described(read, "Window shadow", kNoShadow)) << read;
  EXPECT_TRUE(described(read, "Background blur", kNoBlur)) << read;
  EXPECT_TRUE(described(read, "Background opacity", kOpaque, "slider")) << read;
  EXPECT_FALSE(has(states(app, kChromeOpacity, "slider"), "sensitive"));
  EXPECT_TRUE(described(read, kChromeOpacity, kOpaque, "slider")) << read;
  EXPECT_TRUE(has(states(app, "Chrome width in points", "slider"), "sensitive"));
  EXPECT_NE(read.find("\tlabel\t60%\t"), std::string::npos) << read;
  const std::string kept = readFile(defaultsFile(home));
  EXPECT_NE(kept.find("--macos-window-shadow=false"), std::string::npos) << kept;
  EXPECT_NE(kept.find("--background-blur=true"), std::string::npos) << kept;
}

TEST_F(SettingsRowsDisplay, OpacityAndBlurAreOfferedWhereACompositorAnnouncesBlur) {
  announceBlur();
  App app(home, environment());
  openWindowPage(app);
  const std::string blur = states(app, "Background blur");
  EXPECT_TRUE(has(blur, "sensitive")) << blur;
  EXPECT_TRUE(has(states(app, "Background opacity", "slider"), "sensitive"));
  EXPECT_TRUE(has(states(app, "Transparent colored cells"), "sensitive"));
  EXPECT_FALSE(has(states(app, "Window shadow"), "sensitive"));
  const std::string read = tree(app);
  EXPECT_FALSE(labelled(read, kNoBlur)) << read;
  EXPECT_FALSE(labelled(read, kOpaque)) << read;
  EXPECT_TRUE(labelled(read, kNoShadow)) << read;
}

// A wheel turned while the pointer passes over a slider scrolls the page,
// as anywhere else on it, and leaves the value alone; a slider the user
// has clicked takes the wheel.
TEST_F(SettingsRowsDisplay, TheWheelScrollsThePageOverASliderUntilTheSliderHasTheFocus) {
  announceBlur();
  presetDefault(home, "importedTerminalSettings", R"({"string": "[)" + std::string(kDarkChrome) + "]\"}");
  App app(home, environment());
  openWindowPage(app);
  EXPECT_TRUE(has(states(app, kChromeOpacity, "slider"), "sensitive"));
  const auto settings = x.windowTitled(app.pid(), "Settings");
  ASSERT_TRUE(settings);
  const std::optional<Box> before = extents(app, kBackgroundOpacity);
  ASSERT_TRUE(before) << tree(app);
  const std::string stored = value(app, kBackgroundOpacity);
  ASSERT_FALSE(stored.empty());

  x.click(*settings, before->midX(), before->midY(), 5);
  std::optional<Box> scrolled;
  EXPECT_TRUE(waitFor([&] { return (scrolled = extents(app, kBackgroundOpacity)) && scrolled->y < before->y; }, 10s))
      << "the page stayed at " << before->y;
  EXPECT_EQ(value(app, kBackgroundOpacity), stored);
  ASSERT_TRUE(scrolled);

  // The click may move the value to where it lands, then it rests.
  x.click(*settings, scrolled->midX(), scrolled->midY());
  std::string clicked;
  ASSERT_TRUE(waitFor([&] {
    const std::string first = value(app, kBackgroundOpacity);
    std::this_thread::sleep_for(300ms);
    return !(clicked = value(app, kBackgroundOpacity)).empty() && clicked == first;
  }, 10s));
  x.click(*settings, scrolled->midX(), scrolled->midY(), 5);
  EXPECT_TRUE(waitFor([&] { return value(app, kBackgroundOpacity) != clicked; }, 10s)) << clicked;
  const std::optional<Box> after = extents(app, kBackgroundOpacity);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->y, scrolled->y) << "the page scrolled too";
  EXPECT_TRUE(waitFor(
      [&] { return readFile(defaultsFile(home)).find("\"background-opacity\"") != std::string::npos; }, 10s))
      << readFile(defaultsFile(home));
}

// A weight of the user's own puts its value and a stepper beside the
// Automatic checkbox, which keeps its whole title: it ends where the line
// spacing's ends, at the editors' trailing edge, rather than past it
// where the card cuts it off.
TEST_F(SettingsRowsDisplay, TheWeightsAutomaticCheckboxKeepsItsWholeTitleBesideTheWeightsValue) {
  App app(home, environment());
  openPage(app, "Text & Cursor");
  ASSERT_TRUE(press(app, "More text options"));
  const auto settings = x.windowTitled(app.pid(), "Settings");
  ASSERT_TRUE(settings);
  // The line spacing's checkbox and the weight's, in the page's order.
  const auto checkboxes = [&] {
    std::istringstream out(atspi("boxes " + std::to_string(app.pid()) + " 'check box' Automatic"));
    std::vector<Box> boxes;
    for (Box box; out >> box.x >> box.y >> box.width >> box.height;) boxes.push_back(box);
    return boxes;
  };
  // The options unfold as they show: a click at the checkbox's place
  // while they still move can miss it, so its place is where two reads
  // agree.
  std::vector<Box> shown, before;
  ASSERT_TRUE(waitFor([&] {
    before = std::exchange(shown, checkboxes());
    return shown.size() >= 2 && shown[1].width > 0 && before.size() == shown.size() && before[1].x == shown[1].x &&
           before[1].y == shown[1].y && before[1].width == shown[1].width;
  })) << tree(app);
  ASSERT_EQ(shown[0].width, shown[1].width) << "the two checkboxes differ while both are on";
  x.click(*settings, shown[1].midX(), shown[1].midY());
  ASSERT_TRUE(waitFor([&] { return tree(app).find("\tlabel\t400 Regular\t") != std::string::npos; }))
      << "no weight of the user's own: " << tree(app);
  const auto end = [](const Box& box) { return box.x + box.width; };
  std::vector<Box> custom;
  EXPECT_TRUE(waitFor([&] {
    return (custom = checkboxes()).size() >= 2 && custom[1].width == custom[0].width && end(custom[1]) == end(custom[0]);
  })) << "the weight's checkbox ends at " << (custom.size() >= 2 ? end(custom[1]) : 0) << ", the line spacing's at "
      << (custom.empty() ? 0 : end(custom[0]));
}

// With no notification service on the bus the desktop refuses, and the
// pane says so without a button to open settings this desktop has none of.
TEST_F(SettingsRowsDisplay, ARefusedPermissionOffersNoSettingsButton) {
  App app(home, environment());
  openPage(app, "Notifications");
  const std::string refused = "No notification service answers on this desktop.";
  std::string read;
  ASSERT_TRUE(waitFor([&] { return labelled(read = tree(app), refused); })) << read;
  EXPECT_EQ(read.find("\tpush button\tOpen Settings"), std::string::npos) << read;
  EXPECT_NE(read.find("\tpush button\tSend Test Notification"), std::string::npos) << read;
}

// Send Test Notification puts a notification on the desktop, though
// desktop notifications are off, and the pane says it was sent; without a
// notification service it says why nothing was sent.
TEST_F(SettingsRowsDisplay, SendTestNotificationReachesTheDesktopOrSaysWhyNot) {
  platform::NotificationTestServer server{{"body"}};
  ASSERT_TRUE(server.start()) << "the test's session bus has another notification server";
  const auto pumpUntil = [](const std::function<bool()>& done) { return pumpMainContextUntil(done); };
  const std::string sent(SettingsPanesModel::sentMessage);
  {
    App app(home, environment());
    openPage(app, "Notifications");
    const std::string button = "press " + std::to_string(app.pid()) + " 'push button' 'Send Test Notification'";
    ASSERT_TRUE(pumpUntil([&] { return atspi(button) == "done\n"; })) << tree(app);
    ASSERT_TRUE(pumpUntil([&] { return !server.received().empty(); })) << "no notification reached the desktop";
    EXPECT_EQ(server.received()[0].summary, "Orvane");
    EXPECT_EQ(server.received()[0].body, "This is a test notification.");
    std::string read;
    EXPECT_TRUE(pumpUntil([&] { return labelled(read = tree(app), sent); })) << read;
  }

  server.stop();
  App app(home, environment());
  openPage(app, "Notifications");
  ASSERT_TRUE(press(app, "Send Test Notification")) << tree(app);
  std::string read;
  EXPECT_TRUE(waitFor([&] {
    read = tree(app);
    return read.find("\tlabel\tAllow notifications for Orvane first. ") != std::string::npos;
  })) << read;
  EXPECT_FALSE(labelled(read, sent)) << read;
}

// A launcher's command is longer than its field shows; the whole command
// is the field's help text.
TEST_F(SettingsRowsDisplay, ALaunchersWholeCommandIsItsFieldsHelpText) {
  const std::string command = "make -C \"$HOME/projects/orvane\" test-all && notify-send finished";
  presetDefault(home, "terminalLaunchers",
                R"({"array": [{"dictionary": {"name": {"string": "tests"}, "command": {"string": ")" +
                    std::regex_replace(command, std::regex("\""), "\\\"") +
                    R"("}, "directory": {"string": ""}}}]})");
  App app(home, environment());
  openPage(app, "Launchers");
  std::string read;
  ASSERT_TRUE(waitFor([&] {
    return (read = tree(app)).find("\tLauncher #1 command\t") != std::string::npos;
  })) << read;
  EXPECT_NE(read.find("\tLauncher #1 command\t" + command + "\n"), std::string::npos) << read;
}

// A launcher's command is written in a monospaced font: ten narrow letters
// take as much room in their field as ten wide ones.
TEST_F(SettingsRowsDisplay, ALaunchersCommandIsWrittenInAMonospacedFont) {
  const auto launcher = [](const std::string& command) {
    return R"({"dictionary": {"name": {"string": "x"}, "command": {"string": ")" + command +
           R"("}, "directory": {"string": ""}}})";
  };
  presetDefault(home, "terminalLaunchers",
                R"({"array": [)" + launcher("iiiiiiiiii") + ", " + launcher("MMMMMMMMMM") + "]}");
  App app(home, environment());
  openPage(app, "Launchers");
  const auto settings = x.windowTitled(app.pid(), "Settings");
  ASSERT_TRUE(settings);
  ASSERT_TRUE(x.settle(*settings));
  // How wide the dark ink of the text in a field is.
  const auto inkWidth = [&](const std::string& name) -> std::optional<int> {
    const std::optional<Box> box = AutomationSettingsDisplay::extents(app, "text", name);
    if (!box) return std::nullopt;
    const std::vector<unsigned long> shown = x.pixels(*settings, box->x, box->y, box->width, box->height);
    int left = box->width, right = -1;
    for (int row = 0; row < box->height; ++row)
      for (int column = 0; column < box->width; ++column) {
        const unsigned long p = shown[size_t(row * box->width + column)];
        if (std::max({(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff}) < 100) {
          left = std::min(left, column);
          right = std::max(right, column);
        }
      }
    return right - left;
  };
  const std::optional<int> narrow = inkWidth("Launcher #1 command"), wide = inkWidth("Launcher #2 command");
  ASSERT_TRUE(narrow && wide) << tree(app);
  EXPECT_GT(*narrow, 40);
  EXPECT_NEAR(*narrow, *wide, 0.15 * *wide);
}

// A custom folder for new workspaces is changed with the Choose… button
// beside it: the picker already shows the custom entry, and choosing it
// again there changes nothing.
TEST_F(SettingsRowsDisplay, AnotherCustomWorkspaceFolderIsChosenBesideTheOneStored) {
  const fs::path first = home / "first", second = home / "second";
  fs::create_directories(first);
  fs::create_directories(second);
  presetDefault(home, "newWorkspaceDirectoryMode", R"({"string": "custom"})");
  presetDefault(home, "newWorkspaceDirectoryPath", R"({"string": ")" + first.string() + R"("})");
  App app(home, environment());
  openPage(app, "Terminal");
  const std::vector<::Window> before = x.managedWindows(app.pid());
  ASSERT_TRUE(press(app, "Choose\xe2\x80\xa6")) << tree(app);
  ASSERT_NO_FATAL_FAILURE(answerChooser(app, before, second));
  const std::regex saved(R"("newWorkspaceDirectoryPath":\s*\{\s*"string":\s*")" + second.string() + "\"");
  EXPECT_TRUE(waitFor([&] { return std::regex_search(readFile(defaultsFile(home)), saved); }))
      << readFile(defaultsFile(home));
}

// The chrome's style decides which of its adjustments the card shows:
// none for the automatic style, width and opacity for the plain ones, the
// tint for the tinted ones and the colour for the custom one; each choice
// is stored, and the automatic style puts the adjustments back.
TEST_F(SettingsRowsDisplay, EachChromeStyleShowsItsOwnAdjustmentsAndAutomaticResetsThem) {
  App app(home, environment());
  openWindowPage(app);
  const auto shows = [&](const std::string& text) { return tree(app).find(text) != std::string::npos; };
  const std::string width = "\tslider\tChrome width in points", tint = "\tslider\tChrome tint in percent";
  const std::string color = "\tChrome color", plain = "The desktop decides how much shows through.";
  const std::string themeColor = "The color is the theme's background, or its text in a light theme.";
  ASSERT_TRUE(waitFor([&] { return shows("\tlabel\tOrvane chooses: light or dark from the theme"); }))
      << tree(app);
  EXPECT_FALSE(shows(width)) << tree(app);

  ASSERT_TRUE(chooseChromeStyle(app, "Theme")) << tree(app);
  EXPECT_TRUE(waitFor([&] { return shows(tint); })) << tree(app);
  std::string read = tree(app);
  EXPECT_NE(read.find(width), std::string::npos) << read;
  EXPECT_NE(read.find("\tlabel\t10 pt\t"), std::string::npos) << read;
  EXPECT_NE(read.find("\tlabel\t20%\t"), std::string::npos) << read;
  EXPECT_NE(read.find(themeColor), std::string::npos) << read;
  EXPECT_EQ(read.find(color), std::string::npos) << read;
  EXPECT_EQ(read.find(plain), std::string::npos) << read;

  ASSERT_TRUE(chooseChromeStyle(app, "Custom")) << tree(app);
  EXPECT_TRUE(waitFor([&] { return shows(color); })) << tree(app);
  EXPECT_TRUE(waitFor([&] { return readFile(defaultsFile(home)).find("#3d6fb8") != std::string::npos; }))
      << readFile(defaultsFile(home));
  EXPECT_FALSE(shows(themeColor)) << tree(app);

  ASSERT_TRUE(chooseChromeStyle(app, "Dark")) << tree(app);
  EXPECT_TRUE(waitFor([&] { return !shows(tint) && shows(plain); })) << tree(app);
  EXPECT_TRUE(shows(width)) << tree(app);
  EXPECT_FALSE(shows(color)) << tree(app);
  EXPECT_TRUE(waitFor([&] {
    return readFile(defaultsFile(home)).find(R"("window-theme":{"string":"dark"})") != std::string::npos;
  })) << readFile(defaultsFile(home));

  ASSERT_TRUE(chooseChromeStyle(app, "Automatic")) << tree(app);
  EXPECT_TRUE(waitFor([&] { return !shows(width); })) << tree(app);
  EXPECT_TRUE(waitFor([&] {
    const std::string stored = readFile(defaultsFile(home));
    return stored.find("\"window-theme\"") == std::string::npos &&
           stored.find("#3d6fb8") == std::string::npos;
  })) << readFile(defaultsFile(home));
}

// The custom chrome's colour well opens the desktop's colour chooser,
// titled after the well: the colour picked there is kept and tints the
// chrome around the terminal, blue before and red after.
TEST_F(SettingsRowsDisplay, AColourPickedFromTheChromesWellIsKeptAndTintsTheChrome) {
  presetDefault(home, "importedTerminalSettings",
                R"({"string": "[\"--background=#1a1a1a\", \"--foreground=#e6e6e6\"]"})");
  presetDefault(home, "chromeColor", R"({"string": "#3d6fb8"})");
  App app(home, environment());
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  // The chrome along the window's bottom edge, and how much redder than
  // blue it is.
  const auto band = [&] {
    const XServer::Size size = x.sizeOf(terminal);
    return x.pixels(terminal, size.width / 2, size.height - 4, 1, 1).at(0) & 0xffffff;
  };
  const auto redness = [](unsigned long c) { return int((c >> 16) & 0xff) - int(c & 0xff); };
  unsigned long shown = 0;
  ASSERT_TRUE(waitFor([&] { return x.settle(terminal) && redness(shown = band()) < -4; }))
      << std::hex << "the chrome shows " << shown;

  x.focus(terminal);
  x.chord({XK_Control_L, XK_Shift_L}, XK_comma);
  std::optional<::Window> settings;
  ASSERT_TRUE(waitFor([&] { return (settings = x.windowTitled(app.pid(), "Settings")).has_value(); }));
  ASSERT_TRUE(press(app, "Window & Layout"));
  // The well stands below the page's first screen: the wheel brings it up.
  const XServer::Size size = x.sizeOf(*settings);
  std::optional<Box> well;
  ASSERT_TRUE(waitFor([&] {
    well = AutomationSettingsDisplay::extents(app, "filler", "Chrome color");
    if (well && well->y + well->height < size.height - 20) return true;
    x.click(*settings, size.width * 2 / 3, size.height / 2, 5);
    return false;
  })) << tree(app);
  ASSERT_TRUE(x.settle(*settings));
  well = AutomationSettingsDisplay::extents(app, "filler", "Chrome color");
  ASSERT_TRUE(well);
  x.click(*settings, well->midX(), well->midY());
  std::string read;
  ASSERT_TRUE(waitFor([&] { return (read = tree(app)).find("\tdialog\tChrome color\t") != std::string::npos; }))
      << "no chooser titled after the well: " << read;
  const std::string pid = std::to_string(app.pid());
  ASSERT_TRUE(waitFor([&] { return atspi("press " + pid + " 'radio button' 'Red'") == "done\n"; })) << tree(app);
  ASSERT_TRUE(waitFor([&] { return atspi("press " + pid + " 'push button' '_Select Select'") == "done\n"; }))
      << tree(app);
  // Kept as the chooser's red, in lower case.
  const std::regex picked(R"("chromeColor":\s*\{\s*"string":\s*"#(?!3d6fb8)[0-9a-f]{6}")");
  ASSERT_TRUE(waitFor([&] { return std::regex_search(readFile(defaultsFile(home)), picked); }))
      << readFile(defaultsFile(home));
  x.closeWindow(*settings);
  ASSERT_TRUE(waitFor([&] { return !x.windowTitled(app.pid(), "Settings"); }));
  EXPECT_TRUE(waitFor([&] { return x.settle(terminal) && redness(shown = band()) > 4; }))
      << std::hex << "the chrome shows " << shown;
}

// The chrome's tint moves in steps of 5 %: clicked anywhere along its
// slider, it is kept, and shown, on a step.
TEST_F(SettingsRowsDisplay, TheChromesTintClickedAlongItsSliderIsKeptOnAStepOfFive) {
  presetDefault(home, "chromeColor", R"({"string": "#3d6fb8"})");
  App app(home, environment());
  openWindowPage(app);
  const auto settings = x.windowTitled(app.pid(), "Settings");
  ASSERT_TRUE(settings);
  const std::string tint = "Chrome tint in percent";
  const XServer::Size size = x.sizeOf(*settings);
  std::optional<Box> slider;
  ASSERT_TRUE(waitFor([&] {
    slider = extents(app, tint);
    if (slider && slider->y + slider->height < size.height - 20) return true;
    x.click(*settings, size.width * 2 / 3, size.height / 2, 5);
    return false;
  })) << tree(app);
  ASSERT_TRUE(x.settle(*settings));
  slider = extents(app, tint);
  ASSERT_TRUE(slider);
  const std::regex stored(R"re("chromeTint":\s*\{\s*"integer":\s*([0-9]+))re");
  int last = 20;
  for (const double along : {0.37, 0.63}) {
    SCOPED_TRACE(along);
    x.click(*settings, slider->x + int(slider->width * along), slider->midY());
    std::smatch found;
    std::string kept;
    ASSERT_TRUE(waitFor([&] {
      kept = readFile(defaultsFile(home));
      return std::regex_search(kept, found, stored) && std::stoi(found[1]) != last;
    })) << kept;
    last = std::stoi(found[1]);
    EXPECT_EQ(last % 5, 0) << kept;
    std::string read;
    EXPECT_TRUE(waitFor([&] { return labelled(read = tree(app), std::to_string(last) + "%"); })) << read;
  }
}

// How kept output is stored stands closed under "How it works" below the
// kept output's pickers, and shows once that is clicked.
TEST_F(SettingsRowsDisplay, TheKeptOutputsPrivacyNoteShowsOnlyOnceItsHowItWorksIsOpened) {
  App app(home, environment());
  openPage(app, "Terminal");
  const auto settings = x.windowTitled(app.pid(), "Settings");
  ASSERT_TRUE(settings);
  const std::string note = "\tlabel\tKept output is stored on this computer, in files only your account can read";
  const std::string pid = std::to_string(app.pid());
  const XServer::Size size = x.sizeOf(*settings);
  // Found by its search, the kept output's block stands in the middle of
  // the page; its "How it works" is the first below the lines picker.
  x.focus(*settings);
  ASSERT_TRUE(x.shows(*settings, [&] { x.chord({XK_Control_L}, XK_f); }));
  ASSERT_TRUE(x.shows(*settings, [&] { x.type("keep terminal output"); }));
  x.key(XK_Return, false);
  std::optional<Box> opener;
  const auto found = [&] {
    opener.reset();
    const std::optional<Box> lines = AutomationSettingsDisplay::extents(app, "push button", "Lines kept for each terminal");
    std::istringstream out(atspi("boxes " + pid + " 'push button' 'How it works'"));
    for (Box box; lines && out >> box.x >> box.y >> box.width >> box.height;)
      if (box.y > lines->y && (!opener || box.y < opener->y)) opener = box;
    return opener && opener->y > 0 && opener->y + opener->height < size.height - 20;
  };
  ASSERT_TRUE(waitFor(found)) << tree(app);
  std::string read = tree(app);
  EXPECT_EQ(read.find(note), std::string::npos) << read;
  ASSERT_TRUE(x.settle(*settings) && found()) << tree(app);
  x.click(*settings, opener->midX(), opener->midY());
  EXPECT_TRUE(waitFor([&] { return (read = tree(app)).find(note) != std::string::npos; })) << read;
}

// Turning "Equal padding" off writes nothing and shows a slider for each
// side; turning it on again writes the left side's padding to all four.
TEST_F(SettingsRowsDisplay, EqualPaddingTurnedOffShowsASliderPerSide) {
  App app(home, environment());
  openPage(app, "Terminal");
  const std::string pid = std::to_string(app.pid());
  ASSERT_TRUE(waitFor([&] { return has(states(app, "Equal padding"), "checked"); })) << tree(app);
  EXPECT_FALSE(value(app, "All sides padding in points").empty()) << tree(app);

  ASSERT_EQ(atspi("press " + pid + " 'check box' 'Equal padding'"), "done\n");
  for (const std::string side : {"Left", "Right", "Top", "Bottom"})
    EXPECT_TRUE(waitFor([&] { return !value(app, side + " padding in points").empty(); })) << side << "\n" << tree(app);
  EXPECT_TRUE(value(app, "All sides padding in points").empty()) << tree(app);
  EXPECT_EQ(readFile(defaultsFile(home)).find("window-padding"), std::string::npos) << readFile(defaultsFile(home));

  ASSERT_EQ(atspi("press " + pid + " 'check box' 'Equal padding'"), "done\n");
  EXPECT_TRUE(waitFor([&] { return !value(app, "All sides padding in points").empty(); })) << tree(app);
  EXPECT_TRUE(waitFor([&] {
    const std::string stored = readFile(defaultsFile(home));
    return stored.find("window-padding-x") != std::string::npos && stored.find("window-padding-y") != std::string::npos;
  })) << readFile(defaultsFile(home));
}

TEST_F(SettingsRowsDisplay, ThePaneFocusCardStandsUnderItsSectionsTitle) {
  App app(home, environment());
  openPage(app, "Navigation");
  std::string read;
  // The bus may carry the page's card before its title, as the page
  // replaces the one shown before it.
  ASSERT_TRUE(waitFor([&] {
    read = tree(app);
    return labelled(read, "Cycle through the window's panes") && labelled(read, "Panes");
  })) << read;
  const size_t card = read.find("\tlabel\tCycle through the window's panes\t");
  const size_t title = read.find("\tlabel\tPanes\t");
  EXPECT_LT(title, card) << read;
}

// The automatic minimum contrast says what it is, until the desktop's high
// contrast raises it, which the row then says without changing the setting.
TEST_F(SettingsRowsDisplay, HighContrastTurnedOnSaysItRaisesTheMinimumContrast) {
  SettingsPortal portal;
  ASSERT_TRUE(portal.owned()) << "the test's session bus has another settings portal";
  portal.set("org.gnome.desktop.a11y.interface", "high-contrast", g_variant_new_boolean(false));
  App app(home, environment());
  openPage(app, "Text & Cursor");
  ASSERT_TRUE(press(app, "More text options")) << tree(app);
  std::string read;
  EXPECT_TRUE(waitFor([&] {
    return labelled(read = tree(app), "Automatic: 1.1, keeps invisible text readable.");
  })) << read;

  portal.set("org.gnome.desktop.a11y.interface", "high-contrast", g_variant_new_boolean(true));
  EXPECT_TRUE(waitFor([&] {
    return labelled(read = tree(app), "Currently 3: Increase contrast is on. Your setting is kept.");
  })) << read;
  EXPECT_EQ(readFile(defaultsFile(home)).find("minimum-contrast"), std::string::npos) << readFile(defaultsFile(home));
}

}  // namespace
}  // namespace orvane::testing
