/*
 * Builds the heap snapshot of the configuration that travels in a config_change message. Plain
 * values are copied field by field, and the enquiry text goes into the snapshot's own arena. The
 * palette is the configured one, or has its upper 240 entries blended in Lab space from the
 * background, the foreground and colours 1 to 6.
 */
#include "engine/runtime/io_derived_config.h"

#include "engine/config/values/text_copy.h"
#include "engine/runtime/srgb_lab.h"

namespace plinket::runtime {

namespace {

// The checksum key's first three flags arrive inverted, so that its default
// (those three set) is no flags at all.
constexpr uint32_t kChecksumInverted = 0b00111;

constexpr std::array<float, 6> kCubeSteps{0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};

// An unset key stays unset, and each kind other than a literal colour becomes from_cell.
std::optional<termio::TermioCursorColor> cursor_color_of(const std::optional<config::TerminalColor>& color) {
  if (!color) return std::nullopt;
  if (color->kind == config::TerminalColorKind::color) return termio::TermioCursorColor{.rgb = color->rgb};
  return termio::TermioCursorColor{.from_cell = true};
}

void generate(terminal::Palette& out, const config::Palette& palette, config::Rgb background,
              config::Rgb foreground, bool harmonious) {
  Lab bg = srgb_lab_from_rgb(background);
  Lab fg = srgb_lab_from_rgb(foreground);
  // Equal lightness counts as a dark background. Harmonious pins the background to the dark end
  // even when it is the lighter of the two.
  bool background_dark = !(bg.l > fg.l) || harmonious;
  Lab dark = background_dark ? bg : fg;
  Lab light = background_dark ? fg : bg;
  std::array<Lab, 7> base{};
  for (size_t i = 1; i <= 6; ++i) base[i] = srgb_lab_from_rgb(palette.colors[i]);
  auto set = [&](size_t index, Lab lab) {
    if (!palette.mask.test(index)) out[index] = srgb_lab_to_rgb(lab);
  };
  // The eight cube corners are dark, colours 1 to 6 and light. Red picks a point on four edges,
  // green joins these in pairs and blue joins the last two. All steps at 0 give entry 16, the dark
  // end; all at 5 give 16 + 180 + 30 + 5 = 231, the light end.
  for (int r = 0; r < 6; ++r) {
    float tr = static_cast<float>(r) / 5.0f;
    Lab c00 = srgb_lab_lerp(dark, base[1], tr);
    Lab c10 = srgb_lab_lerp(base[2], base[3], tr);
    Lab c01 = srgb_lab_lerp(base[4], base[5], tr);
    Lab c11 = srgb_lab_lerp(base[6], light, tr);
    for (int g = 0; g < 6; ++g) {
      float tg = static_cast<float>(g) / 5.0f;
      Lab c0 = srgb_lab_lerp(c00, c10, tg);
      Lab c1 = srgb_lab_lerp(c01, c11, tg);
      for (int b = 0; b < 6; ++b) set(16 + 36 * r + 6 * g + b, srgb_lab_lerp(c0, c1, kCubeSteps[b]));
    }
  }
  // Dividing by 25 leaves both ends out: the ramp runs from 1/25 to 24/25, since the cube's
  // corners already stand for the ends.
  for (int i = 1; i <= 24; ++i) set(231 + i, srgb_lab_lerp(dark, light, static_cast<float>(i) / 25.0f));
}

}  // namespace

terminal::Palette io_derived_config_palette(const config::Palette& palette, config::Rgb background,
                                            config::Rgb foreground, bool generate_palette, bool harmonious) {
  terminal::Palette out = palette.colors;
  if (generate_palette && palette.mask.any()) generate(out, palette, background, foreground, harmonious);
  return out;
}

Result<termio::ConfigChange> io_derived_config_init(const Allocator& allocator,
                                                    const config::Config& config) {
  auto* derived = allocator.create<IoDerivedConfig>();
  if (derived == nullptr) return fail(Error::OutOfMemory);
  derived->arena.parent = allocator;
  // Formed before the text copy, which can fail, so that the error path can free the record and
  // its arena through termio_config_free.
  termio::ConfigChange change{.allocator = allocator, .config = derived};
  Result<std::string_view> enquiry =
      config::text_copy_bytes(config::arena_allocator(derived->arena), config.enquiry_response);
  if (!enquiry) {
    termio::termio_config_free(change);
    return fail(enquiry.error());
  }
  derived->enquiry_response = {reinterpret_cast<const uint8_t*>(enquiry->data()), enquiry->size()};
  derived->palette = io_derived_config_palette(config.palette, config.background, config.foreground,
                                               config.palette_generate, config.palette_harmonious);
  derived->image_storage_limit = config.image_storage_limit;
  derived->clipboard_write_limit = config.clipboard_write_limit_bytes;
  derived->cursor_style = config.cursor_style & 0x3;
  derived->cursor_blink = config.cursor_style_blink;
  derived->cursor_color = cursor_color_of(config.cursor_color);
  derived->background = config.background;
  derived->foreground = config.foreground;
  derived->osc_color_report_format =
      static_cast<termio::OscColorReportFormat>(config.osc_color_report_format & 0x3);
  derived->clipboard_write = static_cast<termio::ClipboardWritePolicy>(config.clipboard_write);
  derived->xt_checksum_report = config.vt_xt_checksum_report;
  // Flipping the low three bits maps 0b00111 to 0 and 0b01011 to 0b01100; the mask then keeps five
  // bits.
  derived->terminal_option =
      static_cast<uint8_t>((config.vt_xt_checksum_extension ^ kChecksumInverted) & 0x1F);
  derived->color_scheme = config._conditional_state.theme == config::ConditionalTheme::dark ? 1 : 0;
  return change;
}

}  // namespace plinket::runtime
