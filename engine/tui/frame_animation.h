// The looping text animation of the +boo command: a widget that lays one
// frame of marked-up text out into a fixed grid of 100 by 41 cells, moves
// to the next frame on a timer, shows the grid in the middle of the window
// (or a message when the window is too small) and quits on q, ctrl+c or
// Escape.
//
// Frame text: lines separated by "\n"; text between "<...>" and the
// following "</...>" is drawn in the marked style, tags take no cells, and
// every other character takes one cell.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/base/error.h"
#include "engine/tui/text_block.h"
#include "engine/tui/tui_center.h"
#include "engine/tui/tui_screen.h"
#include "engine/tui/tui_widget.h"

namespace plinket::tui {

inline constexpr uint16_t kFrameAnimationWidth = 100;
inline constexpr uint16_t kFrameAnimationHeight = 41;
inline constexpr size_t kFrameAnimationCells = size_t(kFrameAnimationWidth) * kFrameAnimationHeight;
inline constexpr std::string_view kFrameAnimationTooSmall = "Screen must be at least 100w x 41h";

// The cells point into the frame texts, which outlive the widget. At most
// 256 frames are played (the index is a byte).
struct FrameAnimation {
  std::array<TuiCell, kFrameAnimationCells> cells{};
  uint32_t frame_ms = 33;
  uint8_t frame_index = 0;
  TuiStyle plain_style;
  TuiStyle marked_style;
  // The message shown in a window too small for the grid: the size it
  // needs, the size it has and how to leave.
  TextBlock message{kFrameAnimationTooSmall};
  std::array<char, 128> message_text{};
  TuiCenter centre;
};

// The process-wide frames the command supplies before the runtime starts.
void frame_animation_set_frames(std::span<const std::string_view> frames);
std::span<const std::string_view> frame_animation_frames();

// Lays the frame out into the cells; cells the frame does not reach are blank.
void frame_animation_layout(FrameAnimation& animation, std::string_view frame);

TuiWidget frame_animation_widget(FrameAnimation& animation);
Result<void> frame_animation_handle(void* animation, TuiEventContext& context, const TuiEvent& event);
Result<TuiSurface> frame_animation_draw(void* animation, const TuiDrawContext& context);

}  // namespace plinket::tui
