/*
 * Checks what WindowSettings takes from an engine configuration and the colours it derives from
 * it. Each test gives configuration text to Config, passes the borrowed handle to fromConfig and
 * compares the plain values that come back, so a Config has to live until that call returns. Maths
 * echoes its arguments instead of mixing colours, which lets a test see what the settings passed
 * to the colour maths.
 */
#include "OrvaneApp/ui/WindowSettings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace orvane {
namespace {

// A finalised engine configuration loaded from the given file text.
struct Config {
  plinket_config_t handle = plinket_config_new();
  // The engine loads from a path, so the text goes through a short-lived file. The handle already
  // exists here, because members are initialised before the constructor body runs.
  explicit Config(const std::string& text) {
    // The process id keeps test processes running side by side from overwriting each other's file.
    const auto path = std::filesystem::temp_directory_path() / ("window-settings-" + std::to_string(getpid()));
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the engine opens it.
    std::ofstream(path) << text;
    plinket_config_load_file(handle, path.c_str());
    std::filesystem::remove(path);
    plinket_config_finalize(handle);
  }
  ~Config() { plinket_config_free(handle); }
};

// matching() shows the tint it was given in all three channels, and line() hands back the
// background.
struct Maths : WindowChromeMaths {
  WindowRGB matching(WindowRGB, WindowRGB, double tint, std::optional<WindowRGB>) const override {
    return {tint, tint, tint};
  }
  WindowRGB line(WindowRGB background, WindowRGB, std::optional<WindowRGB>) const override { return background; }
};

TEST(WindowSettings, ReadsTheConfiguration) {
  Config config("background = #102030\nforeground = #f0e0d0\npalette = 3=#aabbcc\npalette = 5=#010203\n"
                "background-opacity = 0.9\nmacos-window-shadow = false\nwindow-decoration = none\n"
                "window-theme = light\n");
  const WindowSettings settings = WindowSettings::fromConfig(config.handle);
  EXPECT_DOUBLE_EQ(settings.opacity, 0.9);
  EXPECT_EQ(settings.background, WindowColor::bytes(0x10, 0x20, 0x30));
  EXPECT_EQ(settings.foreground, WindowColor::bytes(0xf0, 0xe0, 0xd0));
  // Equality covers the system field too, and bytes() leaves it at none, so the default system
  // yellow could not pass for a configured colour.
  EXPECT_EQ(settings.attention, WindowColor::bytes(0xaa, 0xbb, 0xcc));
  EXPECT_EQ(settings.agentChannel, WindowColor::bytes(1, 2, 3));
  EXPECT_FALSE(settings.shadow);
  EXPECT_FALSE(settings.decorations);
  EXPECT_EQ(settings.theme, "light");
  // The caller's theme wins over the configuration's.
  EXPECT_EQ(WindowSettings::fromConfig(config.handle, "dark").theme, "dark");
}

// A theme's divider colour wins; without one the divider is a third of the
// way from the background to the text.
TEST(WindowSettings, TheDividerTakesTheConfiguredColourElseOneBetweenBackgroundAndText) {
  struct Case {
    const char* text;
    WindowRGB divider;
  } cases[] = {
      {"background = #ffffff\nforeground = #000000\nsplit-divider-color = #ff0000\n", {1, 0, 0}},
      {"background = #ffffff\nforeground = #000000\n", {2.0 / 3, 2.0 / 3, 2.0 / 3}},
      {"background = #000000\nforeground = #ffffff\n", {1.0 / 3, 1.0 / 3, 1.0 / 3}},
  };
  // For white behind black text each channel is 1 + (0 - 1) / 3 = 2/3; swapping the two colours
  // gives 1/3. The tolerance allows for rounding in that sum.
  for (const Case& c : cases) {
    Config config(c.text);
    const WindowRGB divider = WindowSettings::fromConfig(config.handle).dividerColor();
    EXPECT_NEAR(divider.red, c.divider.red, 1e-9) << c.text;
    EXPECT_NEAR(divider.green, c.divider.green, 1e-9) << c.text;
    EXPECT_NEAR(divider.blue, c.divider.blue, 1e-9) << c.text;
  }
}

// An opacity outside 0 to 1 is refused by the engine: the window stays opaque.
TEST(WindowSettings, LimitsOpacityAndReadsDecorationsExactly) {
  struct Case {
    const char* text;
    double opacity;
    bool decorations;
  } cases[] = {
      {"background-opacity = 1.7\n", 1.0, true},
      {"background-opacity = -0.2\nwindow-decoration = auto\n", 1.0, true},
      {"background-opacity = 0\n", 0.0, true},
      {"window-decoration = server\n", 1.0, true},
      {"", 1.0, true},
  };
  // Both ends of the range count as valid: 0 is kept as 0, while 1.7 and -0.2 leave the starting
  // value of 1.
  for (const Case& c : cases) {
    Config config(c.text);
    const WindowSettings settings = WindowSettings::fromConfig(config.handle);
    EXPECT_DOUBLE_EQ(settings.opacity, c.opacity) << c.text;
    EXPECT_EQ(settings.decorations, c.decorations) << c.text;
  }
}

TEST(WindowSettings, ChromeColoursOnlyForTheAutoTheme) {
  Config config("background = #ffffff\n");
  const Maths maths;
  for (const char* theme : {"light", "dark", ""}) {
    const WindowSettings settings = WindowSettings::fromConfig(config.handle, theme);
    EXPECT_FALSE(settings.chromeColor(maths)) << theme;
    EXPECT_FALSE(settings.lineColor(maths)) << theme;
  }
  const WindowSettings automatic = WindowSettings::fromConfig(config.handle, "auto");
  // The tint of 0.5 comes back as grey, and the line below returns the configured white background
  // as 1, 1, 1.
  EXPECT_EQ(automatic.chromeColor(maths, 0.5), (WindowRGB{0.5, 0.5, 0.5}));
  EXPECT_EQ(automatic.lineColor(maths), (WindowRGB{1, 1, 1}));
}

}  // namespace
}  // namespace orvane
