// Where a new frame of the demonstration can paint differently from the
// last: on the notifications slide a running job moves its ring, its bar
// and its percentage every tick, and only their rows and lines are drawn
// again. Elsewhere a change redraws the stage.
#include <cmath>

#include "OrvaneApp/welcome/WelcomeDemoDrawing.h"
#include "OrvaneApp/welcome/WelcomeDemoDrawingParts.h"

namespace orvane {


namespace {

// The frame without what a row or a terminal line shows.
WelcomeDemoFrame withoutLines(WelcomeDemoFrame frame) {
  WelcomeNotificationScene::Frame& scene = frame.notifications->scene;
  scene.amount = 0;
  scene.percentage = 0;
  for (std::string& line : scene.terminalLines) line.clear();
  for (WelcomeNotificationScene::ActivityRow& row : scene.rows) {
    // What places the row stays.
    row = {.program = row.program, .symbol = row.symbol, .color = row.color,
           .progress = row.progress ? std::optional<double>(0) : std::nullopt};
  }
  return frame;
}

// Where a rectangle of the list lands once the list is scaled about its
// bottom-leading corner.
platform::Rect scaledAbout(const platform::Rect& r, const platform::Rect& list, double scale) {
  const double x = list.minX() + (r.minX() - list.minX()) * scale;
  const double y = list.maxY() + (r.minY() - list.maxY()) * scale;
  return {{x, y}, {r.size.width * scale, r.size.height * scale}};
}

}  // namespace

std::optional<platform::Rect> WelcomeDemoDrawing::changedArea(const WelcomeDemoFrame& before, const WelcomeDemoFrame& after) {
  if (before == after) return platform::Rect{};
  if (!before.notifications || !after.notifications) return std::nullopt;
  const WelcomeNotificationScene::Frame& a = before.notifications->scene;
  const WelcomeNotificationScene::Frame& b = after.notifications->scene;
  if (a.rows.size() != b.rows.size() || a.terminalLines.size() != b.terminalLines.size()) return std::nullopt;
  if (withoutLines(before) != withoutLines(after)) return std::nullopt;
  // Around each part for its antialiased edges, and for text measured
  // here through another context than the drawing's.
  constexpr double margin = 2;
  platform::Rect changed;
  const auto add = [&](const platform::Rect& r) {
    const platform::Rect grown = r.insetBy(-margin, -margin);
    changed = changed.isEmpty() ? grown : changed.unionWith(grown);
  };
  for (size_t n = 0; n < a.terminalLines.size(); ++n) {
    if (a.terminalLines[n] == b.terminalLines[n]) continue;
    // The whole width of the pane: a line and its cursor.
    const platform::Rect pane = welcome_drawing::Metrics::area;
    add({{pane.minX(), notificationLineTop(n)}, {pane.size.width, welcome_drawing::monoLineHeight()}});
  }
  const ActivityList placed = activityList(b);
  for (size_t n = 0; n < a.rows.size(); ++n) {
    if (a.rows[n] == b.rows[n]) continue;
    // The row right of its icon, which stays as it was.
    const platform::Rect row = placed.rows[n];
    add(scaledAbout({{placed.textLeft, row.minY()}, {row.maxX() - placed.textLeft, row.size.height}}, placed.list,
                    b.listScale));
  }
  return changed;
}

}  // namespace orvane
