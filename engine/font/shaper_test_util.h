// Rows of cells for the shaper's tests and benchmark: text in, the three
// parallel arrays a run iterator reads out.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/font/shaper.h"

namespace plinket::font::testing {

inline const terminal::Style kDefaultStyle{};

struct Row {
  std::vector<terminal::Cell> cells;
  std::vector<std::vector<uint32_t>> extras;
  std::vector<terminal::Style> styles;
  // Views of `extras`, made by iterator() so that copies of a row stay sound.
  mutable std::vector<std::span<const uint32_t>> graphemes;

  // One cell, with a style id that is 0 for the default style.
  Row& add(uint32_t cp, uint16_t style_id = 0, const terminal::Style& style = kDefaultStyle) {
    cells.push_back(terminal::cell_codepoint(cp));
    cells.back().style_id = style_id;
    extras.emplace_back();
    styles.push_back(style);
    return *this;
  }
  Row& text(std::u32string_view text, uint16_t style_id = 0, const terminal::Style& style = kDefaultStyle) {
    for (char32_t c : text) add(c, style_id, style);
    return *this;
  }
  // Codepoints after the first join the last cell.
  Row& join(std::vector<uint32_t> extra) {
    cells.back().content_tag = terminal::ContentTag::codepoint_grapheme;
    extras.back() = std::move(extra);
    return *this;
  }
  // A wide character and its spacer tail.
  Row& wide(uint32_t cp) {
    add(cp);
    cells.back().wide = terminal::Wide::wide;
    add(0);
    cells.back().wide = terminal::Wide::spacer_tail;
    return *this;
  }

  RunIterator iterator(Shaper& shaper, SharedGrid* grid) const {
    graphemes.assign(extras.begin(), extras.end());
    return {.shaper = &shaper, .grid = grid, .cells = cells, .graphemes = graphemes, .styles = styles,
            .end = cells.size()};
  }
};

}  // namespace plinket::font::testing
