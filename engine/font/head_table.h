// The OpenType "head" table (or Apple's "bhed"), all 54 bytes of it.
#pragma once

#include <cstdint>
#include <span>

#include "engine/base/error.h"

namespace plinket::font {

struct HeadTable {
  uint16_t major_version = 0;
  uint16_t minor_version = 0;
  int32_t font_revision = 0;  // 16.16
  uint32_t checksum_adjustment = 0;
  uint32_t magic_number = 0;
  uint16_t flags = 0;
  uint16_t units_per_em = 0;
  int64_t created = 0;
  int64_t modified = 0;
  int16_t x_min = 0;
  int16_t y_min = 0;
  int16_t x_max = 0;
  int16_t y_max = 0;
  uint16_t mac_style = 0;  // bit 0 bold, bit 1 italic
  uint16_t lowest_rec_ppem = 0;
  int16_t font_direction_hint = 0;
  int16_t index_to_loc_format = 0;
  int16_t glyph_data_format = 0;
};

// EndOfStream when the bytes are shorter than 54.
Result<HeadTable> head_table_parse(std::span<const uint8_t> bytes);

}  // namespace plinket::font
