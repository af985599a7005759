// The bytes a program receives for a mouse event while it tracks the mouse
// (xterm mouse tracking): whether the terminal's tracking mode reports the
// event at all, the cell under the pointer, and the report in the format the
// program chose (X10, UTF-8, SGR, urxvt or SGR pixels). The caller holds
// the terminal mutex, passes what the surface and terminal hold, and queues
// the bytes itself.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/base/surface_size.h"
#include "engine/input/trigger.h"

namespace plinket::runtime {

enum class MouseReportAction : uint8_t { press, release, motion };

// The terminal's mouse-event flag (`Terminal::flags.mouse_event`).
enum class MouseTracking : uint8_t { none = 0, x10 = 1, normal = 2, button = 3, any = 4 };

// The terminal's mouse-format flag (`Terminal::flags.mouse_format`).
enum class MouseFormat : uint8_t { x10 = 0, utf8 = 1, sgr = 2, urxvt = 3, sgr_pixels = 4 };

// The button numbers of the C interface; the wheel is 4 up, 5 down,
// 6 right and 7 left.
enum class MouseButton : uint8_t {
  unknown = 0,
  left = 1,
  right = 2,
  middle = 3,
  four = 4,
  five = 5,
  six = 6,
  seven = 7,
  eight = 8,
  nine = 9,
  ten = 10,
  eleven = 11,
};

// A viewport cell.
struct MouseCell {
  uint16_t x = 0;
  uint16_t y = 0;

  bool operator==(const MouseCell&) const = default;
};

// What the surface and its terminal hold, read under the terminal mutex.
struct MouseReportContext {
  MouseTracking tracking = MouseTracking::none;  // Terminal::flags.mouse_event
  MouseFormat format = MouseFormat::x10;         // Terminal::flags.mouse_format
  bool any_button_pressed = false;               // any of the surface's twelve click states
  SurfaceSize size;                              // the surface's size record
  // The surface mouse state's last reported cell; written by every
  // reported event (also when a read-only surface drops the bytes).
  std::optional<MouseCell>* last_cell = nullptr;
};

inline constexpr size_t kMouseReportCapacity = 38;

// Empty when the event is not reported.
struct MouseReport {
  std::array<uint8_t, kMouseReportCapacity> bytes{};
  uint8_t len = 0;

  std::span<const uint8_t> span() const { return {bytes.data(), len}; }
};

// `mods` are the surface's stored modifiers; x and y the pointer in
// surface pixels. Unreportable events (mode, bounds, motion in the same
// cell, a button without a code, the X10 coordinate limit) give no bytes.
MouseReport mouse_report_encode(const MouseReportContext& context, std::optional<MouseButton> button,
                                MouseReportAction action, input::Mods mods, float x, float y);

}  // namespace plinket::runtime
