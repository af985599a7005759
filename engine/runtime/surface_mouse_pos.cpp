/*
 * Takes pointer moves from the host, scales them to surface pixels and decides between link hover,
 * mouse report and selection drag. surface_cursor_pos first runs the steps that take the mutex
 * themselves, then locks it and hands over to motion_locked, where a report ends the move before a
 * drag is considered. The last accepted position stays in surface.mouse, so the drag and the hover
 * can be worked out again without a new event. Functions whose names end in _locked expect the
 * mutex to be held.
 */
#include "engine/runtime/surface_mouse_pos.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/runtime/inspector.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/runtime/surface_drag.h"
#include "engine/runtime/surface_link_hover.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/runtime/surface_mouse_actions.h"
#include "engine/runtime/surface_mouse_cell.h"
#include "engine/runtime/surface_mouse_report.h"
#include "engine/runtime/surface_mouse_shift_capture.h"
#include "engine/runtime/surface_set_selection.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

namespace {

bool tracking(const Surface& surface) {
  return surface.terminal->flags.mouse_event != static_cast<uint32_t>(MouseTracking::none);
}

bool shift_held(const Surface& surface) { return (surface.mouse.mods & kMouseShift) != 0; }

std::optional<MouseButton> lowest_pressed(const SurfaceMouse& mouse) {
  for (size_t i = 0; i < mouse.buttons_pressed.size(); ++i) {
    if (mouse.buttons_pressed[i]) return static_cast<MouseButton>(i);
  }
  return std::nullopt;
}

void pointer_left(Surface& surface) {
  // Without a remembered cell the next move counts as a cell change, even when the pointer comes
  // back to the cell it left.
  surface.mouse.link_cell.reset();
  if (surface.mouse.over_link) {
    surface.mouse.over_link = false;
    surface_mouse_leave_link(surface);
  }
  futex_mutex_lock(&surface.mutex);
  surface.renderer_state.pointer.reset();
  surface.terminal->active->dirty |= terminal::kScreenDirtyHover;
  futex_mutex_unlock(&surface.mutex);
}

// A width of 800 with padding of 4 on each side and cells of 10 leaves 792 / 10, so 79 columns.
// Padding wider than the surface counts as no room instead of wrapping below zero, and the result
// is at least 1, also for a cell width of 0.
uint32_t drag_columns(const SurfaceSize& size) {
  const uint64_t padding = uint64_t{size.padding_left} + size.padding_right;
  const uint64_t room = size.screen_width > padding ? size.screen_width - padding : 0;
  if (size.cell_width == 0) return 1;
  const float columns = std::trunc(static_cast<float>(room) / static_cast<float>(size.cell_width));
  return columns >= 1 ? static_cast<uint32_t>(columns) : 1;
}

// The selection follows the pointer; the io thread's auto-scroll starts at
// the surface's top and bottom edges and stops away from them.
Result<void> drag(Surface& surface, float x, float y, ViewportCell cell) {
  surface_wake_renderer(surface);
  std::optional<terminal::Pin> pin = surface_mouse_pin(*surface.terminal, cell);
  if (!pin) return {};
  const DragInput input{
      .pin = *pin,
      .x = x,
      .y = y,
      .word_boundary = surface.config->selection_word_chars.span(),
      .columns = drag_columns(surface.size),
      .cell_width = surface.size.cell_width,
      .left_padding = surface.size.padding_left,
      .screen_height = surface.size.screen_height,
      .rectangle = (surface.mouse.mods & kMouseAlt) != 0,
  };
  std::optional<terminal::Selection> selection =
      surface_drag_selection(surface.mouse, *surface.terminal, input);
  // Read only after surface_drag_selection, which is handed the mouse state that holds the
  // direction. A message is queued only when the wanted state differs from
  // selection_scroll_active.
  const bool scrolling = surface.mouse.drag_direction != DragDirection::none;
  if (!scrolling && surface.selection_scroll_active) {
    surface_mouse_stop_selection_scroll(surface);
  } else if (scrolling && !surface.selection_scroll_active) {
    surface_queue_io(surface, termio::termio_message(termio::TermioMessageTag::selection_scroll, true),
                     SurfaceLock::locked);
  }
  return surface_set_selection(surface, selection);
}

// The inspector's Surface window shows where the pointer is and its cell.
void record_for_inspector(Surface& surface, float x, float y, ViewportCell cell) {
  Inspector* inspector = surface.renderer_state.inspector;
  if (inspector == nullptr) return;
  inspector->last_pointer.x = x;
  inspector->last_pointer.y = y;
  inspector->last_pointer.pin.reset();
  // The cell is clamped to the grid, so without this test a pointer outside would be recorded with
  // the pin of an edge cell.
  if (x >= 0 && y >= 0) {
    inspector->last_pointer.pin = terminal::page_list_pin(
        surface.terminal->active->pages, terminal::Point{cell.x, cell.y, terminal::PointTag::viewport});
  }
}

Result<void> motion_locked(Surface& surface, float x, float y, ViewportCell cell, bool was_over) {
  SurfaceMouse& mouse = surface.mouse;
  surface.renderer_state.pointer.reset();
  record_for_inspector(surface, x, y, cell);
  if (surface.inspector != nullptr) surface_wake_renderer(surface);
  const bool shift_captured = surface_mouse_shift_capture(surface, false);
  const bool same_cell = mouse.link_cell && mouse.link_cell->x == cell.x && mouse.link_cell->y == cell.y;
  // was_over forces the lookup even within one cell: the caller has already cleared over_link, and
  // the lookup has to set it again while the pointer stays on the link.
  if (was_over || !same_cell) {
    // Shift that the program does not capture takes the pointer back from it, so links respond as
    // if nothing tracked the mouse.
    if (!tracking(surface) || (shift_held(surface) && !shift_captured)) {
      if (Result<void> hovered = surface_link_hover(surface, x, y, cell, was_over); !hovered) return hovered;
    }
  }
  const std::optional<MouseButton> pressed = lowest_pressed(mouse);
  // Uncaptured shift holds back the report only while a button is down, and the move then falls
  // through to the drag. Without a button there is nothing to drag, so the motion is still
  // reported.
  if (surface.config->mouse_reporting && tracking(surface) &&
      (!shift_held(surface) || shift_captured || !pressed)) {
    surface_mouse_report(surface, pressed, MouseReportAction::motion, x, y);
    return {};
  }
  // The held button is not enough: a reset sets the count to 0 while the button may still be down,
  // and after a screen switch the click's pin belongs to a screen that is not shown.
  if (mouse.buttons_pressed[1] && mouse.left_click_count != 0 &&
      surface_mouse_click_valid(mouse, *surface.terminal)) {
    return drag(surface, x, y, cell);
  }
  return {};
}

}  // namespace

