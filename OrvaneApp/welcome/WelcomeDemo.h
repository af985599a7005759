// The animated demonstration of one welcome slide: a pure function of the
// slide and its elapsed time, laid out on a 960 × 540 point stage (origin
// top-left). This holds the time base every scene is built from, the
// colour roles and metrics they share, the values of the small primitives
// (pointer, status ring, prompt) and which layers each slide shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/welcome/WelcomeSlide.h"
#include "platform/appkit/Geometry.h"

namespace orvane {

namespace welcome_demo {

struct Color {
  double red = 0, green = 0, blue = 0, alpha = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

// The opaque sRGB colour of bits 16-23, 8-15 and 0-7; higher bits ignored.
constexpr Color hex(uint32_t value) {
  return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0, 1};
}
constexpr Color white(double alpha) { return {1, 1, 1, alpha}; }

}  // namespace welcome_demo

struct WelcomeDemo {
  using Color = welcome_demo::Color;
  static constexpr Color hex(uint32_t value) { return welcome_demo::hex(value); }

  struct Palette {
    static constexpr Color chrome = welcome_demo::hex(0x262627);
    static constexpr Color terminal = welcome_demo::hex(0x1E1E1E);
    static constexpr Color text = welcome_demo::hex(0xDFDFDF);
    static constexpr Color track = welcome_demo::hex(0x1E1E1E);
    static constexpr Color raised = welcome_demo::hex(0x353536);
    static constexpr Color control = welcome_demo::hex(0x404041);
    static constexpr Color cursor = welcome_demo::hex(0x409CFF);
    static constexpr Color directory = welcome_demo::hex(0x64D2FF);
    static constexpr Color green = welcome_demo::hex(0x30D158);
    static constexpr Color red = welcome_demo::hex(0xFF453A);
    static constexpr Color blue = welcome_demo::hex(0x4CA0FF);
    static constexpr Color orange = welcome_demo::hex(0xFF9F0A);  // the dark scheme's system orange
    static constexpr Color popover = welcome_demo::hex(0x2C2C2E);
    static constexpr Color window = welcome_demo::hex(0x252525);
    static constexpr Color sidebar = welcome_demo::hex(0x2D2D2D);
    static constexpr Color field = welcome_demo::white(0.07);
    static constexpr Color line = welcome_demo::white(0.10);
    static constexpr Color secondary = welcome_demo::white(0.55);
  };

  struct Metrics {
    static constexpr double barHeight = 52;
    static constexpr double railWidth = 42;
    static constexpr double gap = 12;
    static constexpr double radius = 8;
    static constexpr double trackX = 103;
    static constexpr double trackHeight = 28;
    // The desktop's close button at the right end of a title bar.
    static constexpr double closeSize = 24;
    static constexpr platform::Rect area{{42, 52}, {906, 476}};
    static constexpr double fontSize = 13;
    static constexpr double lineSpacing = 4;
    static constexpr platform::Size padding{15, 12};
  };

  static constexpr platform::Size stage{960, 540};
  static constexpr platform::Size tourSize{640, 360};

  WelcomeSlide slide = WelcomeSlide::extend;
  double elapsed = 0;
  bool isVideoExport = false;
  bool reduceMotion = false;
  // The chord the overview slide's key cap shows: the one the command has.
  std::string overviewChord = "Ctrl+Shift+Alt+\\";

  // Time base. `time` is `elapsed` folded into one loop of the slide.
  double time() const;
  // Smoothstep from 0 before `from` to 1 from `to` on.
  double progress(double from, double to) const;
  // The first characters (grapheme clusters) of `text` a typist starting
  // at `from` has typed.
  std::string typed(std::string_view text, double from, double perSecond = 16) const;
  // Depth of a click starting at `at`: down in 0.08 s, held 0.08 s, up in 0.10 s.
  double press(double at) const;

  // Primitives.
  struct PointerPlacement {
    platform::Rect frame;  // top-left origin, stage points, after the press scale
    double scale = 1;
    friend bool operator==(const PointerPlacement&, const PointerPlacement&) = default;
  };
  static PointerPlacement pointer(platform::Point at, double press = 0, bool hand = false);
  // Opacity of a status ring's arc: pulses while waiting unless motion is
  // reduced, in nine even steps each way.
  double statusRingOpacity(bool waiting) const;
  // The text of a prompt line: directory, " %", a space and the command.
  static std::string promptText(std::string_view directory, std::string_view command);

  // Stage: the scale of the drawing for an offered width.
  static double scale(double offeredWidth) { return offeredWidth / stage.width; }

  enum class Layer {
    shareCard,
    notificationDemo,
    settingsDemo,
    helpDemo,
    terminalWindow,
    linkFlow,
    sshDragGhost,
    sshPointer,
    overviewKeycap
  };
  // The layers of the shown slide, bottom to top; the share slide shows
  // only its card, on no dark background of the stage.
  std::vector<Layer> layers() const;
  bool hasDarkBackground() const { return slide != WelcomeSlide::share; }
};

}  // namespace orvane
