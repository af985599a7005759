/*
 * Computes the overview slide: how far the window has zoomed out, where each miniature lies, and
 * the pointer and key cap that drive it. The motion names an anchor tile and an amount, and each
 * miniature is blended from these between its starting rectangle and its place in the fixed grid.
 * The time spans in the separate methods must match, since pointer, key cap and zoom read the same
 * clock but not each other.
 */
#include "OrvaneApp/welcome/WelcomeOverviewScene.h"

#include <algorithm>

#include "OrvaneApp/welcome/WelcomeDemoSamples.h"

namespace orvane {

using platform::Rect;

// Each pass zooms out, holds, highlights the target, then zooms in; none means there is no zoom to
// draw. The anchor changes to the target at 5.8 and 14.2, when the amount is 1 and all tiles are
// at their grid places, so nothing jumps.
std::optional<WelcomeOverviewScene::Motion> WelcomeOverviewScene::motion(const WelcomeDemo& demo) {
  if (demo.slide != WelcomeSlide::overview) return std::nullopt;
  const double t = demo.time();
  if (t >= 2 && t < 5) return Motion{demo.progress(2, 2.5), 0, std::nullopt, 0};
  if (t >= 5 && t < 5.8) return Motion{demo.progress(2, 2.5), 0, 5, 0};
  if (t >= 5.8 && t < 6.3) return Motion{1 - demo.progress(5.8, 6.3), 5, std::nullopt, 0};
  if (t >= 10.4 && t < 13.4) return Motion{demo.progress(10.4, 10.9), 5, std::nullopt, 1};
  if (t >= 13.4 && t < 14.2) return Motion{demo.progress(10.4, 10.9), 5, 0, 1};
  if (t >= 14.2 && t < 14.7) return Motion{1 - demo.progress(14.2, 14.7), 0, std::nullopt, 1};
  return std::nullopt;
}

// Switches just as the zoom into the picked tile begins, at 5.8 and back at 14.2; keep these equal
// to the bounds in motion.
bool WelcomeOverviewScene::inResearch(const WelcomeDemo& demo) {
  const double t = demo.time();
  return demo.slide == WelcomeSlide::overview && t >= 5.8 && t < 14.2;
}

const WelcomeOverviewScene::Layout& WelcomeOverviewScene::layout() {
  // Computed on the first call and shared afterwards, so callers may hold the reference.
  static const Layout computed = [] {
    const double W = WelcomeDemo::Metrics::area.size.width;
    const double H = WelcomeDemo::Metrics::area.size.height;
    const std::array<size_t, 2> counts{WelcomeDemoSamples::projectTitles.size(),
                                       WelcomeDemoSamples::researchTitles.size()};
    const double inner = W - 60;
    std::array<double, 2> widths{}, heights{};
    for (size_t k = 0; k < 2; ++k) {
      const double n = static_cast<double>(counts[k]);
      // Tiles of a row share the inner width after gaps of 8: if inner were 800, four tiles would
      // each be (800 - 24) / 4 = 194 wide. The height keeps the area's proportions.
      widths[k] = (inner - (n - 1) * 8) / n;
      heights[k] = H * widths[k] / W;
    }
    // Two rows with 24 for each label and 34 between them; the steps of y below must add up the
    // same way for the block to stay centred.
    const double total = (heights[0] + 24) + (heights[1] + 24) + 34;
    double y = (H - total) * 0.5;
    Layout l;
    for (size_t k = 0; k < 2; ++k) {
      for (size_t i = 0; i < counts[k]; ++i) {
        l.tiles.push_back({{30 + static_cast<double>(i) * (widths[k] + 8), y}, {widths[k], heights[k]}});
      }
      l.groups.push_back({{30, y}, {inner, heights[k] + 24}});
      y += heights[k] + 24 + 34;
    }
    return l;
  }();
  return computed;
}

// A width of 200 gives 28; the limits hold below about 143 and above about 314.
double WelcomeOverviewScene::badgeSide(double width) { return std::clamp(width * 0.14, 20.0, largestBadge); }

WelcomeOverviewScene::Miniature WelcomeOverviewScene::miniature(int tile, const Motion& motion) {
  // A tile outside the grid, negative ones included, makes at() throw.
  const Rect grid = layout().tiles.at(static_cast<size_t>(tile));
  const bool anchor = tile == motion.anchor;
  // The anchor starts as the whole area; the others start at 84 % of their size, centred on their
  // own place by the 8 % inset.
  const Rect start = anchor
                         ? Rect{{0, 0}, WelcomeDemo::Metrics::area.size}
                         : Rect{{grid.minX() + 0.08 * grid.size.width, grid.minY() + 0.08 * grid.size.height},
                                {grid.size.width * 0.84, grid.size.height * 0.84}};
  const double a = motion.amount;
  auto mix = [a](double from, double to) { return from + a * (to - from); };
  Miniature m;
  m.frame = {{mix(start.minX(), grid.minX()), mix(start.minY(), grid.minY())},
             {mix(start.size.width, grid.size.width), mix(start.size.height, grid.size.height)}};
  m.opacity = anchor ? 1 : a;
  m.highlighted = motion.highlighted == tile;
  m.badgeSide = badgeSide(m.frame.size.width);
  m.badgeOpacity = a;
  return m;
}

WelcomeOverviewScene::Cursor WelcomeOverviewScene::cursor(const WelcomeDemo& demo) {
  // The change at 10 s falls while the pointer is invisible, between 5.9 and 11.3, so its jump to
  // the new start is not seen.
  const bool first = demo.time() < 10;
  Cursor c;
  c.target = first ? 5 : 0;
  const Rect tile = layout().tiles[static_cast<size_t>(c.target)];
  const platform::Point target{tile.minX() + tile.size.width / 2 + 20,
                               tile.minY() + tile.size.height / 2 + 10};
  const platform::Point start = first ? platform::Point{260, 110} : platform::Point{640, 400};
  // The pointer arrives exactly when motion highlights its tile, at 5 and 13.4, and presses before
  // the zoom in begins.
  const double m = first ? demo.progress(3.2, 5) : demo.progress(11.7, 13.4);
  c.pointer = WelcomeDemo::pointer({start.x + m * (target.x - start.x), start.y + m * (target.y - start.y)},
                                   demo.press(first ? 5.5 : 13.9), false);
  c.opacity = first ? demo.progress(2.8, 3.2) * (1 - demo.progress(5.7, 5.9))
                    : demo.progress(11.3, 11.7) * (1 - demo.progress(14.1, 14.3));
  return c;
}

WelcomeOverviewScene::Keycap WelcomeOverviewScene::keycap(const WelcomeDemo& demo) {
  Keycap k;
  k.text = demo.overviewChord;
  // Each difference rises, holds at 1 and falls back to 0: the first is 1 from 1.9 to 2, so the
  // cap is released as the zoom starts.
  const double pressed = std::max(demo.progress(1.8, 1.9) - demo.progress(2, 2.1),
                                  demo.progress(10.2, 10.3) - demo.progress(10.4, 10.5));
  k.scale = 1 - 0.08 * pressed;
  k.opacity = demo.isVideoExport ? 0
                                 : std::max(demo.progress(1.2, 1.5) * (1 - demo.progress(2.6, 3)),
                                            demo.progress(9.6, 9.9) * (1 - demo.progress(11, 11.4)));
  return k;
}

}  // namespace orvane
