#include "engine/config/values/enum_lookup.h"

#include <array>

namespace plinket::config {

namespace {

constexpr size_t kMaxNameLength = 31;

template <size_t N>
struct LengthIndex {
  std::array<uint8_t, N> by_length{};
  std::array<uint8_t, kMaxNameLength + 2> first{};
  size_t shortest = kMaxNameLength;
  size_t longest = 0;
  size_t indexed = 0;  // short of N when a name is longer than kMaxNameLength
};

template <size_t N>
constexpr LengthIndex<N> index_by_length(const std::string_view (&names)[N]) {
  LengthIndex<N> index;
  size_t filled = 0;
  for (size_t length = 0; length <= kMaxNameLength; ++length) {
    index.first[length] = static_cast<uint8_t>(filled);
    for (size_t value = 0; value < N; ++value) {
      if (names[value].size() != length) continue;
      index.by_length[filled++] = static_cast<uint8_t>(value);
      if (length < index.shortest) index.shortest = length;
      if (length > index.longest) index.longest = length;
    }
  }
  index.first[kMaxNameLength + 1] = static_cast<uint8_t>(filled);
  index.indexed = filled;
  return index;
}

#define PLINKET_CONFIG_ENUM_NAMES(kind, ...)                       \
  constexpr std::string_view kNames_##kind[] = {__VA_ARGS__};       \
  constexpr auto kIndex_##kind = index_by_length(kNames_##kind);    \
  static_assert(kIndex_##kind.indexed == std::size(kNames_##kind)); \
  static_assert(std::size(kNames_##kind) <= 255);
PLINKET_CONFIG_ENUMS(PLINKET_CONFIG_ENUM_NAMES)
#undef PLINKET_CONFIG_ENUM_NAMES

constexpr EnumTable kTables[] = {
#define PLINKET_CONFIG_ENUM_TABLE(kind, ...) \
  {kNames_##kind, kIndex_##kind.by_length, kIndex_##kind.first, kIndex_##kind.shortest, kIndex_##kind.longest},
    PLINKET_CONFIG_ENUMS(PLINKET_CONFIG_ENUM_TABLE)
#undef PLINKET_CONFIG_ENUM_TABLE
};

static_assert(std::size(kTables) == kEnumKindCount);

}  // namespace

const EnumTable& enum_table(EnumKind kind) { return kTables[static_cast<size_t>(kind)]; }

std::span<const uint8_t> enum_table_candidates(const EnumTable& table, size_t length) {
  if (length < table.shortest || length > table.longest) return {};
  return table.by_length.subspan(table.first[length], table.first[length + 1] - table.first[length]);
}

std::optional<uint8_t> enum_lookup(EnumKind kind, std::string_view text) {
  const EnumTable& table = enum_table(kind);
  for (uint8_t value : enum_table_candidates(table, text.size())) {
    if (table.names[value] == text) return value;
  }
  return std::nullopt;
}

}  // namespace plinket::config
