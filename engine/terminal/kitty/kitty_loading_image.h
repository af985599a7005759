// A kitty graphics transmission being assembled: the image's header taken
// from the command, the bytes received so far (still compressed or
// PNG-encoded, as the command said), and what the finished run needs: the
// reply seed, the display request of a transmit-and-display, the quiet
// level, and for an animation frame its keys.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/base/allocator.h"
#include "engine/terminal/containers/byte_list.h"
#include "engine/terminal/kitty/kitty_graphics_command.h"
#include "engine/terminal/kitty/kitty_graphics_response.h"
#include "engine/terminal/kitty/kitty_image_storage.h"

namespace plinket::terminal {

// Owns `data` and what `image` owns (`kitty_loading_image_deinit`).
// `frame_keys` and `target_content_stamp` mean something only with `frame`:
// the stamp is the target image's content stamp when the frame began, so
// that a frame for a replaced image is refused.
struct KittyLoadingImage {
  KittyImage image;
  ByteList data;
  bool frame = false;
  KittyAnimationFrame frame_keys;
  uint64_t target_content_stamp = 0;
  KittyGraphicsResponse response;
  std::optional<KittyDisplay> display;
  KittyQuiet quiet = KittyQuiet::none;
};

// Frees the loading image's image and bytes; the record stays the caller's.
void kitty_loading_image_deinit(KittyLoadingImage& loading, const Allocator& allocator);

// Moves a loading image into a record of the storage's allocator; null when
// that fails (the image is still the caller's then).
KittyLoadingImage* kitty_loading_image_keep(const Allocator& allocator, KittyLoadingImage& loading);

// Frees the record and all it holds.
void kitty_loading_image_drop(const Allocator& allocator, KittyLoadingImage* loading);

}  // namespace plinket::terminal
