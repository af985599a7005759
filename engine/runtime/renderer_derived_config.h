// The renderer thread's snapshot of the configuration: every key the frame
// update, the cell rebuild and the frame draw read, copied into an arena of
// its own (link patterns compiled again) so that the renderer never reads
// the configuration record the main thread may replace. Built on the main
// thread, handed over once in a change-configuration message, then owned by
// the renderer.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/config/color.h"
#include "engine/configuration/record/config.h"
#include "engine/configuration/record/link.h"
#include "engine/runtime/padding_color.h"
#include "engine/runtime/surface_link.h"
#include "engine/config/values/arena.h"
#include "engine/config/values/background_blur.h"
#include "engine/config/values/bold_color.h"
#include "engine/config/values/list.h"
#include "engine/config/values/path.h"
#include "engine/config/values/terminal_color.h"

namespace plinket::runtime {

// Positions in the "custom-shader-animation" list.
enum class ShaderAnimation : uint8_t { false_ = 0, true_ = 1, always = 2 };

// Positions in the "alpha-blending" list.
enum class AlphaBlending : uint8_t { native = 0, linear = 1, linear_corrected = 2 };

// Regular, bold, italic, bold italic.
using FontStylesEnabled = std::array<bool, 4>;

// Invariant: every list and text is in `arena`, which stays in place (the
// record lives on the heap), and every link's regex is live.
struct RendererDerivedConfig {
  Allocator allocator;
  config::Arena arena;
  config::List<config::Path> custom_shaders;
  ShaderAnimation custom_shader_animation = ShaderAnimation::true_;
  std::optional<config::Path> background_image;
  float background_image_opacity = 1;
  uint8_t background_image_position = 0;  // 4 bits
  uint8_t background_image_fit = 0;       // 2 bits
  bool background_image_repeat = false;
  config::List<std::string_view> font_features;
  FontStylesEnabled font_styles{true, true, true, true};
  config::List<SurfaceLink> links;  // compiled again: owned by the snapshot
  double background_opacity = 1;
  double cursor_opacity = 1;
  bool background_opacity_cells = false;
  bool font_thicken = false;
  uint8_t font_thicken_strength = 255;
  std::optional<config::TerminalColor> cursor_color;
  std::optional<config::TerminalColor> cursor_text;
  config::Rgb background;
  config::Rgb foreground;
  std::optional<config::BoldColor> bold_color;
  uint8_t faint_opacity = 127;
  config::TerminalColor search_background;
  config::TerminalColor search_foreground;
  config::TerminalColor search_selected_background;
  config::TerminalColor search_selected_foreground;
  std::optional<config::TerminalColor> selection_background;
  std::optional<config::TerminalColor> selection_foreground;
  float minimum_contrast = 1;
  PaddingColor window_padding_color = PaddingColor::background;
  bool window_vsync = true;
  uint8_t window_colorspace = 0;  // 1 bit: srgb, display-p3
  AlphaBlending alpha_blending = AlphaBlending::native;
  config::BackgroundBlur background_blur;
  bool scroll_to_bottom_output = false;
  bool font_shaping_break_cursor = true;
};

// OutOfMemory, or the error of a link pattern that does not compile; every
// allocation is released before an error returns.
Result<RendererDerivedConfig*> renderer_derived_config_init(const Allocator& allocator,
                                                            const config::Config& config);

// Frees the regexes, the arena and the record; null is ignored.
void renderer_derived_config_deinit(RendererDerivedConfig* config);

}  // namespace plinket::runtime
