/*
 * Takes a frame transmission from its first chunk to written pixels. kitty_gfx_transmit_frame
 * finishes a one-command frame at once, or parks it in the storage's loading slot, where later
 * chunks are appended until the last arrives. kitty_gfx_complete_frame then looks the image up
 * again, decodes the data and passes it on as RGBA to write_frame, which edits an existing frame
 * or appends one. Frame 1 is the image's own pixels and frame n, from 2 on, is frames[n - 2]. A
 * new frame is allocated at the image's full size and counted in the storage's total_bytes, with
 * the sent rectangle blended in.
 */
#include "engine/terminal/kitty/kitty_gfx_frame.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/terminal/containers/indexed_map.h"
#include "engine/terminal/kitty/kitty_decode.h"
#include "engine/terminal/kitty/kitty_frame_blend.h"
#include "engine/terminal/kitty/kitty_gfx_reply.h"
#include "engine/terminal/kitty/kitty_gfx_transmit.h"
#include "engine/terminal/kitty/kitty_image.h"
#include "engine/terminal/kitty/kitty_image_add.h"
#include "engine/terminal/kitty/kitty_media.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {

namespace {

KittyGraphicsResponse with_message(KittyGraphicsResponse response, std::string_view message) {
  response.message = message;
  return response;
}

// Zero and negative gaps both become 0, which keeps a negative value from turning into a huge
// unsigned one.
uint32_t gap_of(int32_t z) { return z > 0 ? uint32_t(z) : 0; }

// The decoded frame in RGBA; on failure nothing stays allocated.
Result<void> frame_to_rgba(const Allocator& allocator, KittyImage& decoded) {
  auto format = static_cast<KittyFormat>(decoded.format);
  if (format == KittyFormat::rgba) return {};
  Result<std::span<uint8_t>> converted = kitty_image_convert_to_rgba(allocator, format, decoded.data);
  // The source pixels are freed whether or not the conversion worked. Clearing the span keeps the
  // caller's later kitty_image_deinit from freeing them twice.
  allocator.free_array(decoded.data);
  decoded.data = {};
  if (!converted) return fail(converted.error());
  decoded.data = *converted;
  decoded.format = static_cast<uint8_t>(KittyFormat::rgba);
  return {};
}

// Room for one more frame in the list.
bool grow_frames(const Allocator& allocator, KittyAnimation& animation) {
  if (animation.frame_count < animation.frame_capacity) return true;
  // Capacity starts at 4 and doubles: 4, 8, 16.
  const uint32_t capacity = std::max<uint32_t>(4, animation.frame_capacity * 2);
  std::span<KittyImageFrame> grown = allocator.alloc_array<KittyImageFrame>(capacity);
  // The old list is still in place here, so a failed growth loses no frames.
  if (grown.empty()) return false;
  // Copies only the entries; the pixel buffers stay where they are and pass to the new list, so
  // just the old array is freed.
  std::copy(animation.frames, animation.frames + animation.frame_count, grown.begin());
  allocator.free_array(std::span<KittyImageFrame>(animation.frames, animation.frame_capacity));
  animation.frames = grown.data();
  animation.frame_capacity = capacity;
  return true;
}

void fill_background(std::span<uint8_t> pixels, uint32_t colour) {
  // The colour is packed with red in the top byte and alpha in the lowest: 0xFF000080 gives 255,
  // 0, 0, 128.
  const uint8_t rgba[4] = {uint8_t(colour >> 24), uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)};
  for (size_t i = 0; i + 4 <= pixels.size(); i += 4) std::memcpy(pixels.data() + i, rgba, 4);
}

