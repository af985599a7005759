// Kitty image animations, stepped by the renderer once per frame update
// under the terminal mutex: the frames whose time has come are shown (the
// storage and the image take new generations, so the image sync uploads
// them) and the time of the next change becomes the renderer's deadline.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/terminal/kitty/kitty_image_storage.h"

namespace plinket::renderer {

// `now_ms` on the renderer's animation clock. Returns the next deadline on
// that clock, or none when nothing waits; `idle_generation` is the storage
// generation at which nothing was left to animate, skipped until it moves.
std::optional<uint64_t> image_animation_step(terminal::KittyImageStorage& storage,
                                             std::optional<uint64_t>& idle_generation, uint64_t now_ms);

// Whether the image's animation runs now.
bool image_animation_running(const terminal::KittyImage& image);

}  // namespace plinket::renderer
