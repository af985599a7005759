/*
 * Holds the checks around the cell grids: writes are clipped to the screen, text is copied into
 * reusable arena lists, and a drawn cell is compared with its last written state.
 */
#include "engine/tui/tui_screen.h"

#include <cstring>

namespace plinket::tui {

std::string_view tui_mouse_shape_name(TuiMouseShape shape) {
  // Indexed by the enum's value, so the order must follow `TuiMouseShape`; a value past the end
  // falls back to "default".
  constexpr std::string_view kNames[] = {"default", "text",      "pointer",   "help", "progress",
                                         "wait",    "ew-resize", "ns-resize", "cell"};
  const auto index = static_cast<size_t>(shape);
  return index < std::size(kNames) ? kNames[index] : kNames[0];
}

Result<void> tui_byte_list_assign(TuiByteList& list, const Allocator& arena, std::string_view bytes) {
  // Emptied before anything can fail, so no error path leaves old text behind.
  list.size = 0;
  if (bytes.size() > UINT32_MAX) return fail(Error::OutOfMemory);
  if (bytes.size() > list.capacity) {
    // The arena frees nothing on its own: the old block stays until the arena goes.
    auto* grown = static_cast<char*>(arena.alloc(bytes.size(), 1));
    if (grown == nullptr) return fail(Error::OutOfMemory);
    list.data = grown;
    list.capacity = uint32_t(bytes.size());
  }
  // An empty list may have null `data`, which `memcpy` must not be given.
  if (!bytes.empty()) std::memcpy(list.data, bytes.data(), bytes.size());
  list.size = uint32_t(bytes.size());
  return {};
}

void tui_screen_write_cell(TuiScreen& screen, uint16_t col, uint16_t row, const TuiCell& cell) {
  if (col >= screen.width || row >= screen.height) return;
  screen.cells[size_t(row) * screen.width + col] = cell;
}

bool tui_last_cell_matches(const TuiLastCell& last, const TuiCell& cell) {
  // Default cells match before their contents are looked at.
  if (last.is_default && cell.is_default) return true;
  return last.grapheme.view() == cell.grapheme && last.style == cell.style && last.uri.view() == cell.link.uri &&
         last.uri_id.view() == cell.link.params;
}

}  // namespace plinket::tui
