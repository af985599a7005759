#include "engine/renderer/image_animation.h"

#include <algorithm>

namespace plinket::renderer {

namespace {

using terminal::KittyAnimation;
using terminal::KittyAnimationState;
using terminal::KittyImage;

// timing_marks[0] is the time of the last frame change, [1] says it is set.
std::optional<uint64_t> last_change(const KittyAnimation& animation) {
  if (animation.timing_marks[1] == 0) return std::nullopt;
  return animation.timing_marks[0];
}

void set_last_change(KittyAnimation& animation, uint64_t now) { animation.timing_marks = {now, 1}; }

uint32_t frame_gap(const KittyAnimation& animation, uint32_t frame) {
  return frame == 0 ? animation.root_gap : animation.frames[frame - 1].gap;
}

uint64_t saturating_add(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

// The frame shown after `from`, gaps of 0 skipped; the last frame once a
// pass ends and the animation may not loop again.
uint32_t next_frame(KittyAnimation& animation, uint32_t from) {
  const uint32_t count = animation.frame_count + 1;
  uint32_t frame = from;
  for (uint32_t step = 0; step < count; ++step) {
    uint32_t next = frame + 1;
    if (next == count) {
      if (animation.state == KittyAnimationState::loading) return count - 1;
      animation.loop_counter++;
      if (animation.loops != 0 && animation.loop_counter >= animation.loops) return count - 1;
      next = 0;
    }
    frame = next;
    if (frame_gap(animation, frame) != 0) break;
  }
  return frame;
}

// The due time of the image's next change, after showing what is due.
uint64_t advance(terminal::KittyImageStorage& storage, KittyImage& image, uint64_t now) {
  KittyAnimation& animation = *image.animation;
  uint64_t last = last_change(animation).value_or(now);
  if (last > now) last = now;
  animation.timing_marks[0] = last;
  animation.timing_marks[1] = 1;
  uint64_t due = saturating_add(last, frame_gap(animation, animation.current_frame));
  if (due > now) return due;
  uint32_t frame = next_frame(animation, animation.current_frame);
  if (frame == animation.current_frame) return due;
  animation.current_frame = frame;
  set_last_change(animation, now);
  storage.revision++;
  terminal::kitty_storage_take_stamp(storage);
  image.content_stamp = storage.change_stamp;
  return saturating_add(now, frame_gap(animation, frame));
}

}  // namespace

bool image_animation_running(const KittyImage& image) {
  const KittyAnimation* animation = image.animation;
  if (animation == nullptr || animation->state == KittyAnimationState::stopped) return false;
  if (animation->frame_count == 0) return false;
  uint64_t total = animation->root_gap;
  for (uint32_t i = 0; i < animation->frame_count; ++i) {
    if (terminal::kitty_frame_pending(animation->frames[i])) return false;
    total += animation->frames[i].gap;
  }
  if (total == 0) return false;
  if (animation->loops != 0 && animation->loop_counter >= animation->loops) return false;
  return terminal::kitty_image_placement_count(image) >= 1 && !image.data_not_owned;
}

std::optional<uint64_t> image_animation_step(terminal::KittyImageStorage& storage,
                                             std::optional<uint64_t>& idle_generation, uint64_t now_ms) {
  if (idle_generation == storage.change_stamp) return std::nullopt;
  std::optional<uint64_t> wait;
  for (KittyImage& image : terminal::indexed_map_values(storage.images)) {
    if (!image_animation_running(image)) continue;
    uint64_t due = advance(storage, image, now_ms);
    if (due > now_ms) wait = std::min(wait.value_or(UINT64_MAX), due - now_ms);
  }
  if (wait) return now_ms + *wait;
  idle_generation = storage.change_stamp;
  return std::nullopt;
}

}  // namespace plinket::renderer
