// A surface's own copy of the configuration keys it acts on, taken when the
// surface is made and again, whole, on every configuration update: the
// surface never reads the configuration record while it runs, so the host
// may free or replace that record at any time. Everything lives in one
// arena of the snapshot's own, except the compiled link expressions.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/configuration/record/config.h"
#include "engine/config/values/arena.h"
#include "engine/runtime/surface_config_enums.h"
#include "engine/runtime/surface_link.h"

namespace plinket::runtime {

// The keys kept with the configuration's own value type, deep-copied: the
// field has the key's field name. The font keys are apart because a change
// of any of them needs a new font grid.
// clang-format off
#define PLINKET_SURFACE_FONT_KEYS(X)   \
  X(font_family)                       \
  X(font_family_bold)                  \
  X(font_family_italic)                \
  X(font_family_bold_italic)           \
  X(font_style)                        \
  X(font_style_bold)                   \
  X(font_style_italic)                 \
  X(font_style_bold_italic)            \
  X(font_variation)                    \
  X(font_variation_bold)               \
  X(font_variation_italic)             \
  X(font_variation_bold_italic)        \
  X(font_codepoint_map)                \
  X(font_synthetic_style)              \
  X(adjust_cell_width)                 \
  X(adjust_cell_height)                \
  X(adjust_font_baseline)              \
  X(adjust_underline_position)         \
  X(adjust_underline_thickness)        \
  X(adjust_strikethrough_position)     \
  X(adjust_strikethrough_thickness)    \
  X(adjust_overline_position)          \
  X(adjust_overline_thickness)         \
  X(adjust_cursor_thickness)           \
  X(adjust_cursor_height)              \
  X(adjust_box_thickness)              \
  X(adjust_icon_height)

#define PLINKET_SURFACE_COPIED_KEYS(X)   \
  X(keybind)                             \
  X(key_remap)                           \
  X(notify_on_command_finish_after)      \
  X(title)                               \
  X(selection_word_chars)                \
  X(mouse_scroll_multiplier)             \
  X(clipboard_codepoint_map)             \
  X(window_width)                        \
  X(window_height)                       \
  X(font_size)                           \
  X(abnormal_command_exit_runtime)       \
  X(clipboard_paste_protection)          \
  X(clipboard_paste_bracketed_safe)      \
  X(selection_clear_on_copy)             \
  X(selection_clear_on_typing)           \
  X(clipboard_trim_trailing_spaces)      \
  X(vt_kam_allowed)                      \
  X(vt_window_resize_allowed)            \
  X(wait_after_command)                  \
  X(mouse_reporting)                     \
  X(mouse_hide_while_typing)             \
  X(desktop_notifications)               \
  X(cursor_click_to_move)                \
  X(title_report)                        \
  X(link_osc8)

// The enumeration keys: field and type.
#define PLINKET_SURFACE_ENUM_KEYS(X)                         \
  X(confirm_close_surface,       ConfirmCloseSurface)        \
  X(mouse_shift_capture,         MouseShiftCapture)          \
  X(clipboard_read,              ClipboardAccess)            \
  X(clipboard_write,             ClipboardAccess)            \
  X(window_padding_balance,      WindowPaddingBalance)       \
  X(middle_click_action,         MiddleClickAction)          \
  X(right_click_action,          RightClickAction)           \
  X(link_previews,               LinkPreviews)               \
  X(notify_on_command_finish,    NotifyOnCommandFinish)      \
  X(copy_on_select,              CopyOnSelect)               \
  X(fullscreen,                  Fullscreen)                 \
  X(macos_non_native_fullscreen, NonNativeFullscreen)
// clang-format on

// Points, from `window-padding-x` (left, right) and `window-padding-y`
// (top, bottom).
struct PaddingSides {
  uint32_t top = 0;
  uint32_t bottom = 0;
  uint32_t left = 0;
  uint32_t right = 0;

  friend bool operator==(PaddingSides, PaddingSides) = default;
};

// `scroll-to-bottom`.
struct ScrollToBottom {
  bool keystroke = false;
  bool output = false;
};

// `notify-on-command-finish-action`.
struct NotifyOnCommandFinishAction {
  bool bell = false;
  bool notify = false;
};

// Invariant: `arena` is null only before init and after deinit; every
// list and text of the record is in it, and every `links` expression is
// compiled and owned by the record. Holders of pointers into it (bindings,
// links) must not keep them across a replacement.
struct SurfaceDerivedConfig {
  config::Arena* arena = nullptr;

  config::List<SurfaceLink> links;        // `link`, in order
  uint64_t click_repeat_interval_ns = 0;  // `click-repeat-interval`, given in ms
  PaddingSides padding;
  std::optional<OptionAsAlt> macos_option_as_alt;
  ScrollToBottom scroll_to_bottom;
  NotifyOnCommandFinishAction notify_on_command_finish_action;

#define PLINKET_SURFACE_COPIED_FIELD(field) decltype(config::Config::field) field{};
  PLINKET_SURFACE_FONT_KEYS(PLINKET_SURFACE_COPIED_FIELD)
  PLINKET_SURFACE_COPIED_KEYS(PLINKET_SURFACE_COPIED_FIELD)
#undef PLINKET_SURFACE_COPIED_FIELD

#define PLINKET_SURFACE_ENUM_FIELD(field, Type) Type field{};
  PLINKET_SURFACE_ENUM_KEYS(PLINKET_SURFACE_ENUM_FIELD)
#undef PLINKET_SURFACE_ENUM_FIELD
};

// A new snapshot of `config` on `allocator`. Errors: a link pattern's
// (the library's error), OutOfMemory; a failure leaves nothing behind.
Result<SurfaceDerivedConfig> surface_derived_config_init(const Allocator& allocator,
                                                         const config::Config& config);

// Frees the link expressions, then the arena and every copy in it. A
// record without arena is left alone.
void surface_derived_config_deinit(SurfaceDerivedConfig& derived);

// Builds a snapshot of `config` and, only when that succeeds, frees
// `current` and puts the new one in its place; on an error `current` is
// untouched.
Result<void> surface_derived_config_replace(SurfaceDerivedConfig& current, const Allocator& allocator,
                                            const config::Config& config);

// The two snapshots ask for the same font grid apart from its size: every
// font key equal.
bool surface_derived_config_font_equal(const SurfaceDerivedConfig& a, const SurfaceDerivedConfig& b);

}  // namespace plinket::runtime
