// Matching a value text against the names of an enumeration kind: exact,
// case-sensitive, untrimmed. Each kind's names are indexed by length, so a
// lookup compares only the few names as long as the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/config/values/enum_kinds.h"

namespace plinket::config {

enum class EnumKind : uint8_t {
#define PLINKET_CONFIG_ENUM_KIND(kind, ...) kind,
  PLINKET_CONFIG_ENUMS(PLINKET_CONFIG_ENUM_KIND)
#undef PLINKET_CONFIG_ENUM_KIND
};

inline constexpr size_t kEnumKindCount = static_cast<size_t>(EnumKind::auto_update_channel) + 1;

// Invariant: `by_length` holds every value once, shorter names first and
// equal lengths in value order; the values whose names are n bytes long
// are by_length[first[n]] up to by_length[first[n + 1]], for n from 0 to
// `longest`.
struct EnumTable {
  std::span<const std::string_view> names;  // value order
  std::span<const uint8_t> by_length;
  std::span<const uint8_t> first;
  size_t shortest;
  size_t longest;
};

const EnumTable& enum_table(EnumKind kind);

// The values whose names have this length: the only ones a text of it is
// compared with.
std::span<const uint8_t> enum_table_candidates(const EnumTable& table, size_t length);

std::optional<uint8_t> enum_lookup(EnumKind kind, std::string_view text);

}  // namespace plinket::config
