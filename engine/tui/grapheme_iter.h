// Grapheme cluster segmentation of UTF-8 text for the terminal UI toolkit:
// an iterator that hands out codepoints and says after which one a cluster
// ends. Typed keys, window printing, text width and the text field all cut
// text here. The rules are the extended grapheme clusters of UAX #29 with
// three differences: an emoji modifier joins only right after an emoji
// modifier base, an Indic conjunct needs no consonant before its linker, and
// three conjunct starters open a cluster and then join like a linker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/tui/tui_codepoint.h"
#include "engine/tui/utf8.h"

namespace plinket::tui {

// `start` is where the codepoint after the last one returned begins (before
// the first call, where the iterator started); `offset` is the byte after
// `pending`, the next codepoint to return. `state` (0-4) is what the cluster
// so far, before `pending`, holds of the contexts the rules look back at.
struct GraphemeIterator {
  size_t start = 0;
  size_t offset = 0;
  std::string_view bytes;
  std::optional<char32_t> pending;
  uint8_t state = 0;
  GraphemeBreakClass pending_class = GraphemeBreakClass::other;
};

struct GraphemeStep {
  char32_t codepoint;
  bool boundary;  // a cluster ends after `codepoint`
};

GraphemeIterator grapheme_iter_init(Utf8Position position);
std::optional<GraphemeStep> grapheme_iter_next(GraphemeIterator& iterator);

// The first cluster of `text` (empty for empty text), as typed-key decoding
// and printing take them one at a time.
std::string_view grapheme_first_cluster(std::string_view text);

// The boundary table: (state, class returned, class next) -> bit 0 boundary,
// bits 1-3 the next state. Exposed for tests of the rules.
uint8_t grapheme_break_entry(uint8_t state, GraphemeBreakClass previous, GraphemeBreakClass next);

}  // namespace plinket::tui
