// The 43 terminal modes: one table, in bit order, from which the `Mode`
// values, the sorted lookup keys and the built-in defaults are derived.
// A `Mode` is the mode number, with bit 15 set for an ANSI mode.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace plinket::terminal {

inline constexpr uint16_t kModeAnsiBit = 0x8000;

// X(name, number, ansi, set by default), in bit order. `132_column` is
// `column_132`.
// clang-format off
#define PLINKET_MODES(X)                                      \
  X(disable_keyboard,                    2,     true,  false) \
  X(insert,                              4,     true,  false) \
  X(send_receive_mode,                   12,    true,  true)  \
  X(linefeed,                            20,    true,  false) \
  X(cursor_keys,                         1,     false, false) \
  X(column_132,                          3,     false, false) \
  X(slow_scroll,                         4,     false, false) \
  X(reverse_colors,                      5,     false, false) \
  X(origin,                              6,     false, false) \
  X(wraparound,                          7,     false, true)  \
  X(autorepeat,                          8,     false, false) \
  X(mouse_event_x10,                     9,     false, false) \
  X(cursor_blinking,                     12,    false, false) \
  X(cursor_visible,                      25,    false, true)  \
  X(enable_mode_3,                       40,    false, false) \
  X(reverse_wrap,                        45,    false, false) \
  X(alt_screen_legacy,                   47,    false, false) \
  X(keypad_keys,                         66,    false, false) \
  X(backarrow_key_mode,                  67,    false, false) \
  X(enable_left_and_right_margin,        69,    false, false) \
  X(mouse_event_normal,                  1000,  false, false) \
  X(mouse_event_button,                  1002,  false, false) \
  X(mouse_event_any,                     1003,  false, false) \
  X(focus_event,                         1004,  false, false) \
  X(mouse_format_utf8,                   1005,  false, false) \
  X(mouse_format_sgr,                    1006,  false, false) \
  X(mouse_alternate_scroll,              1007,  false, true)  \
  X(mouse_format_urxvt,                  1015,  false, false) \
  X(mouse_format_sgr_pixels,             1016,  false, false) \
  X(ignore_keypad_with_numlock,          1035,  false, true)  \
  X(alt_esc_prefix,                      1036,  false, true)  \
  X(alt_sends_escape,                    1039,  false, false) \
  X(reverse_wrap_extended,               1045,  false, false) \
  X(alt_screen,                          1047,  false, false) \
  X(save_cursor,                         1048,  false, false) \
  X(alt_screen_save_cursor_clear_enter,  1049,  false, false) \
  X(bracketed_paste,                     2004,  false, false) \
  X(synchronized_output,                 2026,  false, false) \
  X(grapheme_cluster,                    2027,  false, false) \
  X(report_color_scheme,                 2031,  false, false) \
  X(report_visibility,                   2033,  false, false) \
  X(in_band_size_reports,                2048,  false, false) \
  X(kitty_paste_events,                  5522,  false, false)
// clang-format on

enum class Mode : uint16_t {
#define PLINKET_MODE_ENUM(name, number, ansi, on) name = (number) | ((ansi) ? kModeAnsiBit : 0),
  PLINKET_MODES(PLINKET_MODE_ENUM)
#undef PLINKET_MODE_ENUM
};

struct ModeEntry {
  Mode mode;
  bool default_set;
};

// Index i is the mode's bit in a packed mode set.
inline constexpr std::array kModeTable{
#define PLINKET_MODE_ENTRY(name, number, ansi, on) ModeEntry{Mode::name, on},
    PLINKET_MODES(PLINKET_MODE_ENTRY)
#undef PLINKET_MODE_ENTRY
};
inline constexpr size_t kModeCount = kModeTable.size();
static_assert(kModeCount == 43);

inline constexpr uint16_t mode_number(Mode mode) {
  return static_cast<uint16_t>(mode) & ~kModeAnsiBit;
}
inline constexpr bool mode_is_ansi(Mode mode) {
  return (static_cast<uint16_t>(mode) & kModeAnsiBit) != 0;
}

// The built-in default set, one bit per table index.
inline constexpr uint64_t kModeDefaults = [] {
  uint64_t bits = 0;
  for (size_t i = 0; i < kModeCount; ++i) {
    if (kModeTable[i].default_set) bits |= uint64_t{1} << i;
  }
  return bits;
}();
static_assert(kModeDefaults == 0x64002204);

// The mode values sorted ascending: DEC numbers first, then the ANSI ones.
inline constexpr std::array<uint16_t, kModeCount> kModeKeys = [] {
  std::array<uint16_t, kModeCount> keys{};
  for (size_t i = 0; i < kModeCount; ++i) keys[i] = static_cast<uint16_t>(kModeTable[i].mode);
  std::sort(keys.begin(), keys.end());
  return keys;
}();

// None when the number has bit 15 set or is not a mode of that kind.
inline constexpr std::optional<Mode> mode_from_int(uint16_t number, bool ansi) {
  if ((number & kModeAnsiBit) != 0) return std::nullopt;
  auto key = static_cast<uint16_t>(number | (ansi ? kModeAnsiBit : 0));
  const auto* it = std::lower_bound(kModeKeys.begin(), kModeKeys.end(), key);
  if (it == kModeKeys.end() || *it != key) return std::nullopt;
  return static_cast<Mode>(key);
}

// A mode's bit in a packed set is its index in the table.
enum class ModeIndex : uint8_t {
#define PLINKET_MODE_INDEX(name, number, ansi, on) name,
  PLINKET_MODES(PLINKET_MODE_INDEX)
#undef PLINKET_MODE_INDEX
};

inline constexpr uint8_t mode_index(Mode mode) {
  switch (mode) {
#define PLINKET_MODE_CASE(name, number, ansi, on) \
  case Mode::name: return static_cast<uint8_t>(ModeIndex::name);
    PLINKET_MODES(PLINKET_MODE_CASE)
#undef PLINKET_MODE_CASE
  }
  return 0;
}

// One bit per mode; bits 0-42 are used.
using ModePacked = uint64_t;
inline constexpr ModePacked kModePackedMask = (uint64_t{1} << kModeCount) - 1;

inline constexpr ModePacked mode_bit(Mode mode) { return uint64_t{1} << mode_index(mode); }

// `default_` stands for `default`: the creator's modes, to which
// a full reset returns. `saved` holds the XTSAVE bits.
struct ModeState {
  ModePacked values = kModeDefaults;
  ModePacked saved = kModeDefaults;
  ModePacked default_ = kModeDefaults;
};

inline bool modes_get(const ModeState& state, Mode mode) { return (state.values & mode_bit(mode)) != 0; }

// Only the bit: a mode's side effects belong to the caller.
inline void modes_set(ModeState& state, Mode mode, bool value) {
  state.values = value ? state.values | mode_bit(mode) : state.values & ~mode_bit(mode);
}

// XTSAVE of one mode.
inline void modes_save(ModeState& state, Mode mode) {
  state.saved = (state.saved & ~mode_bit(mode)) | (state.values & mode_bit(mode));
}

// XTRESTORE of one mode; returns the restored value.
inline bool modes_restore(ModeState& state, Mode mode) {
  bool value = (state.saved & mode_bit(mode)) != 0;
  modes_set(state, mode, value);
  return value;
}

// What a DECRQM asks about: the number without the ANSI bit, and its kind.
struct ModeReportRequest {
  uint16_t number = 0;
  bool ansi = false;
};

}  // namespace plinket::terminal
