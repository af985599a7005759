// What a terminal window takes from an engine configuration: opacity, the
// terminal's colours, two palette colours for marks, the split divider's
// colour, the shadow, whether there is a title bar, and the window theme. Built whenever a
// configuration is made or changes; copies are independent.
#pragma once

#include <optional>
#include <string>

#include "engine/plinket.h"

namespace orvane {

// An sRGB colour; the two system fallbacks keep their name so that the
// view layer can draw them as the desktop's own yellow and purple.
struct WindowColor {
  enum class System { none, yellow, purple };
  double red = 0;
  double green = 0;
  double blue = 0;
  System system = System::none;
  friend bool operator==(const WindowColor&, const WindowColor&) = default;

  static WindowColor bytes(uint8_t r, uint8_t g, uint8_t b) { return {r / 255.0, g / 255.0, b / 255.0}; }
  static WindowColor systemYellow() { return {1.0, 0.8, 0.0, System::yellow}; }
  static WindowColor systemPurple() { return {0.686, 0.322, 0.871, System::purple}; }
};

struct WindowRGB {
  double red = 0;
  double green = 0;
  double blue = 0;
  friend bool operator==(const WindowRGB&, const WindowRGB&) = default;
};

// The chrome colour maths of the settings model, which the window reads
// through this interface.
class WindowChromeMaths {
 public:
  virtual ~WindowChromeMaths() = default;
  virtual WindowRGB matching(WindowRGB background, WindowRGB foreground, double tint,
                             std::optional<WindowRGB> source) const = 0;
  virtual WindowRGB line(WindowRGB background, WindowRGB foreground, std::optional<WindowRGB> source) const = 0;

  // The application's own maths (ChromeColor's).
  static const WindowChromeMaths& standard();
};

// The default chrome tint: the settings' default of 20 out of 100.
inline constexpr double kWindowChromeTint = 0.2;

struct WindowSettings {
  double opacity = 1.0;
  WindowColor background;
  WindowColor foreground;
  WindowColor attention = WindowColor::systemYellow();
  WindowColor agentChannel = WindowColor::systemPurple();
  // split-divider-color, when the configuration or its theme sets one.
  std::optional<WindowColor> splitDivider;
  bool shadow = true;
  bool decorations = true;
  std::string theme;

  // Reads the configuration (borrowed, only read); never fails: a key
  // that cannot be read keeps its starting value.
  static WindowSettings fromConfig(plinket_config_t config, std::optional<std::string> theme = std::nullopt);

  // Present only for the theme "auto".
  std::optional<WindowRGB> chromeColor(const WindowChromeMaths& maths, double tint = kWindowChromeTint,
                                       std::optional<WindowRGB> source = std::nullopt) const;
  std::optional<WindowRGB> lineColor(const WindowChromeMaths& maths, std::optional<WindowRGB> source = std::nullopt) const;

  // The line between two stacked panes: the configured colour, else the
  // background a third of the way to the text, which stands apart from the
  // panes and the chrome around them in any theme that can be read.
  WindowRGB dividerColor() const;
  static constexpr double kDividerMix = 1.0 / 3;

  static WindowRGB components(const WindowColor& color) { return {color.red, color.green, color.blue}; }

  friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

}  // namespace orvane
