// Storing images in a screen's kitty image storage: adding or replacing an
// image within the byte limit, reserving room for an animation frame,
// finding an image by id or number, and collecting the chunks of a
// transmission in progress.
#pragma once

#include <cstdint>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/kitty/kitty_image_storage.h"

namespace plinket::terminal {

struct Screen;

// Chunks of one transmission together stay below this.
inline constexpr uint64_t kKittyMaxImageData = 419430400;

// Takes ownership of the image on success and replaces an image with the
// same id (with its placements). OutOfMemory when the image cannot fit, even
// after evicting others; the image stays the caller's then.
Result<void> kitty_storage_add_image(KittyImageStorage& storage, const Allocator& allocator, Screen& screen,
                                     KittyImage image);

// Counts `bytes` of a new frame of image `image_id` against the limit,
// evicting other images as needed. OutOfMemory when they cannot fit.
Result<void> kitty_storage_reserve_frame_bytes(KittyImageStorage& storage, const Allocator& allocator, Screen& screen,
                                               uint32_t image_id, uint64_t bytes);

// By id; with id 0 the newest image with that number.
KittyImage* kitty_storage_image_by_id(KittyImageStorage& storage, uint32_t id, uint32_t number);

// Appends a chunk. InvalidData (logged) past 400 MiB, with the data kept as
// it was; OutOfMemory when growing fails.
Result<void> kitty_image_append_data(KittyLoadingImage& loading, const Allocator& allocator,
                                     std::span<const uint8_t> bytes);

}  // namespace plinket::terminal
