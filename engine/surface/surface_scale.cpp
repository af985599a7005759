/*
 * Carries a change of font size, content scale or padding through the surface. The scale becomes a
 * DPI, and points with DPI select a shared font grid; surface_set_font_size hands that grid to the
 * renderer, copies its cell size into the surface and lets surface_resize work out the new columns
 * and rows. Paddings are converted to pixels with the same scale. The record's `grid_key` names
 * the grid reference in use, so it has to change together with `font_grid` and the metrics.
 */
#include "engine/surface/surface_scale.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/runtime/app.h"
#include "engine/runtime/font_grid_change.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface_config_change.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/surface/surface_record.h"
#include "engine/surface/surface_resize.h"
#include "platform/quartzcore/Layer.h"

namespace plinket::runtime {

namespace {

// "font-synthetic-style" bits, in the order of the flag names.
constexpr uint32_t kSyntheticBold = 1u << 0;
constexpr uint32_t kSyntheticItalic = 1u << 1;
constexpr uint32_t kSyntheticBoldItalic = 1u << 2;

// The configuration's variations as the fonts take them: the same record.
std::span<const font::FontVariation> variations(const config::List<config::FontVariation>& list) {
  // Only the sizes are compared here, while the cast needs the whole layout to match, so a field
  // changed in one record must be changed in the other.
  static_assert(sizeof(config::FontVariation) == sizeof(font::FontVariation));
  return {reinterpret_cast<const font::FontVariation*>(list.span().data()), list.span().size()};
}

}  // namespace

font::DerivedFontConfig surface_font_config(const SurfaceDerivedConfig& config) {
  font::DerivedFontConfig fonts;
  // The groups of four here and below share one order: regular, bold, italic, bold italic.
  // Families and variations are spans into the lists of `config`, which must outlive the use of
  // the result.
  fonts.families = {config.font_family.list.span(), config.font_family_bold.list.span(),
                    config.font_family_italic.list.span(), config.font_family_bold_italic.list.span()};
  fonts.styles = {config.font_style, config.font_style_bold, config.font_style_italic,
                  config.font_style_bold_italic};
  fonts.variations = {variations(config.font_variation), variations(config.font_variation_bold),
                      variations(config.font_variation_italic), variations(config.font_variation_bold_italic)};
  fonts.codepoint_map = config.font_codepoint_map;
  // In `font::Metric` order.
  fonts.metric_modifiers = {config.adjust_cell_width,          config.adjust_cell_height,
                            config.adjust_font_baseline,       config.adjust_underline_position,
                            config.adjust_underline_thickness, config.adjust_strikethrough_position,
                            config.adjust_strikethrough_thickness, config.adjust_overline_position,
                            config.adjust_overline_thickness,  config.adjust_box_thickness,
                            config.adjust_cursor_thickness,    config.adjust_cursor_height,
                            config.adjust_icon_height};
  uint32_t synthetic = config.font_synthetic_style;
  fonts.synthetic_styles = font::SyntheticStyles{.bold = (synthetic & kSyntheticBold) != 0,
                                                 .italic = (synthetic & kSyntheticItalic) != 0,
                                                 .bold_italic = (synthetic & kSyntheticBoldItalic) != 0};
  return fonts;
}

float surface_scale_clamp(double scale) {
  // NaN needs its own test, because a comparison with it is false and it would slip past `< 1.0`.
  if (std::isnan(scale) || scale < 1.0) return 1.0f;
  return static_cast<float>(scale);
}

uint16_t surface_scale_dpi(float scale) {
  float dpi = std::round(scale * 72.0f);
  // Written as a negated less-than so that NaN and infinity also end here, ahead of a cast that
  // could not hold them. A scale of 1.5 gives 108 and 2 gives 144, while 1000 gives 72000 and is
  // cut to 65535.
  if (!(dpi < 65535.0f)) return UINT16_MAX;
  return static_cast<uint16_t>(dpi);
}

void surface_report_cell_size(Surface& surface) {
  Action action(PLINKET_ACTION_CELL_SIZE);
  action.plain.cell_size = plinket_action_size_s{surface.size.cell_width, surface.size.cell_height};
  surface_perform_action(surface, action);
}

void surface_report_initial_size(Surface& surface) {
  const SurfaceDerivedConfig& config = *surface.config;
  if (config.window_width == 0 || config.window_height == 0) return;
  const SurfaceSize& size = surface.size;
  double columns = std::max<uint32_t>(10, config.window_width);
  double rows = std::max<uint32_t>(4, config.window_height);
  // Cell size and padding are in pixels, and dividing by the scale gives the host's units, later
  // rounded up so that no cell is cut off. For 81 columns of 17 pixels with 4 + 4 of padding, 1385
  // pixels at scale 2 are 692.5, reported as 693.
  double width =
      (size.cell_width * columns + size.padding_left + size.padding_right) / surface.content_scale.x;
  double height =
      (size.cell_height * rows + size.padding_top + size.padding_bottom) / surface.content_scale.y;
  Action action(PLINKET_ACTION_INITIAL_SIZE);
  action.plain.initial_size = plinket_action_size_s{static_cast<uint32_t>(std::ceil(width)),
                                                    static_cast<uint32_t>(std::ceil(height))};
  surface_perform_action(surface, action);
}

void surface_scale_paddings(Surface& surface) {
  PaddingSides pixels =
      surface_padding_pixels(surface.config->padding, surface.content_scale.x, surface.content_scale.y);
  surface.size.padding_top = pixels.top;
  surface.size.padding_bottom = pixels.bottom;
  surface.size.padding_left = pixels.left;
  surface.size.padding_right = pixels.right;
}

void surface_apply_padding(Surface& surface) {
  const auto sides = [](const auto& size) {
    return std::array{size.padding_top, size.padding_bottom, size.padding_left, size.padding_right};
  };
  // Saved first, because the conversion writes over the same four fields.
  const auto before = sides(surface.size);
  surface_scale_paddings(surface);
  // Compared as the resize would leave them, balanced when configured: a
  // balance turned on over the same padding changes them too.
  const WindowPaddingBalance balance = surface.config->window_padding_balance;
  if (balance != WindowPaddingBalance::false_) {
    const SurfaceSize& s = surface.size;
    // The paddings are passed by value, so `s` may refer to the very record that is being
    // rewritten.
    surface_resize_balance(surface.size, s.padding_top, s.padding_bottom, s.padding_left, s.padding_right,
                           static_cast<uint8_t>(balance));
  }
  // An unchanged padding leaves the grid and the program's size alone.
  if (sides(surface.size) == before) return;
  surface_resize(surface, surface.size.screen_width, surface.size.screen_height);
}

Result<void> surface_set_font_size(Surface& surface, font::DesiredSize size) {
  SurfaceRecord& record = surface_record(surface);
  App& app = *surface.app->app;
  // Taken before anything on the surface changes, so an error here or in the allocation below
  // leaves the old font in place.
  auto ref = font::shared_grid_set_ref(app.font_grid_set, surface_font_config(record.derived), size);
  if (!ref) return fail(ref.error());
  // Carries the old key as well as the new grid and key, so it has to read `record.grid_key`
  // before that is replaced further down.
  auto* change = surface.allocator.create<FontGridChange>(
      FontGridChange{surface.allocator, ref->grid, &app.font_grid_set, record.grid_key, ref->key});
  if (change == nullptr) {
    // The change that would have carried the new reference does not exist, so the reference is
    // given back here.
    font::shared_grid_set_deref(app.font_grid_set, ref->key);
    return fail(Error::OutOfMemory);
  }
  RendererMessage message;
  message.tag = RendererMessageTag::font_grid;
  message.font_grid = change;
  // Queued ahead of the resize message that surface_resize pushes to the same mailbox, so the new
  // grid precedes the sizes computed from it.
  renderer_mailbox_push(surface.renderer_mailbox, message, kPushForever);
  surface_wake_renderer(surface);
  record.grid_key = ref->key;
  surface.font_grid = ref->grid;
  surface.font_metrics = ref->grid->metrics;
  surface.font_size = FontSize{size.points, size.xdpi, size.ydpi};
  surface.size.cell_width = surface.font_metrics.cell_width;
  surface.size.cell_height = surface.font_metrics.cell_height;
  surface_report_cell_size(surface);
  // The pixel size is the same but the cells are not, so the columns and rows must be worked out
  // again.
  surface_resize(surface, surface.size.screen_width, surface.size.screen_height);
  // A window sized in cells follows its cells' new size and padding.
  surface_report_initial_size(surface);
  return {};
}

Result<void> surface_set_font_points(Surface& surface, float points) {
  return surface_set_font_size(surface,
                               font::DesiredSize{points, surface.font_size.xdpi, surface.font_size.ydpi});
}

}  // namespace plinket::runtime

