/*
 * Builds the renderer's snapshot from a configuration record and tears it down again. The init
 * function allocates the record, then copies paths and font features into its arena, compiles the
 * link patterns and last fills in the plain values. The steps that can fail come before the one
 * that cannot, and a failure goes through the deinit function, which therefore has to cope with a
 * half-filled snapshot.
 */
#include "engine/runtime/renderer_derived_config.h"

#include <oniguruma.h>

#include "engine/base/process_services.h"
#include "engine/config/values/text_copy.h"

namespace plinket::runtime {

namespace {

// Bits of the flag sets read here (flag 0 lowest).
constexpr uint32_t kScrollToBottomOutput = 1u << 1;
constexpr uint32_t kShapingBreakCursor = 1u << 0;

// Clamps to 0..1: 1.5 gives 1 and -0.25 gives 0. NaN fails the first comparison and also gives 0.
double unit_clamp(double value) { return value > 0 ? (value < 1 ? value : 1) : 0; }

Result<config::Path> copy_path(const Allocator& arena, const config::Path& path) {
  Result<std::string_view> text = config::text_copy(arena, path.text);
  if (!text) return fail(text.error());
  return config::Path{.kind = path.kind, .text = *text};
}

// Appends in configuration order. On an error the lists keep what was added so far; nothing is
// undone here, because the caller releases the whole arena.
Result<void> copy_lists(RendererDerivedConfig& out, const config::Config& config) {
  Allocator arena = config::arena_allocator(out.arena);
  for (const config::Path& path : config.custom_shader.span()) {
    Result<config::Path> copy = copy_path(arena, path);
    if (!copy) return fail(copy.error());
    if (auto added = config::list_append(out.custom_shaders, arena, *copy); !added) return added;
  }
  if (config.background_image) {
    Result<config::Path> copy = copy_path(arena, *config.background_image);
    if (!copy) return fail(copy.error());
    out.background_image = *copy;
  }
  for (std::string_view feature : config.font_feature.list.span()) {
    Result<std::string_view> copy = config::text_copy(arena, feature);
    if (!copy) return fail(copy.error());
    if (auto added = config::list_append(out.font_features, arena, *copy); !added) return added;
  }
  return {};
}

// Compiles each pattern afresh, so the snapshot shares no regex with the configuration. Links
// already stored when a later pattern fails stay in the list for the deinit function to free.
Result<void> compile_links(RendererDerivedConfig& out, const config::Config& config) {
  Allocator arena = config::arena_allocator(out.arena);
  // Room for every link is taken up front, so storing a compiled regex cannot fail and leave it
  // without an owner.
  if (auto room = config::list_reserve(out.links, arena, config.link.count); !room) return room;
  for (const config::LinkRule& rule : config.link.span()) {
    OnigRegex regex = nullptr;
    OnigErrorInfo info{};
    const auto* start = reinterpret_cast<const OnigUChar*>(rule.regex.data());
    int status = onig_new(&regex, start, start + rule.regex.size(), ONIG_OPTION_NONE, ONIG_ENCODING_UTF8,
                          ONIG_SYNTAX_ONIGURUMA, &info);
    if (Result<int32_t> checked = regex_error_from_code(status); !checked) {
      if (regex != nullptr) onig_free(regex);
      return fail(checked.error());
    }
    out.links.items[out.links.count++] = RendererLink{.regex = regex, .highlight = rule.highlight};
  }
  return {};
}

// Cannot fail, so it returns nothing. The masks cut enumerated values to the bits their fields
// hold, such as 0xF for the four-bit image position.
void copy_values(RendererDerivedConfig& out, const config::Config& config) {
  out.custom_shader_animation = static_cast<ShaderAnimation>(config.custom_shader_animation & 0x3);
  out.background_image_opacity = config.background_image_opacity;
  out.background_image_position = config.background_image_position & 0xF;
  out.background_image_fit = config.background_image_fit & 0x3;
  out.background_image_repeat = config.background_image_repeat;
  // Regular is always on. The others are off only for the disabled kind, so a style given by name
  // still counts as enabled.
  out.font_styles = {true, config.font_style_bold.kind != config::FontStyleKind::disabled,
                     config.font_style_italic.kind != config::FontStyleKind::disabled,
                     config.font_style_bold_italic.kind != config::FontStyleKind::disabled};
  out.background_opacity = unit_clamp(config.background_opacity);
  out.cursor_opacity = unit_clamp(config.cursor_opacity);
  out.background_opacity_cells = config.background_opacity_cells;
  out.font_thicken = config.font_thicken;
  out.font_thicken_strength = config.font_thicken_strength;
  out.cursor_color = config.cursor_color;
  out.cursor_text = config.cursor_text;
  out.background = config.background;
  out.foreground = config.foreground;
  out.bold_color = config.bold_color;
  // Truncated, and kept inside the byte for values outside 0..1.
  out.faint_opacity = static_cast<uint8_t>(unit_clamp(config.faint_opacity) * 255.0);
  out.search_background = config.search_background;
  out.search_foreground = config.search_foreground;
  out.search_selected_background = config.search_selected_background;
  out.search_selected_foreground = config.search_selected_foreground;
  out.selection_background = config.selection_background;
  out.selection_foreground = config.selection_foreground;
  out.minimum_contrast = static_cast<float>(config.minimum_contrast);
  out.window_padding_color = static_cast<PaddingColor>(config.window_padding_color & 0x3);
  out.window_vsync = config.window_vsync;
  out.window_colorspace = config.window_colorspace & 0x1;
  out.alpha_blending = static_cast<AlphaBlending>(config.alpha_blending & 0x3);
  out.background_blur = config.background_blur;
  out.scroll_to_bottom_output = (config.scroll_to_bottom & kScrollToBottomOutput) != 0;
  out.font_shaping_break_cursor = (config.font_shaping_break & kShapingBreakCursor) != 0;
}

}  // namespace

Result<RendererDerivedConfig*> renderer_derived_config_init(const Allocator& allocator,
                                                            const config::Config& config) {
  auto* out = allocator.create<RendererDerivedConfig>();
  if (out == nullptr) return fail(Error::OutOfMemory);
  out->allocator = allocator;
  out->arena.parent = allocator;
  Result<void> made = copy_lists(*out, config);
  // Skipped when the copies failed, so the first error is the one returned.
  if (made) made = compile_links(*out, config);
  if (!made) {
    renderer_derived_config_deinit(out);
    return fail(made.error());
  }
  copy_values(*out, config);
  return out;
}

void renderer_derived_config_deinit(RendererDerivedConfig* config) {
  if (config == nullptr) return;
  // The regexes are Oniguruma's own allocations, outside the arena, but the array listing them is
  // inside it, so they are freed before the arena goes.
  for (const RendererLink& link : config->links.span()) onig_free(static_cast<OnigRegex>(link.regex));
  config::arena_deinit(config->arena);
  // Copied out first, because the allocator is stored in the record it is about to destroy.
  Allocator allocator = config->allocator;
  allocator.destroy(config);
}

}  // namespace plinket::runtime
