// Remakes a font file with tables replaced, added or dropped, so that a test
// can give a real font exactly the table it needs.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <span>
#include <string_view>
#include <vector>

namespace plinket::font::testing {

// Packs the characters with the first one highest, so "head" gives 0x68656164 and numeric order
// equals byte order. Four characters fill the value.
inline uint32_t sfnt_tag(std::string_view tag) {
  uint32_t value = 0;
  for (char c : tag) value = (value << 8) | static_cast<uint8_t>(c);
  return value;
}

struct SfntFont {
  uint32_t version = 0x00010000;
  std::map<uint32_t, std::vector<uint8_t>> tables;  // by tag, as the directory sorts them

  // Throws std::out_of_range when the font has no such table; set is the way to add one.
  std::vector<uint8_t>& table(std::string_view tag) { return tables.at(sfnt_tag(tag)); }
  void set(std::string_view tag, std::vector<uint8_t> bytes) { tables[sfnt_tag(tag)] = std::move(bytes); }
  void drop(std::string_view tag) { tables.erase(sfnt_tag(tag)); }
};

// Reads a big-endian value of up to 4 bytes. The range must lie inside `bytes`.
inline uint32_t sfnt_get(std::span<const uint8_t> bytes, size_t offset, size_t size) {
  uint32_t value = 0;
  for (size_t i = 0; i < size; ++i) value = (value << 8) | bytes[offset + i];
  return value;
}

// Writes `size` big-endian bytes of `value` at `offset`, growing the table when needed.
inline void sfnt_put(std::vector<uint8_t>& bytes, size_t offset, size_t size, uint64_t value) {
  if (bytes.size() < offset + size) bytes.resize(offset + size);
  for (size_t i = 0; i < size; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * (size - 1 - i)));
}

inline SfntFont sfnt_read(std::span<const uint8_t> file) {
  SfntFont font;
  font.version = sfnt_get(file, 0, 4);
  uint32_t count = sfnt_get(file, 4, 2);
  for (uint32_t i = 0; i < count; ++i) {
    // The directory starts after a 12-byte header and has 16 bytes per table: tag, checksum,
    // offset, length. The stored checksum is skipped, as writing computes a new one.
    size_t record = 12 + 16 * i;
    uint32_t offset = sfnt_get(file, record + 8, 4), length = sfnt_get(file, record + 12, 4);
    font.tables[sfnt_get(file, record, 4)].assign(file.begin() + offset, file.begin() + offset + length);
  }
  return font;
}

inline std::vector<uint8_t> sfnt_write(const SfntFont& font) {
  std::vector<uint8_t> out;
  uint32_t count = static_cast<uint32_t>(font.tables.size());
  uint32_t power = 1, log2 = 0;
  while (power * 2 <= count) power *= 2, log2 += 1;
  // The search fields come from the largest power of two not above the count: 10 tables give 8, so
  // 128, 3 and 160 - 128 = 32.
  sfnt_put(out, 0, 4, font.version);
  sfnt_put(out, 4, 2, count);
  sfnt_put(out, 6, 2, power * 16);
  sfnt_put(out, 8, 2, log2);
  sfnt_put(out, 10, 2, count * 16 - power * 16);
  size_t offset = 12 + 16 * count;
  size_t record = 12;
  for (const auto& [tag, bytes] : font.tables) {
    uint32_t checksum = 0;
    for (size_t i = 0; i < bytes.size(); i += 4) {
      uint32_t word = 0;
      // Missing bytes of the last word count as zero: a 5-byte table sums two words, the second
      // with its one byte on top. The sum wraps at 32 bits.
      for (size_t k = 0; k < 4; ++k) word = (word << 8) | (i + k < bytes.size() ? bytes[i + k] : 0);
      checksum += word;
    }
    sfnt_put(out, record, 4, tag);
    sfnt_put(out, record + 4, 4, checksum);
    sfnt_put(out, record + 8, 4, static_cast<uint32_t>(bytes.size() == 0 ? 0 : offset));
    sfnt_put(out, record + 12, 4, static_cast<uint32_t>(bytes.size()));
    record += 16;
    if (bytes.empty()) continue;
    // Fills the gap up to the aligned offset with zeros. For the first table with bytes this also
    // makes room for the rest of the directory, so later records overwrite and do not grow the
    // output.
    out.resize(offset);
    out.insert(out.end(), bytes.begin(), bytes.end());
    // Rounds up to a multiple of 4, so a table ending at 45 is followed by one at 48.
    offset = (out.size() + 3) & ~size_t{3};
  }
  out.resize(offset);
  return out;
}

}  // namespace plinket::font::testing
