/*
 * Turns mouse events and arrow presses into bytes for the program and queues them as inline
 * writes. Both functions pass SurfaceLock::locked, which tells the queue that the caller already
 * holds the mutex.
 */
#include "engine/runtime/surface_mouse_report.h"

#include <algorithm>

#include "engine/runtime/surface.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

void surface_mouse_report(Surface& surface, std::optional<MouseButton> button, MouseReportAction action,
                          float x, float y) {
  const terminal::Terminal& terminal = *surface.terminal;
  const auto& pressed = surface.mouse.buttons_pressed;
  // The last reported cell goes in by address, so the encoder works on the surface's own record
  // from one event to the next, not on a copy.
  MouseReportContext context{
      .tracking = static_cast<MouseTracking>(terminal.flags.mouse_event),
      .format = static_cast<MouseFormat>(terminal.flags.mouse_format),
      .any_button_pressed = std::any_of(pressed.begin(), pressed.end(), [](bool down) { return down; }),
      .size = surface.size,
      .last_cell = &surface.mouse.last_reported_cell,
  };
  MouseReport report = mouse_report_encode(context, button, action, surface.mouse.mods, x, y);
  if (report.len == 0) return;
  std::span<const uint8_t> bytes = report.span();
  surface_queue_io(surface, termio::termio_message_write_inline(bytes), SurfaceLock::locked);
}

void surface_mouse_queue_arrows(Surface& surface, uint64_t count, char direction) {
  // Read once before the loop, so the presses of one run share the same form.
  const bool application = terminal::modes_get(surface.terminal->modes, terminal::Mode::cursor_keys);
  const uint8_t bytes[3] = {0x1b, static_cast<uint8_t>(application ? 'O' : '['),
                            static_cast<uint8_t>(direction)};
  // A count of 0 queues nothing; the prompt click relies on this when it passes both directions.
  for (uint64_t i = 0; i < count; ++i) {
    surface_queue_io(surface, termio::termio_message_write_inline(bytes), SurfaceLock::locked);
  }
}

}  // namespace plinket::runtime
