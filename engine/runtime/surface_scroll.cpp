/*
 * Turns one wheel event into whole rows and columns and sends them to the running program or to
 * the viewport. The C entry point calls surface_mouse_scroll, which takes its steps from
 * scroll_steps before locking, then lets scroll_locked pick the destination with the terminal
 * mutex held. Fractions of a cell survive between events in the surface's two pending amounts, so
 * steps depend on earlier events too.
 */
#include "engine/runtime/surface_scroll.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/runtime/surface_mouse_actions.h"
#include "engine/runtime/surface_mouse_report.h"
#include "engine/runtime/surface_set_selection.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

namespace {

constexpr int32_t kScrollPrecise = 0x1;

// Whole cells of `amount`; what is left stays pending, except that reaching
// a step clears the accumulator (its remainder is computed untruncated).
int64_t whole_cells(double amount, double cell, double& pending) {
  // A zero cell size never divides: the amount just stays pending. With a cell of 20, an amount of
  // -15 gives 0 and stays pending, while -47 gives -2, truncated toward zero.
  if (cell > 0 && std::fabs(amount) >= cell) {
    const double cells = amount / cell;
    pending = amount - cells * cell;
    return static_cast<int64_t>(std::trunc(cells));
  }
  pending = amount;
  return 0;
}

void report_wheel(Surface& surface, int64_t steps, MouseButton positive, MouseButton negative) {
  for (int64_t i = 0; i < std::llabs(steps); ++i) {
    surface_mouse_report(surface, steps > 0 ? positive : negative, MouseReportAction::press,
                         surface.mouse.pointer_x, surface.mouse.pointer_y);
  }
}

Result<void> scroll_locked(Surface& surface, ScrollSteps steps) {
  terminal::Terminal& terminal = *surface.terminal;
  const bool tracking = terminal.flags.mouse_event != static_cast<uint32_t>(MouseTracking::none);
  const bool reporting = surface.config->mouse_reporting && tracking;
  if (reporting) {
    if (auto cleared = surface_set_selection(surface, std::nullopt); !cleared) return cleared;
  }
  // Tests tracking rather than reporting: when a program tracks the mouse but the configuration
  // turns reporting off, no arrows are sent and the rows fall through to the viewport.
  if (terminal.active_key == terminal::ScreenKey::alternate && !tracking &&
      terminal::modes_get(terminal.modes, terminal::Mode::mouse_alternate_scroll)) {
    // Returns before the selection is cleared, so a precise delta still short of a row leaves it
    // alone.
    if (steps.y == 0) return {};
    if (auto cleared = surface_set_selection(surface, std::nullopt); !cleared) return cleared;
    surface_mouse_queue_arrows(surface, static_cast<uint64_t>(std::llabs(steps.y)), steps.y > 0 ? 'A' : 'B');
    return {};
  }
  if (reporting) {
    report_wheel(surface, steps.y, MouseButton::four, MouseButton::five);
    report_wheel(surface, steps.x, MouseButton::six, MouseButton::seven);
    return {};
  }
  // Positive steps go towards the history, which is a negative row delta: 3 becomes -3, carried
  // through the unsigned field as its two's complement bits. Columns have no effect here.
  if (steps.y != 0) {
    terminal::viewport_scroll(*terminal.active, terminal::ScreenScroll{terminal::ScreenScrollTag::delta_row,
                                                                       static_cast<uint64_t>(-steps.y)});
  }
  return {};
}

}  // namespace

ScrollSteps scroll_steps(const ScrollInput& input, double& pending_x, double& pending_y) {
  ScrollSteps steps;
  const double h = input.cell_height;
  if (input.dy != 0) {
    double amount = 0;
    if (input.precise) {
      amount = input.dy * input.multiplier.precision + pending_y;
    } else {
      // Raises small notches to a full one in either direction: 0.1 becomes 1, and with a 20-pixel
      // cell and a multiplier of 3 that is 60 pixels, or 3 rows.
      const double notches = input.dy > 0 ? std::max(input.dy, 1.0) : std::min(input.dy, -1.0);
      amount = notches * h * input.multiplier.discrete + pending_y;
    }
    steps.y = whole_cells(amount, h, pending_y);
  }
  if (input.dx != 0) {
    if (input.precise) {
      steps.x = whole_cells(input.dx + pending_x, input.cell_width, pending_x);
    } else {
      // Discrete columns neither read nor change pending_x.
      steps.x = static_cast<int64_t>(std::round(input.dx));
    }
  }
  return steps;
}

Result<void> surface_mouse_scroll(Surface& surface, double dx, double dy, int32_t scroll_mods) {
  surface_mouse_show(surface);
  const ScrollInput input{
      .dx = dx,
      .dy = dy,
      .precise = (scroll_mods & kScrollPrecise) != 0,
      .cell_width = surface.size.cell_width,
      .cell_height = surface.size.cell_height,
      .multiplier = surface.config->mouse_scroll_multiplier,
  };
  const ScrollSteps steps =
      scroll_steps(input, surface.mouse.pending_scroll_x, surface.mouse.pending_scroll_y);
  futex_mutex_lock(&surface.mutex);
  Result<void> result = scroll_locked(surface, steps);
  futex_mutex_unlock(&surface.mutex);
  surface_wake_renderer(surface);
  return result;
}

}  // namespace plinket::runtime

using namespace plinket::runtime;

extern "C" void plinket_surface_mouse_scroll(plinket_surface_t handle, double dx, double dy,
                                             plinket_input_scroll_mods_t scroll_mods) {
  // The C signature has no way to return an error, so a failure ends in the log.
  if (auto scrolled = surface_mouse_scroll(*surface_from_handle(handle), dx, dy, scroll_mods); !scrolled) {
    runtime_log(RuntimeLog::scroll, scrolled.error());
  }
}
