#include "engine/configuration/capi/settable_keys.h"

namespace plinket::config {
namespace {

using K = ConfigKey;

constexpr SettableKey kSettable[] = {
    {"theme", K::theme},
    {"font-family", K::font_family},
    {"font-size", K::font_size},
    {"font-style", K::font_style},
    {"font-style-bold", K::font_style_bold},
    {"font-style-italic", K::font_style_italic},
    {"font-style-bold-italic", K::font_style_bold_italic},
    {"font-thicken", K::font_thicken},
    {"font-thicken-strength", K::font_thicken_strength},
    {"font-feature", K::font_feature},
    {"font-variation", K::font_variation},
    {"font-variation-bold", K::font_variation_bold},
    {"font-variation-italic", K::font_variation_italic},
    {"font-variation-bold-italic", K::font_variation_bold_italic},
    {"adjust-cell-height", K::adjust_cell_height},
    {"cursor-style", K::cursor_style},
    {"cursor-style-blink", K::cursor_style_blink},
    {"cursor-opacity", K::cursor_opacity},
    {"window-padding-x", K::window_padding_x},
    {"window-padding-y", K::window_padding_y},
    {"window-padding-balance", K::window_padding_balance},
    {"background", K::background},
    {"foreground", K::foreground},
    {"palette", K::palette},
    {"selection-background", K::selection_background},
    {"selection-foreground", K::selection_foreground},
    {"cursor-color", K::cursor_color},
    {"cursor-text", K::cursor_text},
    {"scrollback-limit", K::scrollback_limit_bytes},
    {"macos-option-as-alt", K::macos_option_as_alt},
    {"macos-auto-secure-input", K::macos_auto_secure_input},
    {"background-opacity", K::background_opacity},
    {"background-opacity-cells", K::background_opacity_cells},
    {"background-blur", K::background_blur},
    {"macos-window-shadow", K::macos_window_shadow},
    {"window-decoration", K::window_decoration},
    {"window-theme", K::window_theme},
    {"alpha-blending", K::alpha_blending},
    {"window-padding-color", K::window_padding_color},
    {"minimum-contrast", K::minimum_contrast},
    // Pictures in the frame: a host keeps them from an imported file.
    {"background-image", K::background_image},
    {"background-image-opacity", K::background_image_opacity},
    {"background-image-position", K::background_image_position},
    {"background-image-fit", K::background_image_fit},
    {"background-image-repeat", K::background_image_repeat},
    {"custom-shader", K::custom_shader},
    {"custom-shader-animation", K::custom_shader_animation},
    // How terminals measure a grapheme cluster, also from an imported file.
    {"grapheme-width-method", K::grapheme_width_method},
    // How the application updates itself, also from an imported file.
    {"auto-update", K::auto_update},
    {"auto-update-channel", K::auto_update_channel},
    // Whether programs' clipboard writes are asked about, from an imported
    // file too: without it the question is never asked.
    {"clipboard-write", K::clipboard_write},
    // A new window's size in cells, and what a selection does, from an
    // imported file too.
    {"window-width", K::window_width},
    {"window-height", K::window_height},
    {"copy-on-select", K::copy_on_select},
    {"selection-clear-on-typing", K::selection_clear_on_typing},
    {"selection-clear-on-copy", K::selection_clear_on_copy},
    {"selection-word-chars", K::selection_word_chars},
    // Whether typing hides the pointer, from an imported file too.
    {"mouse-hide-while-typing", K::mouse_hide_while_typing},
};
static_assert(std::size(kSettable) == 58);

}  // namespace

std::span<const SettableKey> settable_keys() { return kSettable; }

const SettableKey* settable_key_find(std::string_view name) {
  for (const SettableKey& key : kSettable) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

bool settable_argument(std::string_view argument) {
  if (!argument.starts_with("--")) return false;
  argument.remove_prefix(2);
  return settable_key_find(argument.substr(0, argument.find('='))) != nullptr;
}

}  // namespace plinket::config
