// What every pointer handler of a surface asks first: the viewport cell
// under a position in surface pixels and its pin in the active screen,
// whether the recorded left click still belongs to the active screen, and
// how a click sequence is forgotten. Callers hold the terminal mutex for
// everything that reads the screen.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/runtime/surface.h"
#include "engine/terminal/page/pin.h"

namespace plinket::terminal {
struct Terminal;
}

namespace plinket::runtime {

inline constexpr uint16_t kMouseShift = PLINKET_INPUT_MODS_SHIFT;
inline constexpr uint16_t kMouseCtrl = PLINKET_INPUT_MODS_CTRL;
inline constexpr uint16_t kMouseAlt = PLINKET_INPUT_MODS_ALT;
inline constexpr uint16_t kMouseSuper = PLINKET_INPUT_MODS_SUPER;
// The modifiers the mouse code keeps of an event.
inline constexpr uint16_t kMouseModsKept = kMouseShift | kMouseCtrl | kMouseAlt | kMouseSuper;

// What a line selection by the mouse trims from its ends.
inline constexpr uint32_t kMouseLineWhitespace[] = {0, ' ', '\t'};

// Clamped to the grid, as every pointer consumer sees it.
ViewportCell surface_mouse_cell(const SurfaceSize& size, double x, double y);

// None when the viewport has no such row.
std::optional<terminal::Pin> surface_mouse_pin(const terminal::Terminal& terminal, ViewportCell cell);

// `a` comes before `b` in reading order (both pins of the active screen).
bool surface_mouse_pin_before(const terminal::Terminal& terminal, terminal::Pin a, terminal::Pin b);

// The screen generation that identifies the active screen object.
uint64_t surface_mouse_screen_generation(const terminal::Terminal& terminal);

// The left-click pin exists and its screen is still the active one.
bool surface_mouse_click_valid(const SurfaceMouse& mouse, const terminal::Terminal& terminal);

// Forgets the click sequence and untracks its pin; `moved` as given.
void surface_mouse_reset_click(SurfaceMouse& mouse, terminal::Terminal& terminal, bool moved);

// Asks the io thread to stop the selection scroll while it runs; the
// caller holds the mutex.
void surface_mouse_stop_selection_scroll(Surface& surface);

}  // namespace plinket::runtime
