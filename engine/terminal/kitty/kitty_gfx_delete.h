// The kitty delete action: removing placements chosen by image, number,
// cell, column, row, z-index or id range, removing animation frames, and,
// for an upper-case selector, freeing the images left without placements.
// Deletion never fails and never replies.
#pragma once

#include <cstdint>

#include "engine/base/allocator.h"
#include "engine/terminal/kitty/kitty_graphics_command.h"
#include "engine/terminal/kitty/kitty_image_storage.h"
#include "engine/terminal/page/point.h"

namespace plinket::terminal {

struct Terminal;

// `storage` is the active screen's.
void kitty_gfx_delete(KittyImageStorage& storage, const Allocator& allocator, Terminal& terminal,
                      const KittyDelete& selector);

// Placement id 0: every placement of the image. With `delete_data` the image
// goes too once nothing shows it, placed before or not.
void kitty_delete_by_id(KittyImageStorage& storage, const Allocator& allocator, Terminal& terminal,
                        uint32_t image_id, uint32_t placement_id, bool delete_data);

// Placements covering `cell` of the active area.
void kitty_delete_at_cell(KittyImageStorage& storage, const Allocator& allocator, Terminal& terminal, Point cell,
                          bool delete_data);
void kitty_delete_at_cell_z(KittyImageStorage& storage, const Allocator& allocator, Terminal& terminal, Point cell,
                            int32_t z, bool delete_data);

// The image with its placements and pixels, as the selector "I" with no
// placement id does it.
void kitty_gfx_delete_image(KittyImageStorage& storage, const Allocator& allocator, Terminal& terminal,
                            uint32_t image_id);

// "delete intersect cell coords must be at least 1".
void kitty_log_delete_cell_coords();

}  // namespace plinket::terminal
