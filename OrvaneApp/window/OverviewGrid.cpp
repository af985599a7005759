/*
 * Lays workspaces out in rows and finds the pane next to another. The constructor first fills a
 * table with the height of a row for each run of consecutive workspaces, then scores the
 * candidates of forEachPartition from that table, and last places the winner's rectangles. Nothing
 * is appended to the three public lists before a winner is known, so unusable input leaves the
 * grid equal to an empty one. neighbor works on `frames` alone.
 */
#include "OrvaneApp/window/OverviewGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane {

using platform::Rect;
using platform::Size;

// An empty column would have no size yet still cost an inner gap in the layout, since gaps are
// counted from the number of columns.
OverviewGrid::Workspace::Workspace(std::vector<std::vector<Size>> list) {
  for (auto& column : list) {
    if (!column.empty()) columns.push_back(std::move(column));
  }
}

// Sums the widest pane of each column. The gaps between columns are left out because they are not
// scaled; the layout adds them separately.
double OverviewGrid::Workspace::width() const {
  double total = 0;
  for (const auto& column : columns) {
    double widest = 0;
    for (const Size& pane : column) widest = std::max(widest, pane.width);
    total += widest;
  }
  return total;
}

double OverviewGrid::Workspace::height() const {
  double tallest = 0;
  for (const auto& column : columns) {
    double sum = 0;
    for (const Size& pane : column) sum += pane.height;
    tallest = std::max(tallest, sum);
  }
  return tallest;
}

size_t OverviewGrid::Workspace::terminalCount() const {
  size_t count = 0;
  for (const auto& column : columns) count += column.size();
  return count;
}

std::vector<std::vector<std::vector<int>>> OverviewGrid::partitions(int count) {
  std::vector<std::vector<std::vector<int>>> out;
  std::vector<int> buffer;
  forEachPartition(count, buffer, [&](const std::vector<int>& ends) {
    auto& rows = out.emplace_back();
    int start = 0;
    for (int end : ends) {
      auto& row = rows.emplace_back();
      for (int k = start; k < end; ++k) row.push_back(k);
      start = end;
    }
  });
  return out;
}

namespace {

struct Natural {
  double width;
  double height;
  double columns;
};

// Every coordinate and size is rounded on its own, halves away from zero.
Rect roundedRect(double x, double y, double width, double height) {
  return platform::makeRect(std::round(x), std::round(y), std::round(width), std::round(height));
}

struct Search {
  double minimumScale = 0;
  double area = 0;
  std::vector<int> ends;
  std::vector<double> heights;
};

}  // namespace

OverviewGrid::OverviewGrid(const std::vector<Workspace>& workspaces, Rect bounds)
    : OverviewGrid(workspaces, bounds, Metrics{}) {}

