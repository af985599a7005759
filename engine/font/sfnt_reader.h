// A bounded reader of big-endian integers over one font table: every read
// past the end is an error, never a read outside the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "engine/base/error.h"

namespace plinket::font {

struct SfntReader {
  std::span<const uint8_t> bytes;
  size_t position = 0;
};

// The next integer of type T; EndOfStream when the table is too short.
template <typename T>
  requires std::is_integral_v<T>
Result<T> sfnt_reader_read(SfntReader& reader) {
  if (reader.bytes.size() < sizeof(T) || reader.position > reader.bytes.size() - sizeof(T)) {
    return fail(Error::EndOfStream);
  }
  std::make_unsigned_t<T> value = 0;
  for (size_t i = 0; i < sizeof(T); ++i) {
    value = static_cast<std::make_unsigned_t<T>>((value << 8) | reader.bytes[reader.position + i]);
  }
  reader.position += sizeof(T);
  return static_cast<T>(value);
}

// Reads into `field`; false when the table is too short.
template <typename T>
bool sfnt_reader_read_into(SfntReader& reader, T& field) {
  Result<T> value = sfnt_reader_read<T>(reader);
  if (!value) return false;
  field = *value;
  return true;
}

// Moves to `position`, which may be the end but not past it.
inline Result<void> sfnt_reader_seek(SfntReader& reader, size_t position) {
  if (position > reader.bytes.size()) return fail(Error::EndOfStream);
  reader.position = position;
  return {};
}

}  // namespace plinket::font
