/*
 * Carries out two graphics commands on an image of the active screen: controlling its animation,
 * and composing a rectangle of one frame onto another. Both find the image by id or number and
 * answer with a message. Commands count frames from 1, where 1 is the image's own picture, while
 * `current_frame` counts from 0. Changes are marked on the storage, and the image takes over the
 * new stamp only when the picture now showing is affected.
 */
#include "engine/terminal/kitty/kitty_gfx_animation.h"

#include <algorithm>

#include "engine/terminal/kitty/kitty_frame_blend.h"
#include "engine/terminal/kitty/kitty_gfx_reply.h"
#include "engine/terminal/kitty/kitty_image.h"
#include "engine/terminal/kitty/kitty_image_add.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {

namespace {

// The storage is marked first, so that the image copies the stamp as it stands after this change.
void mark_image_changed(KittyImageStorage& storage, KittyImage& image) {
  kitty_storage_mark_changed(storage);
  image.content_stamp = storage.change_stamp;
}

void set_state(KittyImageStorage& storage, KittyAnimation& animation, uint8_t requested) {
  constexpr KittyAnimationState kStates[] = {KittyAnimationState::stopped, KittyAnimationState::loading,
                                             KittyAnimationState::running};
  // Requests 1, 2 and 3 pick stopped, loading and running; 0 or a larger value changes nothing and
  // does not reset the loop counter either.
  if (requested == 0 || requested > 3) return;
  const KittyAnimationState state = kStates[requested - 1];
  // Timing starts afresh only when leaving the stopped state; a switch between loading and running
  // keeps the marks.
  if (animation.state == KittyAnimationState::stopped && state != KittyAnimationState::stopped) {
    animation.timing_marks = {};
  }
  animation.state = state;
  animation.loop_counter = 0;
  kitty_storage_mark_changed(storage);
}

// Both rectangles checked in 64 bits: program-given origins near 2^32 must
// not wrap past the image's edge.
bool inside(uint32_t x, uint32_t y, uint32_t width, uint32_t height, const KittyImage& image) {
  return uint64_t{x} + width <= image.width && uint64_t{y} + height <= image.height;
}

// Compares the further of the two origins with the end of the nearer one, on both axes and in 64
// bits. Origins 0 and 10 with width 10 give 10 < 10, so rectangles that only touch do not overlap.
bool overlap(const KittyCompose& c, uint32_t width, uint32_t height) {
  const uint64_t left = std::max(c.source_x, c.destination_x);
  const uint64_t top = std::max(c.source_y, c.destination_y);
  return left < uint64_t{std::min(c.source_x, c.destination_x)} + width &&
         top < uint64_t{std::min(c.source_y, c.destination_y)} + height;
}

// Needs the image to be RGBA already: a 2 by 2 RGB picture has 12 bytes where 16 are required, and
// would come out as none.
std::optional<std::span<uint8_t>> frame_pixels(const KittyImage& image, uint32_t number) {
  std::optional<std::span<uint8_t>> pixels = kitty_image_frame_data(image, number);
  // Every frame of a composed image is a full RGBA picture.
  if (!pixels || pixels->size() < uint64_t{image.width} * image.height * 4) return std::nullopt;
  return pixels;
}

}  // namespace

KittyGraphicsResponse kitty_gfx_control_animation(const Allocator& allocator, Terminal& terminal,
                                                  const KittyAnimationControl& control) {
  if (control.image_id == 0 && control.image_number == 0) return {.message = kitty_reply::kIdOrNumberRequired};
  KittyImageStorage& storage = terminal.active->images;
  KittyImage* image = kitty_storage_image_by_id(storage, control.image_id, control.image_number);
  const KittyGraphicsResponse ids{.image_id = control.image_id,
                                  .image_number = control.image_number,
                                  .placement_id = control.placement_id};
  if (image == nullptr) return {kitty_reply::kImageNotFound, ids.image_id, ids.image_number, ids.placement_id};
  // The animation record is created on first use and stays with the image even if the rest of the
  // command changes nothing.
  if (image->animation == nullptr) {
    image->animation = allocator.create<KittyAnimation>();
    if (image->animation == nullptr) {
      return {kitty_reply::kOutOfMemory, ids.image_id, ids.image_number, ids.placement_id};
    }
  }
  KittyAnimation& animation = *image->animation;
  // `frame_count` leaves out the image's own picture, so with 2 added frames the valid numbers are
  // 1 to 3.
  const uint32_t frames = animation.frame_count + 1;
  // A gap of 0 keeps the stored one, and a negative gap is stored as 0. Frame 2 lies at frames[0],
  // hence the minus 2, and the range check keeps that index within the added frames.
  if (control.frame >= 1 && control.frame <= frames && control.gap_ms != 0) {
    const uint32_t gap = control.gap_ms > 0 ? uint32_t(control.gap_ms) : 0;
    (control.frame == 1 ? animation.root_gap : animation.frames[control.frame - 2].gap) = gap;
    kitty_storage_mark_changed(storage);
  }
  // Choosing the frame that is already current does nothing, so its timing is not restarted.
  if (control.current_frame >= 1 && control.current_frame <= frames &&
      control.current_frame - 1 != animation.current_frame) {
    animation.current_frame = control.current_frame - 1;
    animation.timing_marks = {};
    mark_image_changed(storage, *image);
  }
  set_state(storage, animation, control.state);
  if (control.loops != 0) {
    // Stored one lower than sent, so 1 becomes 0 and 3 becomes 2; a 0 in the command leaves the
    // stored value alone.
    animation.loops = control.loops - 1;
    kitty_storage_mark_changed(storage);
  }
  return {.message = kitty_reply::kOk};
}

