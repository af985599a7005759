/*
 * Three reads of the active screen as text, each paired with a C entry. The C entries refuse null
 * outputs, clear them, and run the read as a lambda inside surface_read_locked, so the inner
 * functions take no lock themselves. The whole-screen read is passed on to screen_format_content.
 * The rows and selection reads each choose a region and give it to a ScreenFormatter with the
 * shared VT options; they differ in whether wrapped rows are joined.
 */
#include "engine/runtime/surface_styled_reads.h"

#include "engine/base/global_state.h"
#include "engine/runtime/pin_cell.h"
#include "engine/runtime/screen_format_content.h"
#include "engine/runtime/surface_locked_read.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_list_iterator.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/selection_order.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

using terminal::Pin;
using terminal::PointTag;

namespace {

// The end row of the region, or none when it holds no text.
std::optional<Pin> rows_end(const terminal::PageList& pages, bool viewport_only, Pin start) {
  // A viewport ends at its bottom right corner even when rows there are blank; the whole screen
  // ends at its last row with text.
  std::optional<Pin> end =
      terminal::page_list_get_bottom_right(pages, viewport_only ? PointTag::viewport : PointTag::screen);
  if (!end || viewport_only) return end;
  std::optional<Pin> last = screen_last_text_cell(start, *end);
  // Widened to the row's last column, so the region ends on a full row and not at the last text
  // cell.
  if (last) last->x = pin_last_column(*last);
  return last;
}

// The options point at the terminal's live palette, so they must not outlive the terminal. With
// `trim` off, blank rows at the end of a region stay in the text.
terminal::FormatterOptions vt_options(const terminal::Terminal& terminal, bool unwrap) {
  return {.palette = &terminal.colors.palette.current,
          .format = terminal::FormatterFormat::vt,
          .unwrap = unwrap,
          .trim = false};
}

}  // namespace

bool surface_read_styled_screen(terminal::Terminal& terminal, bool viewport_only, bool styled, uint64_t lines,
                                const Allocator& allocator, plinket_string_s& out) {
  return screen_format_content(*terminal.active,
                               {.viewport_only = viewport_only,
                                .styled = styled,
                                .lines = lines,
                                .palette = &terminal.colors.palette.current},
                               allocator, out);
}

bool surface_read_styled_rows(terminal::Terminal& terminal, bool viewport_only, uint64_t row_limit,
                              bool& limited, const Allocator& allocator, plinket_string_s& out) {
  out = {};
  limited = false;
  terminal::Screen& screen = *terminal.active;
  Pin start = viewport_only ? terminal::page_list_get_top_left(screen.pages, PointTag::viewport)
                            : Pin{screen.pages.first, 0, 0};
  std::optional<Pin> end = rows_end(screen.pages, viewport_only, start);
  // No text at all is a successful read: `out` stays empty and `limited` false.
  if (!end) return true;
  if (row_limit != 0) {
    // Walks up from the end row, counting it as 1. With 25 rows and a limit of 10, row 25 counts 1
    // and row 16 counts 10, so the text starts at row 16.
    Pin row{end->node, end->y, 0};
    for (uint64_t count = 1;; ++count) {
      // Tested before moving up, so a region of exactly `row_limit` rows is reported as limited
      // although nothing is cut.
      if (count == row_limit) {
        limited = true;
        start = row;
        break;
      }
      // Stopping at the start row keeps a viewport read from climbing into the rows above it.
      std::optional<Pin> above = pin_same_row(row, start) ? std::nullopt : pin_row_above(row);
      if (!above) break;
      row = *above;
    }
  }
  terminal::ScreenFormatter formatter{.screen = &screen,
                                      .options = vt_options(terminal, false),
                                      .selection = terminal::selection_untracked(start, *end, false)};
  return screen_format_to_string(formatter, allocator, out);
}

bool surface_read_styled_selection(terminal::Terminal& terminal, const Allocator& allocator,
                                   plinket_string_s& out) {
  out = {};
  terminal::Screen& screen = *terminal.active;
  if (!screen.selection) return false;
  // Unlike the rows read, wrapped rows are joined here, so a long line comes out whole.
  terminal::ScreenFormatter formatter{
      .screen = &screen, .options = vt_options(terminal, true), .selection = *screen.selection};
  return screen_format_to_string(formatter, allocator, out);
}

}  // namespace plinket::runtime

using plinket::runtime::Surface;

namespace {

const plinket::Allocator& string_allocator() { return plinket::global_state().allocator; }

}  // namespace

extern "C" bool zindle_surface_read_styled_screen(plinket_surface_t handle, bool viewport_only, bool styled,
                                                  uintptr_t lines, plinket_string_s* out) {
  if (out == nullptr) return false;
  *out = {};
  return plinket::runtime::surface_read_locked(handle, [&](Surface& surface) {
    return plinket::runtime::surface_read_styled_screen(*surface.terminal, viewport_only, styled, lines,
                                                        string_allocator(), *out);
  });
}

extern "C" bool zindle_surface_read_styled_rows(plinket_surface_t handle, bool viewport_only,
                                                uintptr_t row_limit, bool* limited, plinket_string_s* out) {
  // Both pointers are checked before either is written.
  if (out == nullptr || limited == nullptr) return false;
  *out = {};
  *limited = false;
  return plinket::runtime::surface_read_locked(handle, [&](Surface& surface) {
    return plinket::runtime::surface_read_styled_rows(*surface.terminal, viewport_only, row_limit, *limited,
                                                      string_allocator(), *out);
  });
}

extern "C" bool zindle_surface_read_styled_selection(plinket_surface_t handle, plinket_string_s* out) {
  if (out == nullptr) return false;
  *out = {};
  return plinket::runtime::surface_read_locked(handle, [&](Surface& surface) {
    return plinket::runtime::surface_read_styled_selection(*surface.terminal, string_allocator(), *out);
  });
}
