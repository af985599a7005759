/*
 * Turns SGR parameters into a new cursor style, held as two 64-bit words during the walk, and
 * commits it to the cursor's page. A parameter that stands alone is applied through a table of
 * keep and set masks; extended colours and colon lists go through code that moves the index
 * itself. The old words go into the commit beside the new ones, so that it can tell whether
 * anything changed. The remaining functions learn the masks of a whole sequence for the cache and
 * handle commits that need a fresh add or a fallback.
 */
#include "engine/terminal/screen/screen_set_attributes.h"

#include "engine/base/log.h"
#include "engine/terminal/screen/screen_sgr_walk.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {

namespace sgr_walk {
namespace {

// The masks give apply_one's result on any words, not only on the two they
// were read from.
constexpr bool simple_ops_match_apply_one() {
  // From all zeros or all ones, an op that copied one bit into another could go unnoticed; mixed
  // patterns can expose it.
  constexpr StyleWords kProbes[] = {
      {0x5555555555555555, 0xAAAAAAAAAAAAAAAA}, {0x0123456789ABCDEF, 0xFEDCBA9876543210}, {0xFF00FF00, 0xFF00FF00FF}};
  for (uint16_t p = 0; p < kSimpleParams; ++p) {
    // A parameter that reads the ones after it has no fixed masks to compare.
    if (takes_others(p)) continue;
    for (StyleWords w : kProbes) {
      const uint16_t params[] = {p};
      AttributeIterator it{.params = params};
      StyleWords applied = w;
      apply_one(it, applied);
      const SimpleOp& op = kSimpleOps[p];
      if (applied.low != ((w.low & op.keep.low) | op.set.low)) return false;
      if (applied.high != ((w.high & op.keep.high) | op.set.high)) return false;
    }
  }
  return true;
}
// Evaluated at compile time, so a table entry that disagrees with apply_one stops the build.
static_assert(simple_ops_match_apply_one());

// Out of line, so that the loop of simple parameters keeps its state in
// registers.
[[gnu::noinline]] void apply_general(AttributeIterator& it, StyleWords& w) { apply_one(it, w); }

StyleWords walk(AttributeIterator& it, StyleWords w) {
  const size_t count = it.params.size();
  // The size of the whole list decides this, not what remains: an empty list resets the style,
  // while an iterator already at the end of a longer list leaves it unchanged.
  if (count == 0) return StyleWords{};
  const uint16_t* params = it.params.data();
  size_t i = it.index;
  while (i < count) {
    const uint16_t p = params[i];
    if (takes_others(p) || has_colon(it, i)) {
      // The index is the only record of how many parameters were consumed, so it is stored before
      // the call and read back after. In 1;38;5;208;4 the 38 at index 1 hands back index 4.
      it.index = i;
      apply_general(it, w);
      i = it.index;
      continue;
    }
    apply_simple(p, w);
    ++i;
  }
  it.index = i;
  return w;
}

// The walk of a list with no colon in it, the separator checks folded away.
StyleWords walk_semicolons(std::span<const uint16_t> params, StyleWords w) {
  if (params.empty()) return StyleWords{};
  size_t i = 0;
  while (i < params.size()) {
    const uint16_t p = params[i];
    if (takes_others(p)) {
      AttributeIterator it{.params = params, .separators = 0, .index = i};
      // When too few parameters follow, only the first is consumed and the rest count as ordinary
      // ones: 38;5 ends as blink.
      extended_color(it, w, extended_slot(p));
      i = it.index;
      continue;
    }
    apply_simple(p, w);
    ++i;
  }
  return w;
}

}  // namespace

void sgr_op_learn(SgrOpCache& ops, uint64_t key, const uint8_t* bytes) {
  const size_t length = sgr_op_length(key);
  StyleWords clear{};
  StyleWords set{~uint64_t{0}, ~uint64_t{0}};
  read_sgr(bytes, length, clear);
  read_sgr(bytes, length, set);
  SgrOpEntry* entries = &ops.entries[sgr_op_set(key)];
  // The newer entry moves to second place before its slot is overwritten, which drops the one that
  // was second.
  entries[1] = entries[0];
  // A bit that ends as 1 from all zeros is set by the sequence. One that ends as 1 only from all
  // ones is kept, and one that ends as 0 from both is cleared, with keep and set both 0.
  entries[0] = SgrOpEntry{.key = key,
                          .keep_low = set.low & ~clear.low,
                          .keep_high = set.high & ~clear.high,
                          .set_low = clear.low,
                          .set_high = clear.high};
}

Result<void> commit_unhinted(Screen& screen, Style before) {
  Result<void> committed = screen_update_cursor_style(screen);
  if (committed) return {};
  screen.cursor.style = before;
  // The cursor may have been the old style's last user, so putting it back is a new commit that
  // can fail as well.
  if (Result<void> restored = screen_update_cursor_style(screen); !restored) {
    log_warn("screen", "commitStyle error restoring old style after failure err={}", restored.error());
    screen.cursor.style = Style{};
    (void)screen_update_cursor_style(screen);
  }
  return committed;
}

Result<void> commit_viewed_unhinted(Screen& screen, StyleView& view, Style before) {
  ScreenCursor& cursor = screen.cursor;
  Page& page = *view.page;
  if (Result<uint16_t> added =
          page_style_add_unhinted(page, cursor.style, page.style_hints[page_style_hint_slot(cursor.style)]);
      added) {
    cursor.style_id = *added;
    return {};
  }
  // The commit may copy the page, rows and all.
  view_clear_stale(view, cursor);
  if (view.scroll != nullptr) screen_deferred_scroll_settle(screen, *view.scroll);
  Result<void> committed = commit_unhinted(screen, before);
  // The page may have moved; the cells of the row are as they were.
  const uint16_t blank = view.blank_to;
  // Reached after a failed commit too, so the caller gets a rebuilt view either way.
  view = style_view(screen, view.scroll);
  view.blank_to = blank;
  return committed;
}

Result<void> set_attributes_general(Screen& screen, std::span<const uint16_t> params, uint32_t separators) {
  const StyleWords old_words = style_words(screen.cursor.style);
  AttributeIterator it{.params = params, .separators = separators};
  // walk_semicolons doesn't look at separators: it would read 4:3 as 4 and then 3, a single
  // underline with italic, where walk gives a curly underline.
  const StyleWords words = separators == 0 ? walk_semicolons(params, old_words) : walk(it, old_words);
  return commit(screen, screen_cursor_page(screen), old_words, words);
}

}  // namespace sgr_walk

using namespace sgr_walk;

// Changes only `style` and the iterator, which ends past the last parameter; no page is involved.
void attributes_apply(AttributeIterator& it, Style& style) { style = words_style(walk(it, style_words(style))); }

Result<void> screen_set_attributes(Screen& screen, std::span<const uint16_t> params, uint32_t separators) {
  return set_attributes(screen, params, separators);
}

Result<void> terminal_set_attributes(Terminal& terminal, std::span<const uint16_t> params, uint32_t separators) {
  return set_attributes(*terminal.active, params, separators);
}

}  // namespace plinket::terminal
