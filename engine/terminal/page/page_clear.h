// Releasing what a run of cells references (graphemes, hyperlinks, style
// references) before the cells are overwritten, keeping the row's hint
// flags exact. Every blanking and overwriting operation goes through here.
#pragma once

#include <cstdint>

#include "engine/terminal/page/page.h"

namespace plinket::terminal {

// Whether a row's styles are given back by the AVX2 walk: set at start from
// what the processor supports; tests set it to run either walk.
extern bool page_clear_styles_avx2_chosen;

// Releases cells [x, x + count) of the row; the cells are not zeroed.
// `whole_row` says the run is the whole used row, which clears the hints
// outright instead of rescanning the row.
void page_clear_cells(Page& page, Row& row, uint32_t x, uint32_t count, bool whole_row);

// A row whose content leaves a page that counts its styles loosely (see
// page_style_recount): its graphemes and links released, the references of
// its styles kept, its hints cleared; the cells are not zeroed.
void page_clear_row_links_and_graphemes(Page& page, Row& row);
inline void page_clear_row_keeping_styles(Page& page, Row& row) {
  if (row.grapheme || row.hyperlink) page_clear_row_links_and_graphemes(page, row);
  row.styled = 0;
}

}  // namespace plinket::terminal