KittyGraphicsResponse kitty_gfx_compose(const Allocator& allocator, Terminal& terminal, const KittyCompose& compose) {
  if (compose.image_id == 0 && compose.image_number == 0) return {.message = kitty_reply::kIdOrNumberRequired};
  KittyImageStorage& storage = terminal.active->images;
  KittyImage* image = kitty_storage_image_by_id(storage, compose.image_id, compose.image_number);
  KittyGraphicsResponse response{.message = kitty_reply::kImageNotFound,
                                 .image_id = compose.image_id,
                                 .image_number = compose.image_number,
                                 .placement_id = compose.placement_id};
  if (image == nullptr) return response;
  // From here on the answers carry the id of the image found, so a program that gave only a number
  // learns it.
  response.image_id = image->id;
  auto answer = [&](std::string_view message) {
    response.message = message;
    return response;
  };
  if (image->data_not_owned || image->data.empty()) return answer(kitty_reply::kImageDataIncomplete);
  // The image's own pixels may still be RGB: only their presence counts yet.
  auto present = [&](uint32_t number) {
    std::optional<std::span<uint8_t>> pixels = kitty_image_frame_data(*image, number);
    return pixels && !pixels->empty();
  };
  if (!present(compose.source_frame)) return answer(kitty_reply::kSourceFrameNotFound);
  if (!present(compose.destination_frame)) return answer(kitty_reply::kDestinationFrameNotFound);
  // A size of 0 means the full image, which fits only at origin 0: on an image 100 wide, x = 1
  // asks for 101 and is refused.
  const uint32_t width = compose.width != 0 ? compose.width : image->width;
  const uint32_t height = compose.height != 0 ? compose.height : image->height;
  // When both rectangles lie outside, the answer names the destination, as it is checked first.
  if (!inside(compose.destination_x, compose.destination_y, width, height, *image)) {
    return answer(kitty_reply::kDestinationOutOfBounds);
  }
  if (!inside(compose.source_x, compose.source_y, width, height, *image)) {
    return answer(kitty_reply::kSourceOutOfBounds);
  }
  if (compose.source_frame == compose.destination_frame && overlap(compose, width, height)) {
    return answer(kitty_reply::kRectanglesOverlap);
  }
  // Conversion waits until the request has passed the checks above, so a request they refuse
  // leaves the pixel format as it was.
  if (Result<void> rgba = kitty_image_ensure_rgba(storage, allocator, *image); !rgba) {
    return answer(kitty_gfx_error_message(rgba.error()));
  }
  // The spans are fetched only now, because converting to RGBA changes the size of the pixel data
  // and earlier spans may no longer describe it.
  std::optional<std::span<uint8_t>> source = frame_pixels(*image, compose.source_frame);
  std::optional<std::span<uint8_t>> destination = frame_pixels(*image, compose.destination_frame);
  if (!source || !destination) return answer(kitty_reply::kImageDataIncomplete);
  kitty_frame_compose_rect(*destination, *source, image->width, width, height, compose.source_x, compose.source_y,
                           compose.destination_x, compose.destination_y, compose.overwrite);
  kitty_storage_mark_changed(storage);
  const uint32_t current = image->animation != nullptr ? image->animation->current_frame : 0;
  // Composing into a frame that is not showing marks the storage but leaves the image's own stamp
  // alone.
  if (compose.destination_frame - 1 == current) image->content_stamp = storage.change_stamp;
  return answer(kitty_reply::kOk);
}

}  // namespace plinket::terminal