// The numbers the frame texts carry; the caller gives the reply its ids.
std::string_view add_frame(const Allocator& allocator, Terminal& terminal, uint32_t image_id,
                           const KittyAnimationFrame& keys, const KittyImage& frame) {
  Screen& screen = *terminal.active;
  KittyImageStorage& storage = screen.images;
  KittyImage* image = indexed_map_get(storage.images, image_id);
  std::optional<std::span<uint8_t>> base;
  // Base frame 0 means none. A base that does not exist or has no pixels at hand is refused before
  // any memory is reserved.
  if (keys.base_frame != 0) {
    base = kitty_image_frame_data(*image, keys.base_frame);
    if (!base || base->empty()) return kitty_reply::kBaseFrameNotFound;
  }
  // Widened before multiplying, since 40000 by 40000 at 4 bytes is 6400000000, beyond 32 bits.
  const uint64_t bytes = uint64_t{image->width} * image->height * 4;
  if (!kitty_storage_reserve_frame_bytes(storage, allocator, screen, image_id, bytes)) {
    return kitty_reply::kFrameStorageFull;
  }
  // Evicting others may have moved this image in the map.
  image = indexed_map_get(storage.images, image_id);
  std::span<uint8_t> pixels = allocator.alloc_array<uint8_t>(size_t(bytes));
  if (pixels.empty() || !grow_frames(allocator, *image->animation)) {
    allocator.free_array(pixels);
    // Gives back the bytes reserved above; without this the storage would count a frame it does
    // not hold.
    storage.total_bytes -= bytes;
    return kitty_reply::kOutOfMemory;
  }
  if (base) {
    // Cleared first because the base may be shorter than the new frame, and the rest must not stay
    // uninitialised.
    std::memset(pixels.data(), 0, pixels.size());
    std::memcpy(pixels.data(), base->data(), std::min(base->size(), pixels.size()));
  } else if (keys.background != 0) {
    fill_background(pixels, keys.background);
  } else {
    std::memset(pixels.data(), 0, pixels.size());
  }
  kitty_frame_blend(pixels, image->width, image->height, frame.data, frame.width, frame.height, keys.x, keys.y,
                    keys.overwrite);
  KittyAnimation& animation = *image->animation;
  // A gap of 0 means not given and takes the default of 40 ms; a negative one is stored as 0.
  const uint32_t gap = keys.gap_ms == 0 ? kKittyDefaultFrameGap : gap_of(keys.gap_ms);
  // grow_frames has made sure of the slot. From here the list owns the pixels.
  animation.frames[animation.frame_count++] = KittyImageFrame{.gap = gap, .pixels = pixels};
  kitty_storage_mark_changed(storage);
  return kitty_reply::kOk;
}

std::string_view edit_frame(KittyImageStorage& storage, KittyImage& image, uint32_t number,
                            const KittyAnimationFrame& keys, const KittyImage& frame) {
  KittyAnimation& animation = *image.animation;
  std::optional<std::span<uint8_t>> pixels = kitty_image_frame_data(image, number);
  if (!pixels || pixels->empty()) return kitty_reply::kFrameDataIncomplete;
  // Here 0 leaves the gap as it was, unlike for a new frame. Frame 1 keeps its gap in root_gap,
  // having no entry in the list.
  if (keys.gap_ms != 0) (number == 1 ? animation.root_gap : animation.frames[number - 2].gap) = gap_of(keys.gap_ms);
  kitty_frame_blend(*pixels, image.width, image.height, frame.data, frame.width, frame.height, keys.x, keys.y,
                    keys.overwrite);
  kitty_storage_mark_changed(storage);
  // current_frame counts from 0, so frame 3 is shown when it is 2. Only an edit of the shown frame
  // alters what is on screen, so only then do the timing marks reset and the image get a new
  // stamp.
  if (animation.current_frame == number - 1) {
    animation.timing_marks = {};
    image.content_stamp = storage.change_stamp;
  }
  return kitty_reply::kOk;
}

// Checks the target and writes the decoded frame; the frame is the caller's.
KittyGraphicsResponse write_frame(const Allocator& allocator, Terminal& terminal, KittyLoadingImage& loading,
                                  KittyImage& image, const KittyImage& frame) {
  KittyImageStorage& storage = terminal.active->images;
  KittyGraphicsResponse response = loading.response;
  // Must come before any frame is written: blending and the frame sizes assume 4 bytes per pixel,
  // and the image itself may be the target or the base.
  if (Result<void> rgba = kitty_image_ensure_rgba(storage, allocator, image); !rgba) {
    return with_message(response, kitty_gfx_error_message(rgba.error()));
  }
  // Created with the first frame and kept even if writing that frame fails, so an animation may
  // exist with no extra frames.
  if (image.animation == nullptr) {
    image.animation = allocator.create<KittyAnimation>();
    if (image.animation == nullptr) return with_message(response, kitty_reply::kOutOfMemory);
  }
  const KittyAnimationFrame& keys = loading.frame_keys;
  // Counts the image's own pixels as well. With 2 extra frames there are 3: edit_frame 3 edits the
  // last, while 0 or 9 appends frame 4.
  const uint32_t frames = image.animation->frame_count + 1;
  const bool existing = keys.edit_frame >= 1 && keys.edit_frame <= frames;
  const uint32_t number = existing ? keys.edit_frame : frames + 1;
  // Adding a frame may evict images and move entries in the map, so the image reference must not
  // be used after this.
  response.message = existing ? edit_frame(storage, image, number, keys, frame)
                              : add_frame(allocator, terminal, image.id, keys, frame);
  // Only a written frame is named by its number.
  if (response.message == kitty_reply::kOk) response.r = number;
  return response;
}

}  // namespace

