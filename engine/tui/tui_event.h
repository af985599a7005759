// Decoded terminal input: keys, mouse reports, focus changes, paste
// markers, clipboard text, colour and size reports and the answers to
// capability queries, as one value type. Key and modifier numbering follow
// the kitty keyboard protocol; mouse buttons follow xterm's codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace plinket::tui {

// Bit set, bit 0 first; a sequence's modifier parameter m encodes it as m - 1.
struct TuiKeyMods {
  static constexpr uint8_t shift = 1;
  static constexpr uint8_t alt = 2;
  static constexpr uint8_t ctrl = 4;
  static constexpr uint8_t super = 8;
  static constexpr uint8_t hyper = 16;
  static constexpr uint8_t meta = 32;
  static constexpr uint8_t caps_lock = 64;
  static constexpr uint8_t num_lock = 128;
  uint8_t bits = 0;
  friend bool operator==(const TuiKeyMods&, const TuiKeyMods&) = default;
};

// Codepoints of named keys (kitty's functional keys for the private ones).
namespace tui_key {
inline constexpr char32_t tab = 9;
inline constexpr char32_t enter = 13;
inline constexpr char32_t escape = 27;
inline constexpr char32_t backspace = 127;
inline constexpr char32_t insert = 0xE004;
inline constexpr char32_t delete_key = 0xE005;  // the design's Delete
inline constexpr char32_t left = 0xE006;
inline constexpr char32_t right = 0xE007;
inline constexpr char32_t up = 0xE008;
inline constexpr char32_t down = 0xE009;
inline constexpr char32_t page_up = 0xE00A;
inline constexpr char32_t page_down = 0xE00B;
inline constexpr char32_t home = 0xE00C;
inline constexpr char32_t end = 0xE00D;
inline constexpr char32_t f1 = 0xE014;  // F1 to F12 follow one another
inline constexpr char32_t keypad_begin = 0xE053;
// A typed grapheme cluster of more than one codepoint.
inline constexpr char32_t multi_codepoint = 0x110001;
}  // namespace tui_key

// `text` is borrowed from the input, the parser's buffer or the reader's
// key-text ring: a receiver that keeps it copies it.
struct TuiKey {
  char32_t codepoint = 0;
  std::optional<char32_t> shifted_codepoint;
  std::optional<char32_t> base_layout_codepoint;
  TuiKeyMods mods;
  std::optional<std::string_view> text;
  friend bool operator==(const TuiKey&, const TuiKey&) = default;
};

// The xterm button code masked with 0xC3; 192-195 have no name.
enum class TuiMouseButton : uint8_t {
  left = 0,
  middle = 1,
  right = 2,
  none = 3,
  wheel_up = 64,
  wheel_down = 65,
  wheel_right = 66,
  wheel_left = 67,
  button_8 = 128,
  button_9 = 129,
  button_10 = 130,
  button_11 = 131,
};

enum class TuiMouseType : uint8_t { press = 0, release = 1, motion = 2, drag = 3 };

// Zero-based cells (pixels while pixel reports are on, until the reader converts them).
struct TuiMouse {
  int16_t col = 0;
  int16_t row = 0;
  uint16_t xoffset = 0;
  uint16_t yoffset = 0;
  TuiMouseButton button = TuiMouseButton::none;
  TuiKeyMods mods;  // shift, alt and ctrl only
  TuiMouseType type = TuiMouseType::press;
  friend bool operator==(const TuiMouse&, const TuiMouse&) = default;
};

struct TuiColorReport {
  enum class Kind : uint8_t { foreground, background, cursor, palette };
  Kind kind = Kind::foreground;
  uint8_t index = 0;  // for `palette`
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const TuiColorReport&, const TuiColorReport&) = default;
};

enum class TuiColorScheme : uint8_t { dark, light };

// In the order and meaning of the kernel's window-size record.
struct TuiWinsize {
  uint16_t rows = 0;
  uint16_t cols = 0;
  uint16_t x_pixel = 0;
  uint16_t y_pixel = 0;
  friend bool operator==(const TuiWinsize&, const TuiWinsize&) = default;
};

struct TuiCursorPosition {
  uint16_t row = 0;  // zero-based
  uint16_t col = 0;
  friend bool operator==(const TuiCursorPosition&, const TuiCursorPosition&) = default;
};

// Clipboard text owned by the receiver, freed with the reader's allocator.
struct TuiPaste {
  char* data = nullptr;
  size_t size = 0;
  std::string_view view() const { return {data, size}; }
  friend bool operator==(const TuiPaste&, const TuiPaste&) = default;
};

enum class TuiEventKind : uint8_t {
  key_press,
  key_release,
  mouse,
  mouse_leave,
  focus_in,
  focus_out,
  paste_start,
  paste_end,
  paste,
  color_report,
  color_scheme,
  window_size,
  cursor_position,
  cap_kitty_keyboard,
  cap_kitty_graphics,
  cap_pixel_mouse,
  cap_unicode,
  // As cap_unicode, from a terminal that has grapheme clustering on already.
  cap_unicode_on,
  device_attributes,
  cap_color_scheme_updates,
  cap_multi_cursor,
  cap_program_status,
  // The widget runtime's own kinds: a timer fired, the first event after
  // start-up, the pointer entered a widget.
  tick,
  init,
  mouse_enter,
};

// `payload` holds what `kind` carries, monostate for the kinds without one.
struct TuiEvent {
  TuiEventKind kind = TuiEventKind::focus_in;
  std::variant<std::monostate, TuiKey, TuiMouse, TuiColorReport, TuiColorScheme, TuiWinsize, TuiCursorPosition,
               TuiPaste>
      payload;

  const TuiKey& key() const { return std::get<TuiKey>(payload); }
  const TuiMouse& mouse() const { return std::get<TuiMouse>(payload); }
  friend bool operator==(const TuiEvent&, const TuiEvent&) = default;
};

}  // namespace plinket::tui
