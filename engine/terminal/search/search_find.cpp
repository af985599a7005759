/*
 * Finds the first match of a needle with ASCII case folded through one table. The caller builds
 * the skip table once per needle and passes it with each haystack; search_find then chooses
 * between a plain scan and a skipping one. Both scans subtract the needle's length from the
 * haystack's, so they rely on search_find having turned away empty needles and short haystacks.
 */
#include "engine/terminal/search/search_find.h"

#include <algorithm>
#include <array>

namespace plinket::terminal {

namespace {

constexpr size_t kSkipTableMinHaystack = 52;
constexpr size_t kSkipTableMinNeedle = 5;

// Bytes outside A to Z map to themselves, so the bytes of multibyte UTF-8 characters must match
// exactly.
constexpr std::array<uint8_t, 256> kFold = [] {
  std::array<uint8_t, 256> table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(i);
  for (size_t c = 'A'; c <= 'Z'; ++c) table[c] = static_cast<uint8_t>(c - 'A' + 'a');
  return table;
}();

bool equal_at(const uint8_t* at, std::span<const uint8_t> needle) {
  for (size_t i = 0; i < needle.size(); ++i) {
    if (kFold[at[i]] != kFold[needle[i]]) return false;
  }
  return true;
}

std::optional<size_t> find_each_position(std::span<const uint8_t> haystack, std::span<const uint8_t> needle) {
  uint8_t first = kFold[needle[0]];
  size_t last = haystack.size() - needle.size();
  for (size_t i = 0; i <= last; ++i) {
    if (kFold[haystack[i]] == first && equal_at(haystack.data() + i, needle)) return i;
  }
  return std::nullopt;
}

std::optional<size_t> find_with_skip_table(std::span<const uint8_t> haystack, std::span<const uint8_t> needle,
                                           const SearchSkipTable& table) {
  size_t n = needle.size();
  uint8_t tail = kFold[needle[n - 1]];
  size_t last = haystack.size() - n;
  for (size_t i = 0; i <= last;) {
    uint8_t end = kFold[haystack[i + n - 1]];
    if (end == tail && equal_at(haystack.data() + i, needle.first(n - 1))) return i;
    // Moves by the window's last byte, matched or not. For "abcab" a window ending in c moves 2,
    // one ending in b 3, and one ending in x all 5.
    i += table.skip[end];
  }
  return std::nullopt;
}

}  // namespace

SearchSkipTable search_skip_table(std::span<const uint8_t> needle) {
  SearchSkipTable table;
  // A shorter skip is still safe, so a needle beyond 32 bits of length
  // only searches slower.
  uint32_t n = static_cast<uint32_t>(std::min<size_t>(needle.size(), UINT32_MAX));
  table.skip.fill(n);
  // Leaves out the needle's last byte, whose skip would be 0 and stop the scan from advancing.
  // Repeated bytes keep the later, shorter skip, so no match is jumped over.
  for (size_t i = 0; i + 1 < needle.size(); ++i) {
    table.skip[kFold[needle[i]]] = static_cast<uint32_t>(std::min<size_t>(needle.size() - 1 - i, n));
  }
  return table;
}

std::optional<size_t> search_find(std::span<const uint8_t> haystack, std::span<const uint8_t> needle,
                                  const SearchSkipTable& table) {
  if (needle.empty() || haystack.size() < needle.size()) return std::nullopt;
  if (haystack.size() >= kSkipTableMinHaystack && needle.size() >= kSkipTableMinNeedle) {
    return find_with_skip_table(haystack, needle, table);
  }
  return find_each_position(haystack, needle);
}

}  // namespace plinket::terminal