using namespace plinket;
using namespace plinket::runtime;

extern "C" void plinket_surface_set_content_scale(plinket_surface_t handle, double x, double y) {
  Surface& surface = *surface_from_handle(handle);
  surface.content_scale = ContentScale{surface_scale_clamp(x), surface_scale_clamp(y)};
  // The layer has a single scale for both axes, so the horizontal one is used.
  if (const auto& host = surface_record(surface).cells.gpu.draw.layer.host) host->contentsScale = surface.content_scale.x;
  uint16_t xdpi = surface_scale_dpi(surface.content_scale.x);
  uint16_t ydpi = surface_scale_dpi(surface.content_scale.y);
  if (xdpi == surface.font_size.xdpi && ydpi == surface.font_size.ydpi) return;
  // On failure `font_size` keeps its old DPI, so a later call with the same scale passes the
  // comparison above and tries again.
  if (auto set = surface_set_font_size(surface, font::DesiredSize{surface.font_size.points, xdpi, ydpi});
      !set) {
    runtime_log(RuntimeLog::content_scale, set.error());
    return;
  }
  // With balancing on, surface_resize converts the paddings itself; without it, the ones already
  // stored are used as they are.
  if (surface.config->window_padding_balance == WindowPaddingBalance::false_) surface_scale_paddings(surface);
  surface_resize(surface, surface.size.screen_width, surface.size.screen_height);
}
