#include "engine/terminal/terminal_print_slice.h"

#include <array>

#include "engine/terminal/print_slice_run.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_print.h"
#include "engine/terminal/terminal_print_cells.h"
#include "engine/terminal/unicode/unicode_props.h"

namespace plinket::terminal {
namespace {

constexpr std::array<uint16_t, 256> translation_table(Charset charset) {
  std::array<uint16_t, 256> table{};
  for (uint32_t c = 0; c < 256; ++c) table[c] = uint16_t(charset_translate(charset, c));
  return table;
}

constexpr std::array<uint16_t, 256> kBritish = translation_table(Charset::british);
constexpr std::array<uint16_t, 256> kDecSpecial = translation_table(Charset::dec_special);

// Modes under which every codepoint takes print's own path.
bool whole_slice_single(const Terminal& terminal) {
  return terminal.status_display == StatusDisplay::status_line || !modes_get(terminal.modes, Mode::wraparound) ||
         modes_get(terminal.modes, Mode::insert) || terminal.active->charset.single_shift.has_value();
}

SliceContext slice_context(const Terminal& terminal) {
  const CharsetState& charset = terminal.active->charset;
  const Charset gl = charset.charsets[size_t(charset.gl)];
  SliceContext ctx;
  if (gl == Charset::british) ctx.translate = &kBritish;
  if (gl == Charset::dec_special) ctx.translate = &kDecSpecial;
  ctx.clusters = modes_get(terminal.modes, Mode::grapheme_cluster);
  // Print joins against the cell left of the cursor; after a wrap onto an
  // inner left margin that cell lies outside the region, so runs stay out.
  ctx.wide_ok = ctx.translate == nullptr && (!ctx.clusters || terminal.scroll_region.left == 0);
  return ctx;
}

// Whether print would join c to the cluster it finds before the cursor (the
// cursor cell itself while a wrap is pending). A cell that holds a grapheme
// already is left to print.
bool joins_grid(const Terminal& terminal, uint32_t c) {
  const ScreenCursor& cursor = terminal.active->cursor;
  if (cursor.x == 0) return false;
  const uint16_t left = cursor.pending_wrap ? 0 : 1;
  const Cell* prev = cursor.page_cell - left;
  if (prev->wide == Wide::spacer_tail && cursor.x > left) prev -= 1;
  if (!prev->has_codepoint() || prev->codepoint() == 0) return false;
  return prev->content_tag == ContentTag::codepoint_grapheme || !slice_starts_cluster(prev->codepoint(), c);
}

uint8_t width_class(uint32_t c) { return c <= 255 ? 1 : properties_width(codepoint_properties(c)); }

Result<void> print_each(Terminal& terminal, std::span<const uint32_t> cps) {
  for (uint32_t c : cps) {
    if (Result<void> printed = terminal_print(terminal, c); !printed) return printed;
  }
  return {};
}

template <bool kLink>
Result<RunEnd> run_from(Terminal& terminal, const SliceContext& ctx, std::span<const uint32_t> cps, size_t i,
                        uint8_t width, bool width_changed) {
  if (width_changed) {
    return kLink ? print_slice_mixed_run_hyperlink(terminal, ctx, cps, i) : print_slice_mixed_run(terminal, ctx, cps, i);
  }
  if (width == 1) {
    return kLink ? print_slice_narrow_run_hyperlink(terminal, ctx, cps, i) : print_slice_narrow_run(terminal, ctx, cps, i);
  }
  return kLink ? print_slice_wide_run_hyperlink(terminal, ctx, cps, i) : print_slice_wide_run(terminal, ctx, cps, i);
}

// Prints cps from i on; returns where it stopped: the end, or for the
// hyperlink walk the first codepoint after the cursor lost its hyperlink
// (a page it moved to could not take it).
template <bool kLink>
Result<size_t> slice_walk(Terminal& terminal, const SliceContext& ctx, std::span<const uint32_t> cps, size_t i) {
  // Whether cps[i - 1] was written by a run and sits alone in the cell
  // print would join the next codepoint to.
  bool fresh = false;
  while (i < cps.size()) {
    if (kLink && terminal.active->cursor.hyperlink_id == 0) return i;
    const uint32_t c = cps[i];
    uint8_t width = slice_run_width(ctx, c);
    if (width != 0 && ctx.clusters && c > 255 &&
        (fresh ? !slice_starts_cluster(cps[i - 1], c) : joins_grid(terminal, c))) {
      width = 0;
    }
    if (width == 0) {
      if (Result<void> printed = terminal_print(terminal, c); !printed) return fail(printed.error());
      fresh = false;
      ++i;
      continue;
    }
    const bool width_changed = fresh && width_class(cps[i - 1]) != width;
    Result<RunEnd> run = run_from<kLink>(terminal, ctx, cps, i, width, width_changed);
    if (!run) return fail(run.error());
    size_t next = run->next;
    bool single = run->single;
    // A run that could not start hands its first codepoint to print.
    if (next == i) single = true;
    if (single) {
      if (Result<void> printed = terminal_print(terminal, cps[next]); !printed) return fail(printed.error());
      ++next;
    }
    fresh = !single;
    i = next;
  }
  return i;
}

}  // namespace

Result<void> terminal_print_slice_hyperlink(Terminal& terminal, std::span<const uint32_t> codepoints) {
  if (whole_slice_single(terminal)) return print_each(terminal, codepoints);
  const SliceContext ctx = slice_context(terminal);
  Result<size_t> stopped = slice_walk<true>(terminal, ctx, codepoints, 0);
  if (!stopped) return fail(stopped.error());
  if (Result<size_t> rest = slice_walk<false>(terminal, ctx, codepoints, *stopped); !rest) return fail(rest.error());
  return {};
}

Result<void> terminal_print_slice(Terminal& terminal, std::span<const uint32_t> codepoints) {
  if (whole_slice_single(terminal)) return print_each(terminal, codepoints);
  if (terminal.active->cursor.hyperlink_id != 0) return terminal_print_slice_hyperlink(terminal, codepoints);
  Result<size_t> done = slice_walk<false>(terminal, slice_context(terminal), codepoints, 0);
  if (!done) return fail(done.error());
  return {};
}

size_t terminal_print_ideograph_bytes(Terminal& terminal, std::span<const uint8_t> bytes, Result<void>& result) {
  // Other text looks no further than its first bytes.
  const uint32_t first = slice_ideograph_from_bytes(bytes.data(), bytes.size());
  if (first == 0 || !terminal_print_cells_avx2_chosen || whole_slice_single(terminal) ||
      terminal.active->cursor.hyperlink_id != 0) {
    return 0;
  }
  const SliceContext ctx = slice_context(terminal);
  // The first codepoint, should it join the cluster before the cursor, is
  // print's.
  if (!ctx.wide_ok || (ctx.clusters && joins_grid(terminal, first))) return 0;
  return print_slice_ideograph_bytes(terminal, bytes, result);
}

}  // namespace plinket::terminal
