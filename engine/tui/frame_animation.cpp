/*
 * Parses a frame's markup into the animation's cells and shows those cells as a child surface
 * centred in the window. The init event lays out the first frame and schedules a tick; each tick
 * lays out the next frame and schedules another, which keeps the loop going. Drawing doesn't
 * advance the animation: it only reads the cells last laid out, or builds the size message when
 * the window is too small.
 */
#include "engine/tui/frame_animation.h"

#include <algorithm>
#include <cstdio>

#include "engine/config/values/utf8.h"
#include "engine/tui/tui_command.h"
#include "engine/tui/tui_key.h"
#include "engine/tui/tui_surface.h"

namespace plinket::tui {
namespace {

// Only a view is kept, so the array of frames must stay alive until it is replaced.
std::span<const std::string_view> g_frames;

constexpr uint64_t kNsPerMs = 1'000'000;

enum class Markup : uint8_t { plain, marked, in_tag, in_closing_tag };

}  // namespace

void frame_animation_set_frames(std::span<const std::string_view> frames) { g_frames = frames; }
std::span<const std::string_view> frame_animation_frames() { return g_frames; }

// Reads the frame once, with a state for the markup and a style for the next cell. In "a<b>c</b>d"
// the a is plain, "<" switches to the marked style for c, and the next "<" switches back for d,
// giving three cells.
void frame_animation_layout(FrameAnimation& animation, std::string_view frame) {
  size_t next = 0;
  Markup state = Markup::plain;
  const TuiStyle* style = &animation.plain_style;
  size_t at = 0;
  while (at < frame.size()) {
    // A line break takes no cell and doesn't move to the next grid row, so a line shorter than 100
    // characters lets the next one start in the same row.
    if (frame[at] == '\n') {
      state = Markup::plain;  // every line starts plain
      style = &animation.plain_style;
      at++;
      continue;
    }
    auto decoded = config::utf8_decode(frame.substr(at));
    // A byte that doesn't decode counts as one character, so the loop moves on for any input.
    const size_t length = decoded ? decoded->length : 1;
    const char c = frame[at];
    const std::string_view bytes = frame.substr(at, length);
    at += length;
    switch (state) {
      case Markup::plain:
      case Markup::marked:
        if (c == '<') {
          style = state == Markup::plain ? &animation.marked_style : &animation.plain_style;
          state = Markup::in_tag;
          continue;
        }
        // Characters beyond the last cell are still parsed but dropped.
        if (next < kFrameAnimationCells) {
          TuiCell& cell = animation.cells[next++];
          cell = TuiCell{};
          cell.grapheme = bytes;
          cell.width = 1;
          cell.style = *style;
        }
        continue;
      case Markup::in_tag:
        if (c == '/') state = Markup::in_closing_tag;
        if (c == '>') state = Markup::marked;
        continue;
      case Markup::in_closing_tag:
        if (c == '>') state = Markup::plain;
        continue;
    }
  }
  // Without this, the end of a longer earlier frame would stay visible.
  for (; next < kFrameAnimationCells; next++) animation.cells[next] = TuiCell{};
}

TuiWidget frame_animation_widget(FrameAnimation& animation) {
  // The widget holds a pointer to the animation, which must therefore stay in place while the
  // widget is used.
  return TuiWidget{&animation, nullptr, frame_animation_handle, frame_animation_draw};
}

Result<void> frame_animation_handle(void* state, TuiEventContext& context, const TuiEvent& event) {
  auto& animation = *static_cast<FrameAnimation*>(state);
  switch (event.kind) {
    case TuiEventKind::init:
    case TuiEventKind::tick: {
      const auto frames = frame_animation_frames();
      if (!frames.empty()) {
        // The index may be out of range if a shorter set of frames was supplied since the last
        // tick; play then restarts at the first.
        const size_t index = animation.frame_index < frames.size() ? animation.frame_index : 0;
        frame_animation_layout(animation, frames[index]);
        animation.frame_index = index + 1 >= frames.size() ? 0 : uint8_t(index + 1);
      }
      context.redraw = true;
      // Scheduled even with no frames, so the timer keeps running. The deadline counts from the
      // current time: 33 ms after 1'000'000'000 ns is 1'033'000'000 ns.
      return tui_command_schedule_tick(context, frame_animation_widget(animation),
                                       context.now + uint64_t(animation.frame_ms) * kNsPerMs);
    }
    case TuiEventKind::key_press:
      if (tui_key_matches(event.key(), 'c', TuiKeyMods::ctrl) ||
          tui_key_matches(event.key(), tui_key::escape, 0) || tui_key_matches(event.key(), 'q', 0)) {
        context.quit = true;
      }
      return {};
    default:
      return {};
  }
}

Result<TuiSurface> frame_animation_draw(void* state, const TuiDrawContext& context) {
  auto& animation = *static_cast<FrameAnimation*>(state);
  const TuiSize max = context.max_size;
  auto surface = tui_surface_make(context.arena, frame_animation_widget(animation), 0, 0);
  if (!surface) return surface;
  surface->width = max.width;
  surface->height = max.height;
  auto children = tui_surface_children(context.arena, 1);
  if (!children) return fail(children.error());
  // The message sits under the animation's own surface, so that keys still
  // reach the animation while the window is too small.
  if (max.width < kFrameAnimationWidth || max.height < kFrameAnimationHeight) {
    const int length = std::snprintf(animation.message_text.data(), animation.message_text.size(),
                                     "%.*s\nThis one is %uw x %uh. Press q or Escape to quit.",
                                     int(kFrameAnimationTooSmall.size()), kFrameAnimationTooSmall.data(),
                                     unsigned(max.width), unsigned(max.height));
    // snprintf returns the length the full text would need, or a negative value on failure. The
    // clamp keeps the view between 0 and 127 characters, leaving out the terminating zero.
    animation.message.text =
        std::string_view(animation.message_text.data(),
                         std::min(size_t(std::max(length, 0)), animation.message_text.size() - 1));
    // The message and its centring widget are members of the animation, so the pointers to them
    // stay valid after this call returns.
    animation.centre.child = text_block_widget(animation.message);
    auto message = tui_center_draw(&animation.centre, context);
    if (!message) return message;
    (*children)[0].surface = *message;
    surface->children = *children;
    return surface;
  }
  TuiSubSurface& grid = (*children)[0];
  grid.surface.widget = frame_animation_widget(animation);
  grid.surface.width = kFrameAnimationWidth;
  grid.surface.height = kFrameAnimationHeight;
  // The surface refers to the animation's own cells, so drawing the grid copies none of them.
  grid.surface.buffer = animation.cells;
  // The size check above keeps these subtractions from going negative. An odd remainder leaves the
  // extra cell on the right or at the bottom: 121 columns give (121 - 100) / 2 = 10.
  grid.col = (max.width - kFrameAnimationWidth) / 2;
  grid.row = (max.height - kFrameAnimationHeight) / 2;
  surface->children = *children;
  return surface;
}

}  // namespace plinket::tui
