/*
 * Works out a new terminal's size from an existing one's cells and leftover space, or from fixed
 * numbers when there is nothing to measure.
 */
#include "OrvaneApp/terminal/CanvasTerminalPane.h"

#include <algorithm>

namespace orvane {

platform::Size canvasNewTerminalSize(const CanvasTerminalPane& terminal, int columns, double backingScale) {
  const int n = std::clamp(columns, 20, 500);
  const auto grid = terminal.surfaceGrid();
  // Written as a negated comparison so that a NaN scale also takes the fallback, before anything
  // is divided by it.
  if (!grid || terminal.window() == nullptr || !(backingScale > 0)) return {9.0 * n, 420};
  const double cw = grid->cellWidthPixels / backingScale;
  const double ch = grid->cellHeightPixels / backingScale;
  const platform::Size view = terminal.frame().size;
  // What the grid does not cover counts as padding: a view 820 wide with 100 columns of 8 leaves
  // 20. A view smaller than its grid gives 0, not a negative padding.
  const double horizontal = std::max(view.width - cw * grid->columns, 0.0);
  const double vertical = std::max(view.height - ch * grid->rows, 0.0);
  return {cw * n + horizontal, ch * 24 + vertical};
}

}  // namespace orvane
