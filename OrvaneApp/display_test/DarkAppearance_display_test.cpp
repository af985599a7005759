// The panels Orvane draws itself as a user of a dark desktop meets them,
// each opened with the key the application prints for it: the terminal's
// find bar is dark whether the desktop was dark at start or turned dark
// while the bar was up, and its match count stands out from it; the
// settings window's sidebar and page are dark; and the command palette's
// search text stands out from the panel in a dark terminal theme on a
// light desktop and in a light one on a dark desktop. The automatic
// terminal theme turns dark with the desktop.
#include <cmath>
#include <map>

#include "OrvaneApp/display_test/PrintedBindings_test_util.h"
#include "OrvaneApp/display_test/SettingsPortal_test_util.h"

namespace orvane::testing {
namespace {

// WCAG's relative luminance of an 0xRRGGBB pixel.
double luminance(unsigned long pixel) {
  const auto linear = [](unsigned long byte) {
    const double c = double(byte & 0xff) / 255;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(pixel >> 16) + 0.7152 * linear(pixel >> 8) + 0.0722 * linear(pixel);
}

double contrast(unsigned long a, unsigned long b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most of the pixels have.
unsigned long commonest(const std::vector<unsigned long>& pixels) {
  std::map<unsigned long, size_t> seen;
  for (unsigned long p : pixels) ++seen[p & 0xffffff];
  unsigned long most = 0;
  size_t count = 0;
  for (const auto& [pixel, n] : seen)
    if (n > count) most = pixel, count = n;
  return most;
}

class DarkAppearanceDisplay : public OrvaneDisplay {
 protected:
  void SetUp() override {
    OrvaneDisplay::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(portal.owned()) << "the test's session bus has another settings portal";
    // A black terminal, so that the bar stands out from it in either
    // appearance, and still cursors, so that a still window is a done one.
    presetDefault(home, "importedTerminalSettings",
                  R"({"string": "[\"--background=000000\", \"--cursor-style-blink=false\"]"})");
    stillTextCursor();
  }
  void TearDown() override {
    app.reset();
    OrvaneDisplay::TearDown();
  }

  // Where the find bar is: what differs from `before` in the longest
  // changed run of a row, as tall as the changed run down its middle.
  struct Place {
    int left = 0, top = 0, right = 0, bottom = 0;
  };
  std::optional<Place> locateBar(::Window window, const std::vector<unsigned long>& before) {
    const XServer::Size size = x.sizeOf(window);
    const std::vector<unsigned long> now = x.pixels(window, 0, 0, size.width, size.height);
    if (now.size() != before.size() || now.empty()) return std::nullopt;
    const auto changed = [&](int px, int py) {
      const size_t i = size_t(py) * size_t(size.width) + size_t(px);
      return now[i] != before[i];
    };
    Place place;
    int longest = 0;
    for (int py = 0; py < size.height; ++py) {
      for (int px = 0, run = 0; px < size.width; ++px) {
        run = changed(px, py) ? run + 1 : 0;
        if (run > longest) {
          longest = run;
          place = {px + 1 - run, py, px + 1, py};
        }
      }
    }
    if (longest < 200) return std::nullopt;
    const int middle = (place.left + place.right) / 2;
    while (place.top > 0 && changed(middle, place.top - 1)) --place.top;
    while (place.bottom < size.height && changed(middle, place.bottom)) ++place.bottom;
    return place;
  }

  // The bar as the window shows it: its sheet's colour beside the field,
  // and the strongest contrast against the sheet of the count's last
  // characters, which end 4 points before the buttons (three of 22 points
  // with 4 between, 4 from the bar's right end).
  struct Bar {
    unsigned long sheet = 0;
    double countContrast = 0;
  };
  Bar readBar(::Window window, const Place& place) {
    const int width = place.right - place.left, height = place.bottom - place.top;
    const std::vector<unsigned long> shown = x.pixels(window, place.left, place.top, width, height);
    if (shown.size() != size_t(width) * size_t(height)) return {};
    const auto at = [&](int px, int py) { return shown[size_t(py) * size_t(width) + size_t(px)]; };
    Bar bar{at(3, height / 2), 0};
    const int countRight = width - 4 - 3 * 26;
    for (int py = 6; py < height - 6; ++py) {
      for (int px = countRight - 20; px < countRight; ++px)
        bar.countContrast = std::max(bar.countContrast, contrast(at(px, py), bar.sheet));
    }
    return bar;
  }

  // Pixels of the window in the colours of the selected match or another.
  size_t matchPixels(::Window window) {
    size_t count = 0;
    for (unsigned long p : x.pixels(window))
      count += XServer::distance(p, 0xf2a57e) < 30 || XServer::distance(p, 0xffe082) < 30;
    return count;
  }

  // Pixels of the window in the colour of the marker printed after the words.
  size_t markerPixels(::Window window) {
    size_t count = 0;
    for (unsigned long p : x.pixels(window)) count += (p & 0xffffff) == 0x00c800;
    return count;
  }

  // Opens the find bar of the application started on a desktop of the
  // given scheme with the first chord printed for its action and searches for a
  // word the screen holds, so that the count shows; the bar is read once
  // the matches are marked.
  struct Shown {
    ::Window window = 0;
    Place place;
    Bar bar;
  };
  std::optional<Shown> showBar(SettingsPortal::Scheme scheme) {
    const std::vector<Chord> find = printedChords("start_search");
    EXPECT_FALSE(find.empty()) << "no chord is printed for start_search";
    if (find.empty()) return std::nullopt;
    portal.setScheme(scheme);
    app = std::make_unique<App>(home);
    Shown shown;
    if ((shown.window = start(*app)) == 0) return std::nullopt;
    // A run of the marker's colour after the words: once it shows, the
    // words above it are drawn at the window's size, which a still window
    // does not say (the first prompt can stay up, stretched, for a while).
    x.type("printf 'ow%s\\n' l l l; printf '\\e[48;2;0;200;0m%8s\\e[m\\n'; : >$HOME/printed\n");
    EXPECT_TRUE(waitFor([&] { return fs::exists(home / "printed"); }));
    EXPECT_TRUE(waitFor([&] { return markerPixels(shown.window) > 200; }, 20s)) << "the output does not show";
    EXPECT_TRUE(x.settle(shown.window));
    const std::vector<unsigned long> before = x.pixels(shown.window);
    x.chord(find.front().modifiers, find.front().key);
    // Keys typed before the bar is up would reach the shell.
    EXPECT_TRUE(waitFor([&] { return x.pixels(shown.window) != before; }, 20s)) << "no find bar";
    x.type("owl");
    // The matches are marked when the count is told.
    EXPECT_TRUE(waitFor([&] { return matchPixels(shown.window) > 20; }, 20s)) << "no match is marked";
    EXPECT_TRUE(x.settle(shown.window));
    const std::optional<Place> place = locateBar(shown.window, before);
    EXPECT_TRUE(place) << "no find bar";
    if (!place) return std::nullopt;
    shown.bar = readBar(shown.window, *place);
    EXPECT_GE(shown.bar.countContrast, kReadable) << "the count is not readable on the bar, scheme " << scheme;
    shown.place = *place;
    return shown;
  }

  static constexpr double kReadable = 3;

  SettingsPortal portal;
  std::unique_ptr<App> app;
};

TEST_F(DarkAppearanceDisplay, TheFindBarOfADarkDesktopIsDarkAndItsCountReadable) {
  const std::optional<Shown> shown = showBar(SettingsPortal::kPreferDark);
  ASSERT_TRUE(shown);
  EXPECT_LT(luminance(shown->bar.sheet), 0.05) << std::hex << "the bar's sheet is 0x" << shown->bar.sheet;
}

// The window's own appearance is dark (its background is black) while the
// desktop's widgets on the bar are light until the desktop turns dark.
TEST_F(DarkAppearanceDisplay, TheOpenFindBarTurnsDarkWithTheDesktop) {
  const std::optional<Shown> shown = showBar(SettingsPortal::kPreferLight);
  ASSERT_TRUE(shown);
  EXPECT_GT(luminance(shown->bar.sheet), 0.6) << std::hex << "the light bar's sheet is 0x" << shown->bar.sheet;

  portal.setScheme(SettingsPortal::kPreferDark);
  Bar bar;
  EXPECT_TRUE(waitFor([&] {
    bar = readBar(shown->window, shown->place);
    return luminance(bar.sheet) < 0.05 && bar.countContrast >= kReadable;
  }, 20s)) << std::hex << "the bar shows its sheet 0x" << bar.sheet << std::dec << ", contrast " << bar.countContrast;
}

// The automatic theme follows the desktop: a terminal opened on a light
// desktop takes the light theme's background and, once the desktop turns
// dark while it shows, the dark theme's.
TEST_F(DarkAppearanceDisplay, TheAutomaticThemeTurnsDarkWithTheDesktop) {
  // No background of the user's, which would hide the theme's.
  fs::remove(defaultsFile(home));
  presetDefault(home, "importedTerminalSettings", R"({"string": "[\"--cursor-style-blink=false\"]"})");
  portal.setScheme(SettingsPortal::kPreferLight);
  app = std::make_unique<App>(home);
  const ::Window terminal = start(*app);
  ASSERT_NE(terminal, 0u);
  const XServer::Size size = x.sizeOf(terminal);
  const auto background = [&] { return x.pixels(terminal, size.width / 2, size.height - 20, 1, 1).at(0); };
  unsigned long shown = 0;
  EXPECT_TRUE(waitFor([&] { return luminance(shown = background()) > 0.6; }))
      << std::hex << "the light desktop's terminal shows 0x" << shown;
  portal.setScheme(SettingsPortal::kPreferDark);
  EXPECT_TRUE(waitFor([&] { return luminance(shown = background()) < 0.1; }, 20s))
      << std::hex << "the dark desktop's terminal shows 0x" << shown;
}

// Settings opened on a dark desktop, and on a light one that turns dark
// while they are open.
TEST_F(DarkAppearanceDisplay, TheSettingsOfADarkDesktopAreDark) {
  const std::vector<Chord> open = printedChords("open_config:os_open");
  ASSERT_FALSE(open.empty()) << "no chord is printed for open_config";
  for (const SettingsPortal::Scheme start : {SettingsPortal::kPreferDark, SettingsPortal::kPreferLight}) {
    portal.setScheme(start);
    app = std::make_unique<App>(home);
    const ::Window terminal = this->start(*app);
    ASSERT_NE(terminal, 0u);
    x.chord(open.front().modifiers, open.front().key);
    std::optional<::Window> settings;
    ASSERT_TRUE(waitFor([&] { return (settings = x.windowTitled(app->pid(), "Settings")).has_value(); }));
    x.focus(*settings);
    ASSERT_TRUE(x.settle(*settings));
    // The sidebar is 196 points wide; the page takes the rest. Each is
    // mostly its background.
    const XServer::Size size = x.sizeOf(*settings);
    const struct Part {
      const char* name;
      int left, width;
    } parts[] = {{"sidebar", 8, 180}, {"page", 220, size.width - 240}};
    const auto shown = [&](const Part& part) {
      return luminance(commonest(x.pixels(*settings, part.left, 8, part.width, size.height - 16)));
    };
    if (start == SettingsPortal::kPreferLight) {
      for (const Part& part : parts) {
        double now = 0;
        EXPECT_TRUE(waitFor([&] { return (now = shown(part)) > 0.8; }, 20s))
            << "the light " << part.name << " is mostly of luminance " << now;
      }
      portal.setScheme(SettingsPortal::kPreferDark);
    }
    for (const Part& part : parts) {
      double now = 1;
      EXPECT_TRUE(waitFor([&] { return (now = shown(part)) < 0.05; }, 20s))
          << "the " << part.name << " is mostly of luminance " << now << ", scheme " << start;
    }
    app.reset();
  }
}

// The palette takes the theme's colour; its search field the ink of that
// colour, not the desktop's. The text typed is measured where it changed
// the search row, 12 points from the top.
TEST_F(DarkAppearanceDisplay, ThePalettesTypedTextIsReadableOnItsPanelWhateverTheDesktop) {
  const struct Case {
    SettingsPortal::Scheme desktop;
    const char* background;
  } cases[] = {{SettingsPortal::kPreferLight, "000000"}, {SettingsPortal::kPreferDark, "ffffff"}};
  for (const Case& c : cases) {
    std::ofstream(defaultsFile(home)) << R"({"OrvaneWelcomeDontShowAgain": {"boolean": true},
      "importedTerminalSettings": {"string": "[\"--background=)"
                                      << c.background << R"(\", \"--cursor-style-blink=false\"]"}})";
    portal.setScheme(c.desktop);
    app = std::make_unique<App>(home);
    const ::Window terminal = start(*app);
    ASSERT_NE(terminal, 0u);
    x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_p);
    std::optional<::Window> panel;
    ASSERT_TRUE(waitFor([&] {
      for (::Window w : x.windowsOf(app->pid()))
        if (w != terminal) panel = w;
      return panel && x.settle(*panel);
    })) << "the command palette did not open";
    const int left = 16, top = 12, width = x.sizeOf(*panel).width - 32, height = 30;
    const auto row = [&] { return x.pixels(*panel, left, top, width, height); };
    const std::vector<unsigned long> before = row();
    ASSERT_EQ(before.size(), size_t(width * height));
    x.type("wwwmmm");
    ASSERT_TRUE(waitFor([&] { return row() != before; }, 20s)) << "the typed text does not show";
    ASSERT_TRUE(x.settle(*panel));
    const std::vector<unsigned long> typed = row();
    // The row's other parts (the scope's token) stay as they were.
    const unsigned long field = commonest(typed);
    double strongest = 0;
    for (size_t i = 0; i < typed.size(); ++i)
      if (typed[i] != before[i]) strongest = std::max(strongest, contrast(typed[i], field));
    EXPECT_GE(strongest, 4.5) << std::hex << "on 0x" << field << std::dec << ", desktop " << c.desktop
                              << ", theme background " << c.background;
    app.reset();
  }
}

}  // namespace
}  // namespace orvane::testing
