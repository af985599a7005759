#include "engine/terminal/kitty/kitty_graphics_exec.h"

namespace plinket::terminal {

// Transmission, display and deletion are not carried out yet. Until they
// are the terminal answers nothing, so a program's support probe (a query
// followed by a device-attributes request) sees no graphics support rather
// than a success for images that are never shown.
std::optional<KittyGraphicsResponse> kitty_gfx_execute(Terminal&, const Allocator&, const KittyGraphicsCommand&) {
  return std::nullopt;
}

}  // namespace plinket::terminal