KittyGraphicsResponse kitty_gfx_complete_frame(const Allocator& allocator, Terminal& terminal,
                                               KittyLoadingImage& loading) {
  KittyImageStorage& storage = terminal.active->images;
  KittyImage* image = kitty_storage_image_by_id(storage, loading.image.id, loading.image.number);
  // Looked up again because other commands may have run between chunks. An image whose stamp
  // differs from the one noted at the start is treated as not found.
  if (image == nullptr || image->content_stamp != loading.target_content_stamp) {
    return with_message(loading.response, kitty_reply::kImageNotFound);
  }
  if (image->data_not_owned || image->data.empty()) {
    return with_message(loading.response, kitty_reply::kImageDataIncomplete);
  }
  Result<KittyImage> frame = kitty_gfx_decode_image(loading, allocator);
  if (!frame) return with_message(loading.response, kitty_gfx_error_message(frame.error()));
  KittyGraphicsResponse response = loading.response;
  // Both sizes are in pixels; a frame exactly as large as the image is accepted.
  if (frame->width > image->width || frame->height > image->height) {
    response.message = kitty_reply::kFrameTooLarge;
  } else if (Result<void> rgba = frame_to_rgba(allocator, *frame); !rgba) {
    response.message = kitty_gfx_error_message(rgba.error());
  } else {
    response = write_frame(allocator, terminal, loading, *image, *frame);
  }
  // Reached on success and failure alike once decoding worked. The blend has copied what it needs,
  // so the decoded pixels can go.
  kitty_image_deinit(*frame, allocator);
  return response;
}

std::optional<KittyGraphicsResponse> kitty_gfx_transmit_frame(Terminal& terminal, const KittyFileIo& io,
                                                              const Allocator& allocator,
                                                              const KittyGraphicsCommand& command) {
  KittyImageStorage& storage = terminal.active->images;
  if (storage.loading != nullptr) {
    // The slot is shared with plain image transmissions, so the kind of the pending one decides,
    // not the command's.
    if (!storage.loading->frame) return kitty_gfx_transmit(terminal, io, allocator, command);
    KittyLoadingImage& loading = *storage.loading;
    if (Result<void> appended = kitty_image_append_data(loading, allocator, byte_list_bytes(command.payload));
        !appended) {
      return with_message(loading.response, kitty_gfx_error_message(appended.error()));
    }
    // Until the last chunk the reply carries no ids.
    if (command.transmission.more_chunks) return KittyGraphicsResponse{.message = kitty_reply::kOk};
    // The slot is emptied before completion, so the next command starts a new transmission
    // whatever the outcome.
    KittyLoadingImage* taken = std::exchange(storage.loading, nullptr);
    KittyGraphicsResponse response = kitty_gfx_complete_frame(allocator, terminal, *taken);
    kitty_loading_image_drop(allocator, taken);
    return response;
  }
  const KittyTransmission& t = command.transmission;
  if (t.image_id == 0 && t.image_number == 0) return KittyGraphicsResponse{.message = kitty_reply::kIdOrNumberRequired};
  KittyGraphicsResponse response{.message = kitty_reply::kOk,
                                 .image_id = t.image_id,
                                 .image_number = t.image_number,
                                 .placement_id = t.placement_id};
  const KittyImage* image = kitty_storage_image_by_id(storage, t.image_id, t.image_number);
  if (image == nullptr) return with_message(response, kitty_reply::kImageNotFound);
  // The reply names the stored image's id even if the command gave only a number.
  response.image_id = image->id;
  response.r = command.frame.edit_frame;
  Result<KittyLoadingImage> loaded = kitty_gfx_load_media(io, allocator, command, storage.loading_limits);
  if (!loaded) return with_message(response, kitty_gfx_error_message(loaded.error()));
  loaded->frame = true;
  loaded->frame_keys = command.frame;
  // Noted now so that completion can tell whether the image changed while chunks were arriving.
  loaded->target_content_stamp = image->content_stamp;
  loaded->response = response;
  if (t.more_chunks) {
    // Once kept, the data belongs to the storage's slot and must not be released here; only when
    // keeping fails is the local copy still this function's to release.
    storage.loading = kitty_loading_image_keep(allocator, *loaded);
    if (storage.loading != nullptr) return KittyGraphicsResponse{.message = kitty_reply::kOk};
    kitty_loading_image_deinit(*loaded, allocator);
    return with_message(response, kitty_reply::kOutOfMemory);
  }
  response = kitty_gfx_complete_frame(allocator, terminal, *loaded);
  kitty_loading_image_deinit(*loaded, allocator);
  return response;
}

}  // namespace plinket::terminal