OverviewGrid::OverviewGrid(const std::vector<Workspace>& workspaces, Rect bounds, const Metrics& m) {
  const int n = int(workspaces.size());
  const double W = bounds.size.width;
  const double H = bounds.size.height;
  // Written as !(x > 0) so that NaN is turned away along with zero and negative sizes.
  if (n == 0 || !(W > 0) || !(H > 0)) return;
  std::vector<Natural> natural;
  for (const Workspace& ws : workspaces) {
    // One workspace without panes or area empties the whole grid. The divisions by height and by
    // the summed aspect below depend on this.
    if (ws.terminalCount() == 0 || !(ws.width() > 0) || !(ws.height() > 0)) return;
    natural.push_back({ws.width(), ws.height(), double(ws.columns.size())});
  }

  // The height of a row holding exactly workspaces s ... e-1.
  std::vector<double> table(size_t(n) * size_t(n + 1), 0);
  // A row has n + 1 entries because the exclusive end e may equal n.
  const auto entry = [&](int s, int e) -> double& { return table[size_t(s) * size_t(n + 1) + size_t(e)]; };
  for (int s = 0; s < n; ++s) {
    double lowest = std::numeric_limits<double>::infinity();
    double aspect = 0;
    double inner = 0;
    for (int e = s + 1; e <= n; ++e) {
      const Natural& k = natural[size_t(e - 1)];
      // The three running values grow with e, so extending a run by one workspace costs constant
      // time. The shortest workspace sets the cap, as it is the one enlarged most at a shared row
      // height.
      lowest = std::min(lowest, k.height);
      aspect += k.width / k.height;
      inner += k.columns - 1;
      // At row height h a workspace is h * width / height wide, so the space left after the fixed
      // gaps is divided by the summed aspects. One 1000 x 500 workspace in a width of 2000 gives
      // (2000 - 48) / 2 = 976, and the cap 0.6 * 500 = 300 wins.
      const double fit = (W - 2 * m.margin - m.gap * (e - s - 1) - m.innerGap * inner) / aspect;
      entry(s, e) = std::min(m.maximumScale * lowest, fit);
    }
  }

  std::optional<Search> best;
  std::vector<int> buffer;
  std::vector<double> heights;
  forEachPartition(n, buffer, [&](const std::vector<int>& ends) {
    const double R = double(ends.size());
    heights.clear();
    double sum = 0;
    int start = 0;
    for (int end : ends) {
      heights.push_back(entry(start, end));
      sum += heights.back();
      start = end;
    }
    const double budget = (m.nameHeight + m.labelHeight) * R + m.gap * (R - 1) + 2 * m.margin;
    // Rows too tall together shrink by one common factor; the bands and gaps keep their size. With
    // a height of 186, a budget of 86 and one row of 300, the row becomes 100.
    if (H < budget + sum) {
      for (double& h : heights) h *= (H - budget) / sum;
    }
    double minimumScale = std::numeric_limits<double>::infinity();
    double area = 0;
    start = 0;
    for (size_t row = 0; row < ends.size(); ++row) {
      // Leaves the lambda only: this candidate is skipped and the next is tried. It happens when
      // the bands and gaps use up the height, which makes the factor above zero or negative.
      if (!(heights[row] > 0)) return;
      for (int k = start; k < ends[row]; ++k) {
        const Natural& ws = natural[size_t(k)];
        const double scale = heights[row] / ws.height;
        minimumScale = std::min(minimumScale, scale);
        area += scale * scale * ws.width * ws.height;
      }
      start = ends[row];
    }
    // Smallest scales within 0.0001 count as equal, and the drawn area decides. On a full tie the
    // earlier candidate stays, so the order of forEachPartition matters.
    const bool better = !best || minimumScale > best->minimumScale + 0.0001 ||
                        (std::abs(minimumScale - best->minimumScale) <= 0.0001 && area > best->area);
    if (better) best = Search{minimumScale, area, ends, heights};
  });
  if (!best) return;

  const double R = double(best->ends.size());
  double total = 0;
  for (double h : best->heights) total += h;
  // Centres the rows vertically but keeps at least the margin above them.
  double y = bounds.minY() +
             std::max(m.margin, (H - (total + (m.nameHeight + m.labelHeight) * R + m.gap * (R - 1))) / 2);
  int start = 0;
  for (size_t row = 0; row < best->ends.size(); ++row) {
    const double r = best->heights[row];
    auto& indices = rows.emplace_back();
    double widths = 0;
    for (int k = start; k < best->ends[row]; ++k) {
      indices.push_back(k);
      const Natural& ws = natural[size_t(k)];
      widths += r / ws.height * ws.width + m.innerGap * (ws.columns - 1);
    }
    double x = bounds.minX() + (W - (m.gap * double(indices.size() - 1) + widths)) / 2;
    // Rows hold consecutive workspaces, so appending here keeps both frame lists in input order.
    for (int k : indices) {
      const Natural& ws = natural[size_t(k)];
      const double scale = r / ws.height;
      const double drawn = scale * ws.width + m.innerGap * (ws.columns - 1);
      workspaceFrames.push_back(roundedRect(x, y, drawn, r + m.nameHeight + m.labelHeight));
      double columnX = x;
      for (const auto& column : workspaces[size_t(k)].columns) {
        double widest = 0;
        double columnHeight = 0;
        for (const Size& pane : column) {
          widest = std::max(widest, pane.width);
          columnHeight += pane.height;
        }
        const double columnWidth = scale * widest;
        // Every column fills the row's height, whatever its natural one.
        const double available = r - (m.labelHeight + m.innerGap) * double(column.size() - 1);
        double paneY = y;
        for (const Size& pane : column) {
          const double height = available * pane.height / columnHeight;
          frames.push_back(roundedRect(columnX, paneY, columnWidth, height));
          // Advances by the unrounded height, so rounding errors do not add up down the column.
          paneY += height + m.labelHeight + m.innerGap;
        }
        columnX += columnWidth + m.innerGap;
      }
      x += drawn + m.gap;
    }
    y += r + m.nameHeight + m.labelHeight + m.gap;
    start = best->ends[row];
  }
}

// Compares the centres of the panes, scoring each candidate ahead of the current one; the lowest
// score wins. An index past the end, or no pane in that direction, gives nullopt.
std::optional<size_t> OverviewGrid::neighbor(size_t index, int dx, int dy) const {
  if (index >= frames.size()) return std::nullopt;
  const Rect& current = frames[index];
  const double cx = current.minX() + current.size.width / 2;
  const double cy = current.minY() + current.size.height / 2;
  std::optional<size_t> best;
  double bestScore = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    if (i == index) continue;
    const Rect& f = frames[i];
    const double ddx = f.minX() + f.size.width / 2 - cx;
    const double ddy = f.minY() + f.size.height / 2 - cy;
    const double advance = ddx * dx + ddy * dy;
    // The centre must lie more than one point ahead, which rules out panes level with this one
    // despite rounding.
    if (!(advance > 1)) continue;
    // A sideways move also needs the two panes to overlap vertically; a vertical move has no
    // matching rule for columns.
    if (dx != 0 && !(f.maxY() > current.minY() && current.maxY() > f.minY())) continue;
    // Distance off the line costs double. Moving right, a pane 400 ahead and 50 lower scores 400 +
    // 2 * 50 = 500, and loses to one 200 ahead in line.
    const double score = advance + 2 * (std::abs(ddx * dy) + std::abs(ddy * dx));
    if (!best || score < bestScore) {
      best = i;
      bestScore = score;
    }
  }
  return best;
}

}  // namespace orvane
