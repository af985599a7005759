// The overview slide's scene: the key cap is pressed, the window zooms out
// into miniatures grouped by workspace, the pointer picks one and it grows
// back, twice in the 18-second loop (to "Research" and back). Rectangles
// are in the terminal area's own coordinates unless said.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/welcome/WelcomeDemo.h"

namespace orvane {

struct WelcomeOverviewScene {
  struct Motion {
    double amount = 0;  // 0: the anchor fills the area; 1: the grid
    int anchor = 0;
    std::optional<int> highlighted;
    int selectedWorkspace = 0;
    friend bool operator==(const Motion&, const Motion&) = default;
  };

  struct Layout {
    std::vector<platform::Rect> tiles;   // 0-3 the projects, 4-6 research
    std::vector<platform::Rect> groups;  // the tiles' row and its label
  };
  static constexpr std::array<std::string_view, 2> groupLabels{"Workspace 1", "Research"};

  static std::optional<Motion> motion(const WelcomeDemo& demo);
  static bool inResearch(const WelcomeDemo& demo);
  static const Layout& layout();

  struct Miniature {
    platform::Rect frame;
    double opacity = 1;
    bool highlighted = false;
    double badgeSide = 20;
    double badgeOpacity = 0;
  };
  static Miniature miniature(int tile, const Motion& motion);
  static constexpr double largestBadge = 44;
  static double badgeSide(double width);

  // What runs in each tile, shown on its badge: a logo, else the symbol.
  struct Program {
    std::string_view logo;
    std::string_view symbol;
    WelcomeDemo::Color color;
  };
  static constexpr WelcomeDemo::Color kShell{0.85, 0.85, 0.85, 1};
  static constexpr std::array<Program, 7> programs{{
      {"swift", "swift", {0.94, 0.32, 0.22, 1}},
      {"", "apple.terminal.fill", kShell},
      {"nodedotjs", "terminal.fill", {0.4, 0.73, 0.38, 1}},
      {"", "apple.terminal.fill", kShell},
      {"", "apple.terminal.fill", kShell},
      {"python", "terminal.fill", {0.35, 0.65, 0.88, 1}},
      {"postgresql", "cylinder.fill", {0.4, 0.6, 0.85, 1}},
  }};

  struct Cursor {
    WelcomeDemo::PointerPlacement pointer;  // area coordinates
    double opacity = 0;
    int target = 5;
    friend bool operator==(const Cursor&, const Cursor&) = default;
  };
  static Cursor cursor(const WelcomeDemo& demo);

  struct Keycap {
    // The cap's top right corner in stage coordinates, as far inside the
    // terminal area's right edge as the cap's bottom is above its foot:
    // the cap grows to the left with its chord.
    platform::Point topRight{918, 460};
    double scale = 1;                  // about its centre
    double opacity = 0;
    std::string text;  // the chord that shows the overview
    friend bool operator==(const Keycap&, const Keycap&) = default;
  };
  static Keycap keycap(const WelcomeDemo& demo);
};

}  // namespace orvane
