// The hovered-link cells of a frame: the OSC 8 link under the pointer while
// super is held, and the matches of the configured link patterns.
#include <oniguruma.h>

#include <algorithm>

#include "engine/base/process_services.h"
#include "engine/config/values/utf8.h"
#include "engine/renderer/frame_update.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/page_node.h"

namespace plinket::renderer {

namespace {

// What the viewport's rows say as text, with the cell of every byte.
struct ViewportText {
  // Both lists grow in step, one cell per byte, so the byte offsets of a match index straight into
  // `cells`. A two-byte character at column 3 of row y puts the cell {3, y} in twice.
  config::List<char> bytes;
  config::List<LinkCell> cells;
};

struct PageCell {
  terminal::Page* page = nullptr;
  const terminal::Cell* cell = nullptr;
};

// The page cell behind a viewport cell, or none for a row never captured.
std::optional<PageCell> page_cell_at(const terminal::RenderState& state, uint16_t x, uint16_t y) {
  // The captured rows begin with those above the viewport: with 2 above, viewport row 5 is entry 7
  // of the list.
  uint32_t index = uint32_t{state.rows_above} + y;
  if (index >= state.row_list.count) return std::nullopt;
  const terminal::Pin& pin = state.row_list.pin[index];
  if (pin.node == nullptr) return std::nullopt;
  terminal::Page& page = terminal::page_node_page(*pin.node);
  // The page's own width is checked too, as it need not equal the viewport's; past it there is no
  // cell to refer to.
  if (x >= page.size.cols) return std::nullopt;
  return PageCell{&page, &terminal::page_cell(page, pin.y, x)};
}

std::optional<uint16_t> hyperlink_of(const PageCell& at) {
  if (at.cell->hyperlink == 0) return std::nullopt;
  return terminal::page_lookup_hyperlink(*at.page, *at.cell);
}

// Hyperlink ids are looked up per page, so equal ids prove the same link only within one page.
// Otherwise the entries themselves are compared, read against the block of the page they came
// from, which joins a link whose cells lie on two pages.
bool same_hyperlink(terminal::Page& a, uint16_t id_a, terminal::Page& b, uint16_t id_b) {
  if (&a == &b && id_a == id_b) return true;
  return terminal::hyperlink_entry_equal(terminal::page_hyperlink_entry(a, id_a), terminal::page_block(a),
                                         terminal::page_hyperlink_entry(b, id_b), terminal::page_block(b));
}

Result<void> append_bytes(ViewportText& text, const Allocator& arena, const char* bytes, size_t len,
                          LinkCell cell) {
  for (size_t i = 0; i < len; ++i) {
    if (auto added = config::list_append(text.bytes, arena, bytes[i]); !added) return added;
    if (auto added = config::list_append(text.cells, arena, cell); !added) return added;
  }
  return {};
}

Result<void> append_codepoint(ViewportText& text, const Allocator& arena, uint32_t codepoint, LinkCell cell) {
  char utf8[4];
  size_t len = config::utf8_encode(codepoint, utf8);
  return append_bytes(text, arena, utf8, len, cell);
}

Result<void> append_row(ViewportText& text, const Allocator& arena, const terminal::RenderState& state,
                        uint16_t y) {
  uint32_t index = uint32_t{state.rows_above} + y;
  if (index >= state.row_list.count) return {};
  const terminal::RenderCells& cells = state.row_list.cells[index];
  uint32_t cols = std::min<uint32_t>(cells.count, state.cols);
  for (uint16_t x = 0; x < cols; ++x) {
    const terminal::Cell& cell = cells.raw[x];
    // The spacers of a wide character add no text, so a pattern sees the character once and a
    // match names only the cell that holds it.
    if (cell.wide == terminal::Wide::spacer_tail || cell.wide == terminal::Wide::spacer_head) continue;
    LinkCell at{x, y};
    // An empty cell reads as a space, which keeps the words on either side of a gap from running
    // together.
    if (!cell.has_codepoint() || cell.codepoint() == 0) {
      if (auto added = append_bytes(text, arena, " ", 1, at); !added) return added;
      continue;
    }
    if (auto added = append_codepoint(text, arena, cell.codepoint(), at); !added) return added;
    // The further codepoints of a grapheme go in under the same cell, so a match that ends on a
    // combining mark still names the cell it is drawn in.
    if (cell.content_tag != terminal::ContentTag::codepoint_grapheme) continue;
    for (uint32_t extra : cells.grapheme[x]) {
      if (auto added = append_codepoint(text, arena, extra, at); !added) return added;
    }
  }
  // A row that wraps gets no newline, so a URL broken at the right edge is matched as one piece.
  // Otherwise the newline is put down to the row's last column, or to column 0 when the row has no
  // cells.
  if (state.row_list.raw[index].wrap) return {};
  LinkCell end{static_cast<uint16_t>(cols == 0 ? 0 : cols - 1), y};
  return append_bytes(text, arena, "\n", 1, end);
}

// Modes 2 and 3 want the modifiers to be equal, not just included: with one more key held than the
// link names, it takes no part. A mode outside 0 to 3 turns the link off.
bool link_takes_part(const runtime::RendererLink& link, bool pointer, uint16_t mods) {
  switch (static_cast<uint8_t>(link.highlight.mode)) {
    case 0:
      return true;
    case 1:
      return pointer;
    case 2:
      return mods == link.highlight.mods;
    case 3:
      return pointer && mods == link.highlight.mods;
    default:
      return false;
  }
}

bool link_needs_pointer(const runtime::RendererLink& link) {
  auto mode = static_cast<uint8_t>(link.highlight.mode);
  return mode == 1 || mode == 3;
}

// `begin` and `end` are byte offsets into the text. With `required` set, a match counts only if it
// covers that cell: of two URLs in a row, only the one under the pointer is added. Cells are
// copied once per byte, so `out` can name the same cell several times.
Result<void> add_match(config::List<LinkCell>& out, const Allocator& arena, const ViewportText& text,
                       size_t begin, size_t end, std::optional<LinkCell> required) {
  std::span<const LinkCell> cells = text.cells.span().subspan(begin, end - begin);
  if (required && std::find(cells.begin(), cells.end(), *required) == cells.end()) return {};
  for (const LinkCell& cell : cells) {
    if (auto added = config::list_append(out, arena, cell); !added) return added;
  }
  return {};
}

Result<void> search_link(config::List<LinkCell>& out, const Allocator& arena, const ViewportText& text,
                         const runtime::RendererLink& link, std::optional<LinkCell> pointer) {
  if (text.bytes.count == 0) return {};
  OnigRegion* region = onig_region_new();
  if (region == nullptr) return fail(Error::OutOfMemory);
  const auto* start = reinterpret_cast<const OnigUChar*>(text.bytes.items);
  const OnigUChar* end = start + text.bytes.count;
  std::optional<LinkCell> required = link_needs_pointer(link) ? pointer : std::nullopt;
  Result<void> result;
  size_t at = 0;
  // The bound is inclusive, so a pattern that can match nothing is still tried at the very end of
  // the text.
  while (at <= text.bytes.count) {
    // The search resumes at `at` but is given the text from its start, so lookbehind and word
    // boundaries still see what comes before.
    int status = onig_search(static_cast<OnigRegex>(link.regex), start, end, start + at, end, region,
                             ONIG_OPTION_NONE);
    // Tested ahead of the error mapping, since running out of matches is the normal end of the
    // loop and not a failure.
    if (status == ONIG_MISMATCH) break;
    if (Result<int32_t> checked = regex_error_from_code(status); !checked) {
      result = fail(checked.error());
      break;
    }
    auto begin = static_cast<size_t>(region->beg[0]);
    auto finish = static_cast<size_t>(region->end[0]);
    if (result = add_match(out, arena, text, begin, finish, required); !result) break;
    // An empty match would find itself again: step past it.
    at = finish > at ? finish : at + 1;
  }
  // Errors leave the loop by a break, not a return, so the region is freed on those paths too. The
  // 1 frees the region itself along with its arrays.
  onig_region_free(region, 1);
  return result;
}

}  // namespace

// Hyperlinks are read from the pages themselves, through the rows' pins, so those pages must stay
// in place during the call. The whole viewport is searched, so separated pieces of one link light
// up together.
Result<void> frame_hovered_hyperlink(config::List<LinkCell>& cells, const Allocator& arena,
                                     const terminal::RenderState& state, runtime::PointerCell pointer) {
  if (pointer.x >= state.cols || pointer.y >= state.rows) return {};
  auto y = static_cast<uint16_t>(pointer.y);
  std::optional<PageCell> under = page_cell_at(state, pointer.x, y);
  if (!under) return {};
  std::optional<uint16_t> link = hyperlink_of(*under);
  if (!link) return {};
  for (uint16_t row = 0; row < state.rows; ++row) {
    for (uint16_t col = 0; col < state.cols; ++col) {
      std::optional<PageCell> at = page_cell_at(state, col, row);
      // Whatever leaves this cell missing, a row never captured or a page too narrow, holds for
      // the rest of the row too.
      if (!at) break;
      std::optional<uint16_t> id = hyperlink_of(*at);
      if (!id || !same_hyperlink(*under->page, *link, *at->page, *id)) continue;
      if (auto added = config::list_append(cells, arena, LinkCell{col, row}); !added) return added;
    }
  }
  return {};
}

Result<void> frame_configured_links(config::List<LinkCell>& cells, const Allocator& arena,
                                    const terminal::RenderState& state,
                                    const runtime::RendererDerivedConfig& config,
                                    std::optional<runtime::PointerCell> pointer, uint16_t mods) {
  // Building the text takes a pass over the whole viewport, so it is skipped when no link would be
  // searched for.
  bool any = std::any_of(
      config.links.span().begin(), config.links.span().end(),
      [&](const runtime::RendererLink& link) { return link_takes_part(link, pointer.has_value(), mods); });
  if (!any) return {};
  ViewportText text;
  for (uint16_t y = 0; y < state.rows; ++y) {
    if (auto added = append_row(text, arena, state, y); !added) return added;
  }
  std::optional<LinkCell> at;
  if (pointer && pointer->y <= UINT16_MAX) at = LinkCell{pointer->x, static_cast<uint16_t>(pointer->y)};
  // The one text serves all the patterns in turn. Where two patterns match the same place, its
  // cells are added for both.
  for (const runtime::RendererLink& link : config.links.span()) {
    if (!link_takes_part(link, pointer.has_value(), mods)) continue;
    if (auto searched = search_link(cells, arena, text, link, at); !searched) return searched;
  }
  return {};
}

}  // namespace plinket::renderer
