// UTF-8 decoding for the terminal UI toolkit: one codepoint at a time, with
// every invalid or cut-off sequence turned into one U+FFFD, so that text
// segmentation, width and typed keys all see the same codepoints.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace plinket::tui {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Invariant: offset <= bytes.size().
struct Utf8Position {
  size_t offset = 0;
  std::string_view bytes;
};

// The codepoint at the position (advancing past it), nothing at the end.
// A byte that cannot continue the sequence in hand ends it as U+FFFD and is
// read again as the start of the next one, so no valid text is lost.
std::optional<char32_t> utf8_next_codepoint(Utf8Position& position);

// The bytes are the start of one well-formed sequence whose remaining
// bytes have not arrived: the reader keeps them rather than decode them.
bool utf8_is_unfinished(std::string_view bytes);

}  // namespace plinket::tui