Result<void> surface_mouse_drag_locked(Surface& surface) {
  const SurfaceMouse& mouse = surface.mouse;
  // The same conditions as in motion_locked, checked again because this runs without a new pointer
  // event and the click may have ended since the last one.
  if (!mouse.buttons_pressed[1] || mouse.left_click_count == 0 ||
      !surface_mouse_click_valid(mouse, *surface.terminal)) {
    return {};
  }
  const ViewportCell cell = surface_mouse_cell(surface.size, mouse.pointer_x, mouse.pointer_y);
  return drag(surface, mouse.pointer_x, mouse.pointer_y, cell);
}

Result<void> surface_refresh_pointer_locked(Surface& surface) {
  const float x = surface.mouse.pointer_x;
  const float y = surface.mouse.pointer_y;
  if (x < 0 || y < 0) return {};
  // Saved before it is cleared, so the hover can tell leaving a link from never having been on
  // one.
  const bool was_over = surface.mouse.over_link;
  surface.mouse.over_link = false;
  surface.renderer_state.pointer.reset();
  return surface_link_hover(surface, x, y, surface_mouse_cell(surface.size, x, y), was_over);
}

void surface_mods_changed(Surface& surface, uint16_t mods) {
  const uint16_t kept = mods & kMouseModsKept;
  // Compared after masking, so a change of Caps Lock alone takes no lock and wakes no renderer.
  if (kept == surface.mouse.mods) return;
  surface.mouse.mods = kept;
  futex_mutex_lock(&surface.mutex);
  // Only the renderer's copy loses shift; mouse.mods keeps it, since shift_held reads it there.
  uint16_t shown = kept;
  if (tracking(surface) && (kept & kMouseShift) != 0 && !surface_mouse_shift_capture(surface, false)) {
    shown &= ~kMouseShift;
  }
  surface.renderer_state.mods = shown;
  // The links shown depend on the modifiers held.
  surface.terminal->active->dirty |= terminal::kScreenDirtyHover;
  futex_mutex_unlock(&surface.mutex);
  surface_wake_renderer(surface);
}

Result<void> surface_cursor_pos(Surface& surface, float x, float y, std::optional<uint16_t> mods) {
  // pointer_left and surface_mods_changed lock the mutex themselves, so they run before it is
  // taken below. pointer_left also clears over_link, so was_over is false after it and the link is
  // not left twice.
  if (x < 0 || y < 0) pointer_left(surface);
  surface_mouse_show(surface);
  if (mods) surface_mods_changed(surface, *mods);
  const ViewportCell cell = surface_mouse_cell(surface.size, x, y);
  const bool was_over = surface.mouse.over_link;
  surface.mouse.over_link = false;
  futex_mutex_lock(&surface.mutex);
  Result<void> result = motion_locked(surface, x, y, cell, was_over);
  futex_mutex_unlock(&surface.mutex);
  return result;
}

}  // namespace plinket::runtime

using namespace plinket::runtime;

extern "C" void plinket_surface_mouse_pos(plinket_surface_t handle, double x, double y,
                                          plinket_input_mods_e mods) {
  Surface& surface = *surface_from_handle(handle);
  // At a scale of 2, a move from 10 to 10.4 points is 0.8 pixels and is dropped, while 10.5 is a
  // whole pixel and counts. A dropped move is not stored, so slow movement adds up until it
  // reaches a pixel.
  const float px = static_cast<float>(x) * surface.content_scale.x;
  const float py = static_cast<float>(y) * surface.content_scale.y;
  // Jitter below a pixel in both axes is dropped; NaN never compares as small.
  if (std::fabs(px - surface.mouse.pointer_x) < 1 && std::fabs(py - surface.mouse.pointer_y) < 1) return;
  surface.mouse.pointer_x = px;
  surface.mouse.pointer_y = py;
  // The C entry point returns nothing, so an error ends in the log.
  if (auto moved = surface_cursor_pos(surface, px, py, static_cast<uint16_t>(mods)); !moved) {
    runtime_log(RuntimeLog::cursor_pos, moved.error());
  }
}

// Looks at the terminal's tracking mode alone; the mouse_reporting setting plays no part, so this
// can be true while motion is not reported.
extern "C" bool plinket_surface_mouse_captured(plinket_surface_t handle) {
  Surface& surface = *surface_from_handle(handle);
  futex_mutex_lock(&surface.mutex);
  const bool captured = surface.terminal->flags.mouse_event != static_cast<uint32_t>(MouseTracking::none);
  futex_mutex_unlock(&surface.mutex);
  return captured;
}
