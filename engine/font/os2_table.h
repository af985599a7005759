// The OpenType "OS/2" table, versions 0 to 5. Fields that a version lacks are
// absent; the bytes a version needs: 78 (0), 86 (1), 96 (2 to 4), 100 (5).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/base/error.h"

namespace plinket::font {

struct Os2Table {
  uint16_t version = 0;
  int16_t x_avg_char_width = 0;
  uint16_t us_weight_class = 0;
  uint16_t us_width_class = 0;
  uint16_t fs_type = 0;
  int16_t y_subscript_x_size = 0;
  int16_t y_subscript_y_size = 0;
  int16_t y_subscript_x_offset = 0;
  int16_t y_subscript_y_offset = 0;
  int16_t y_superscript_x_size = 0;
  int16_t y_superscript_y_size = 0;
  int16_t y_superscript_x_offset = 0;
  int16_t y_superscript_y_offset = 0;
  int16_t y_strikeout_size = 0;
  int16_t y_strikeout_position = 0;
  int16_t s_family_class = 0;
  std::array<uint8_t, 10> panose{};
  uint32_t ul_unicode_range1 = 0;
  uint32_t ul_unicode_range2 = 0;
  uint32_t ul_unicode_range3 = 0;
  uint32_t ul_unicode_range4 = 0;
  std::array<uint8_t, 4> ach_vend_id{};
  uint16_t fs_selection = 0;  // bit 0 italic, bit 5 bold, bit 7 use typographic metrics
  uint16_t us_first_char_index = 0;
  uint16_t us_last_char_index = 0;
  int16_t s_typo_ascender = 0;
  int16_t s_typo_descender = 0;
  int16_t s_typo_line_gap = 0;
  uint16_t us_win_ascent = 0;
  uint16_t us_win_descent = 0;
  // version 1 on
  std::optional<uint32_t> ul_code_page_range1;
  std::optional<uint32_t> ul_code_page_range2;
  // version 2 on
  std::optional<int16_t> sx_height;
  std::optional<int16_t> s_cap_height;
  std::optional<uint16_t> us_default_char;
  std::optional<uint16_t> us_break_char;
  std::optional<uint16_t> us_max_context;
  // version 5
  std::optional<uint16_t> us_lower_optical_point_size;
  std::optional<uint16_t> us_upper_optical_point_size;
};

// EndOfStream when shorter than its version needs, OS2VersionNotSupported
// for a version above 5.
Result<Os2Table> os2_table_parse(std::span<const uint8_t> bytes);

}  // namespace plinket::font
