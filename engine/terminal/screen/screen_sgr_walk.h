// The SGR walk's fast path, inline for the callers that reach it once per
// sequence: the style kept as two words in registers, the parameters that
// take no other applied as two masks each, and the commit through the
// page's style hint. The general walk and the commit past the hint are out
// of line (screen_set_attributes.cpp).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "engine/base/error.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/page/style_set.h"
#include "engine/terminal/parser.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/screen/screen_cursor_scroll.h"
#include "engine/terminal/screen/screen_set_attributes.h"
#include "engine/terminal/screen/sgr_op_cache.h"

namespace plinket::terminal::sgr_walk {

// The walk keeps the style as two words in registers: byte-wise writes into
// a `Style` in memory would stall the comparison with the old style that
// follows. `low` holds the foreground and background colours, `high` the
// underline colour and the flags.
struct StyleWords {
  uint64_t low = 0;
  uint64_t high = 0;
};
static_assert(sizeof(StyleWords) == sizeof(Style));

static_assert(offsetof(Style, fg_color) == 0 && offsetof(Style, bg_color) == 4);
static_assert(offsetof(Style, underline_color) == 8 && offsetof(Style, flags) == 12);

// Flag bits of `high`, as StyleFlags lays them out above the underline colour.
enum : uint8_t {
  kBold = 32, kItalic, kFaint, kBlink, kInverse, kInvisible, kStrikethrough, kOverline, kUnderline,
};
inline constexpr uint64_t kUnderlineMask = uint64_t{7} << kUnderline;
inline constexpr uint64_t kLow32 = 0xFFFFFFFF;

constexpr uint64_t bit(uint8_t index) { return uint64_t{1} << index; }

inline StyleWords style_words(const Style& style) { return std::bit_cast<StyleWords>(style); }
inline bool words_equal(StyleWords a, StyleWords b) { return ((a.low ^ b.low) | (a.high ^ b.high)) == 0; }
inline Style words_style(StyleWords words) { return std::bit_cast<Style>(words); }

// A colour as its 32-bit word: tag in the low byte, then red, green, blue
// (a palette index in place of red).
constexpr uint32_t palette_word(uint16_t index) { return uint32_t(ColorTag::palette) | uint32_t(index & 0xFF) << 8; }
constexpr uint32_t rgb_word(uint16_t red, uint16_t green, uint16_t blue) {
  return uint32_t(ColorTag::rgb) | uint32_t(red & 0xFF) << 8 | uint32_t(green & 0xFF) << 16 |
         uint32_t(blue & 0xFF) << 24;
}

enum class ColorSlot : uint8_t { fg, bg, underline };

constexpr void set_color(StyleWords& w, ColorSlot slot, uint32_t color) {
  switch (slot) {
    case ColorSlot::fg: w.low = (w.low & ~kLow32) | color; break;
    case ColorSlot::bg: w.low = (w.low & kLow32) | uint64_t{color} << 32; break;
    case ColorSlot::underline: w.high = (w.high & ~kLow32) | color; break;
  }
}

constexpr void set_underline(StyleWords& w, Underline kind) {
  w.high = (w.high & ~kUnderlineMask) | uint64_t(kind) << kUnderline;
}

constexpr bool has_colon(const AttributeIterator& it, size_t i) { return i < 32 && ((it.separators >> i) & 1) != 0; }

// Skips the parameter at the index and every one after it up to and
// including the first that has no colon.
constexpr void skip_colon_group(AttributeIterator& it) {
  while (it.index < it.params.size() && has_colon(it, it.index)) ++it.index;
  if (it.index < it.params.size()) ++it.index;
}

constexpr uint32_t rgb_at(const AttributeIterator& it, size_t i) {
  return rgb_word(it.params[i], it.params[i + 1], it.params[i + 2]);
}

// 38, 48 or 58 at the index. A form that is incomplete consumes only the
// introducer, so what follows it counts as parameters of their own.
constexpr void extended_color(AttributeIterator& it, StyleWords& w, ColorSlot slot) {
  const size_t i = it.index;
  const size_t n = it.params.size();
  const size_t left = n - i;
  it.index = i + 1;
  if (left <= 1) return;
  const uint16_t selector = it.params[i + 1];
  if (selector == 5) {
    if (left == 2) return;
    set_color(w, slot, palette_word(it.params[i + 2]));
    it.index = i + 3;
    return;
  }
  if (selector != 2 || left < 5) return;
  if (!has_colon(it, i)) {
    set_color(w, slot, rgb_at(it, i + 2));
    it.index = i + 5;
    return;
  }
  // 38:2:r:g:b, or 38:2:colour-space:r:g:b whose colour space is ignored.
  size_t colons = 0;
  for (size_t j = i + 1; j + 1 < n && has_colon(it, j); ++j) ++colons;
  if (colons == 3) {
    set_color(w, slot, rgb_at(it, i + 2));
    it.index = i + 5;
  } else if (colons == 4) {
    set_color(w, slot, rgb_at(it, i + 3));
    it.index = i + 6;
  } else {
    it.index = i;
    skip_colon_group(it);
  }
}

// 4:x at the index.
constexpr void underline_subparameter(AttributeIterator& it, StyleWords& w) {
  const size_t i = it.index;
  if (i + 1 >= it.params.size()) {
    it.index = i + 1;
    return;
  }
  if (has_colon(it, i + 1)) {
    skip_colon_group(it);
    return;
  }
  uint16_t kind = it.params[i + 1];
  set_underline(w, kind <= 5 ? static_cast<Underline>(kind) : Underline::single);
  it.index = i + 2;
}

constexpr void apply_one(AttributeIterator& it, StyleWords& w) {
  const uint16_t p = it.params[it.index];
  const bool colon = has_colon(it, it.index);
  if (colon && p != 4 && p != 38 && p != 48 && p != 58) return skip_colon_group(it);
  switch (p) {
    case 0: w = StyleWords{}; break;
    case 1: w.high |= bit(kBold); break;
    case 2: w.high |= bit(kFaint); break;
    case 3: w.high |= bit(kItalic); break;
    case 4:
      if (colon) return underline_subparameter(it, w);
      set_underline(w, Underline::single);
      break;
    case 5: case 6: w.high |= bit(kBlink); break;
    case 7: w.high |= bit(kInverse); break;
    case 8: w.high |= bit(kInvisible); break;
    case 9: w.high |= bit(kStrikethrough); break;
    case 21: set_underline(w, Underline::double_); break;
    case 22: w.high &= ~(bit(kBold) | bit(kFaint)); break;
    case 23: w.high &= ~bit(kItalic); break;
    case 24: set_underline(w, Underline::none); break;
    case 25: w.high &= ~bit(kBlink); break;
    case 27: w.high &= ~bit(kInverse); break;
    case 28: w.high &= ~bit(kInvisible); break;
    case 29: w.high &= ~bit(kStrikethrough); break;
    case 30: case 31: case 32: case 33: case 34: case 35: case 36: case 37:
      set_color(w, ColorSlot::fg, palette_word(p - 30));
      break;
    case 38: return extended_color(it, w, ColorSlot::fg);
    case 39: set_color(w, ColorSlot::fg, 0); break;
    case 40: case 41: case 42: case 43: case 44: case 45: case 46: case 47:
      set_color(w, ColorSlot::bg, palette_word(p - 40));
      break;
    case 48: return extended_color(it, w, ColorSlot::bg);
    case 49: set_color(w, ColorSlot::bg, 0); break;
    case 53: w.high |= bit(kOverline); break;
    case 55: w.high &= ~bit(kOverline); break;
    case 58: return extended_color(it, w, ColorSlot::underline);
    case 59: set_color(w, ColorSlot::underline, 0); break;
    case 90: case 91: case 92: case 93: case 94: case 95: case 96: case 97:
      set_color(w, ColorSlot::fg, palette_word(p - 90 + 8));
      break;
    case 100: case 101: case 102: case 103: case 104: case 105: case 106: case 107:
      set_color(w, ColorSlot::bg, palette_word(p - 100 + 8));
      break;
    default: break;
  }
  ++it.index;
}

// A parameter that takes no other parameter with it keeps, sets or clears
// each bit of the style words whatever they hold, so its effect is two masks,
// read off apply_one at compile time from the words all clear and all set.
struct SimpleOp {
  StyleWords keep;
  StyleWords set;
};

inline constexpr uint16_t kSimpleParams = 108;  // 107 is the last that does something

constexpr bool takes_others(uint16_t p) { return p == 38 || p == 48 || p == 58; }

// The colour an extended colour's introducer (38, 48 or 58) sets.
constexpr ColorSlot extended_slot(uint16_t p) {
  return p == 38 ? ColorSlot::fg : p == 48 ? ColorSlot::bg : ColorSlot::underline;
}

constexpr SimpleOp simple_op(uint16_t p) {
  const uint16_t params[] = {p};
  StyleWords clear{};
  StyleWords set{~uint64_t{0}, ~uint64_t{0}};
  AttributeIterator on_clear{.params = params};
  AttributeIterator on_set{.params = params};
  apply_one(on_clear, clear);
  apply_one(on_set, set);
  return {.keep = {set.low & ~clear.low, set.high & ~clear.high}, .set = clear};
}

inline constexpr std::array<SimpleOp, kSimpleParams> kSimpleOps = [] {
  std::array<SimpleOp, kSimpleParams> ops{};
  for (uint16_t p = 0; p < kSimpleParams; ++p) {
    if (!takes_others(p)) ops[p] = simple_op(p);
  }
  return ops;
}();

constexpr void apply_simple(uint16_t p, StyleWords& w) {
  if (p >= kSimpleParams) return;
  const SimpleOp& op = kSimpleOps[p];
  w.low = (w.low & op.keep.low) | op.set.low;
  w.high = (w.high & op.keep.high) | op.set.high;
}

// The commit past the page's hint: the set's own add, with the old style
// put back when that fails.
[[gnu::noinline]] Result<void> commit_unhinted(Screen& screen, Style before);

[[gnu::always_inline]] inline Result<void> commit(Screen& screen, Page& page, StyleWords old_words, StyleWords words) {
  // One branch: split in two, the first would follow the bold bit of
  // output that toggles it.
  if (words_equal(words, old_words)) return {};
  ScreenCursor& cursor = screen.cursor;
  cursor.style = words_style(words);
  // As screen_update_cursor_style, without its call when the new style is
  // the default or the page's hint names it: what most SGRs come back to.
  page_style_release(page, cursor.style_id);
  cursor.style_id = 0;
  if ((words.low | words.high) == 0) return {};
  if (const uint16_t id = page_style_take_hinted(page, cursor.style); id != 0) {
    cursor.style_id = id;
    return {};
  }
  return commit_unhinted(screen, words_style(old_words));
}

// Any list, from the old style: colons and extended colours included.
[[gnu::noinline]] Result<void> set_attributes_general(Screen& screen, std::span<const uint16_t> params,
                                                      uint32_t separators);

// A list with no colon and no extended colour but palette colours (38;5;N,
// 48;5;N, 58;5;N), on a page that is not compressed and committed through
// the hint, makes no call on its way: it then needs no saved registers.
// Everything else starts over on the general walk, as the walk changes
// nothing.
[[gnu::always_inline]] inline Result<void> set_attributes(Screen& screen, std::span<const uint16_t> params,
                                                         uint32_t separators) {
  PageNode& node = *screen_cursor_node(screen);
  if (separators != 0 || node.compressed) return set_attributes_general(screen, params, separators);
  const StyleWords old_words = style_words(screen.cursor.style);
  StyleWords words = params.empty() ? StyleWords{} : old_words;
  for (size_t i = 0; i < params.size(); ++i) {
    const uint16_t p = params[i];
    if (takes_others(p)) [[unlikely]] {
      // As extended_color takes a palette colour.
      if (params.size() - i < 3 || params[i + 1] != 5) return set_attributes_general(screen, params, separators);
      set_color(words, extended_slot(p), palette_word(params[i + 2]));
      i += 2;
      continue;
    }
    apply_simple(p, words);
  }
  return commit(screen, node.page, old_words, words);
}

// What a line of SGRs and the text between them knows of the cursor's
// page, looked up once for the line: neither a commit through the hint nor
// a run that fits its row changes the page. Anything that may (the commit
// past the hint) looks it all up again. `blank_to` is for the printer: the
// cells of the cursor's row from the cursor up to there held no text of a
// style, width or link when it looked, and only the line's own runs, which
// write left of the cursor, have written to the row since; nothing else
// moves the cursor off its row while the view lasts. `owed`: references of
// the cursor's style, its own and its cells', not yet counted in the set;
// its count stays above 0 meanwhile, as nothing in the walk releases it.
// `stale_end`: where the cursor's row is a recycled one whose old cells,
// from the cursor on, the line's runs write over before they are cleared,
// the end of its cells; the row is marked cleared meanwhile, so they are
// cleared before anything but the line's runs looks at the row.
// `scroll`: the walk's linefeeds whose rows have not moved yet, settled
// before a commit that may copy the page.
struct StyleView {
  Page* page;
  StyleItem* items;
  uint32_t owed = 0;
  uint16_t blank_to = 0;
  // The bits of a printed cell that come from the cursor, but its style:
  // no SGR changes them.
  uint64_t cell_bits = 0;
  Cell* stale_end = nullptr;
  DeferredScroll* scroll = nullptr;
};

// Clears the cells of the cursor's row right of what it has written, up to
// `end`.
inline void clear_right_of_cursor(const ScreenCursor& cursor, Cell* end) {
  Cell* from = cursor.page_cell + (cursor.pending_wrap ? 1 : 0);
  if (from < end) std::memset(static_cast<void*>(from), 0, size_t(end - from) * sizeof(Cell));
}

inline void view_clear_stale(StyleView& view, const ScreenCursor& cursor) {
  if (view.stale_end == nullptr) return;
  clear_right_of_cursor(cursor, view.stale_end);
  view.stale_end = nullptr;
}

inline StyleView style_view(Screen& screen, DeferredScroll* scroll = nullptr) {
  Page& page = screen_cursor_node(screen)->page;
  const ScreenCursor& cursor = screen.cursor;
  return {.page = &page,
          .items = set_detail::items_of<StyleItem>(page.style_set, page_block(page)),
          .cell_bits = std::bit_cast<uint64_t>(
              Cell{.protected_ = cursor.protected_, .semantic_content = cursor.semantic_content}),
          .scroll = scroll};
}

// n more references of the cursor's style (not the default one), counted
// when the cursor leaves it or the walk ends: one count for the runs
// between two SGRs instead of three.
[[gnu::always_inline]] inline void view_owe(StyleView& view, uint32_t n) { view.owed += n; }

// Counts what the view owes to `id`, the cursor's style.
[[gnu::always_inline]] inline void view_settle(StyleView& view, uint16_t id) {
  if (view.owed == 0) return;
  set_detail::add_references(view.page->style_set, view.items[id].meta.ref_count, view.owed);
  view.owed = 0;
}

// As page_style_release of the cursor's reference on `id`, less what the
// view owes it.
[[gnu::always_inline]] inline void view_release(StyleView& view, uint16_t id) {
  if (view.owed != 0) {
    // The count is above 0 while anything is owed, so adding none changes
    // nothing.
    set_detail::add_live_references(view.items[id].meta.ref_count, view.owed - 1);
    view.owed = 0;
    return;
  }
  if (id != 0) set_detail::drop_references(view.page->style_set, view.items[id].meta.ref_count, 1);
}

// The id guessed, the reference owed, when it names a live item of the
// page equal to the style, as page_style_take_hinted checks its hint; 0
// otherwise.
[[gnu::always_inline]] inline uint16_t view_take_guessed(StyleView& view, uint16_t guess, StyleWords words) {
  const RefCountedSetHeader& set = view.page->style_set;
  // 0 wraps to the largest id, so one comparison rules out both.
  if (uint16_t(guess - 1) >= uint16_t(set.next_id - 1)) return 0;
  SetItemMeta& meta = view.items[guess].meta;
  if (meta.ref_count == 0 || view.items[set.next_id - 1].meta.ref_count == 0 ||
      !words_equal(style_words(view.items[guess].value), words)) {
    return 0;
  }
  // Live, so it stays so while the reference is owed.
  view.owed = 1;
  return guess;
}

// page_style_take_hinted through the view, the reference owed.
[[gnu::always_inline]] inline uint16_t view_take_hinted(StyleView& view, const Style& style) {
  return view_take_guessed(view, view.page->style_hints[page_style_hint_slot(style)], style_words(style));
}

// The commit through the view past the page's hint: the set's own add,
// which moves nothing, and only when the set is full the commit past the
// hint, which may copy the page, and the view looked up again.
[[gnu::noinline]] Result<void> commit_viewed_unhinted(Screen& screen, StyleView& view, Style before);

// Makes the call it is given as it is: for a caller that keeps nothing of
// the cursor's apart from it once the commit is done.
struct CallDirect {
  template <typename Call>
  Result<void> operator()(Call&& call) const {
    return call();
  }
};

// The cursor's style as a walk holds it beside the cursor, which is kept
// up to date too: a walk reads it from here, so that an SGR's style does
// not wait on the store of the one before it.
struct HeldStyle {
  StyleWords words;
  uint16_t id = 0;
};

inline HeldStyle held_style(const ScreenCursor& cursor) { return {style_words(cursor.style), cursor.style_id}; }

// commit through the view, which it keeps up to date, from the style held
// to `words`. `guess`: the id the same SGR committed last, tried before the
// page's hint, whose look-up it then leaves out of the chain of loads from
// the SGR to its style; set to what the commit found. `around` makes the
// call past the hint, which reads the cursor and may move its page.
template <typename Around>
[[gnu::always_inline]] inline Result<void> commit_viewed(Screen& screen, StyleView& view, HeldStyle& held,
                                                        StyleWords words, uint16_t& guess, Around&& around) {
  const StyleWords old_words = held.words;
  if (words_equal(words, old_words)) return {};
  ScreenCursor& cursor = screen.cursor;
  cursor.style = words_style(words);
  held.words = words;
  view_release(view, held.id);
  cursor.style_id = 0;
  held.id = 0;
  if ((words.low | words.high) == 0) return {};
  if (const uint16_t id = view_take_guessed(view, guess, words); id != 0) {
    cursor.style_id = id;
    held.id = id;
    return {};
  }
  if (const uint16_t id = view_take_hinted(view, cursor.style); id != 0) {
    cursor.style_id = id;
    held.id = id;
    guess = id;
    return {};
  }
  Result<void> committed = around([&] { return commit_viewed_unhinted(screen, view, words_style(old_words)); });
  // The id the set gave, or the old style a failed commit put back.
  held = held_style(cursor);
  guess = cursor.style_id;
  return committed;
}

// The same for an SGR with no guess of its own.
template <typename Around>
[[gnu::always_inline]] inline Result<void> commit_viewed(Screen& screen, StyleView& view, HeldStyle& held,
                                                        StyleWords words, Around&& around) {
  uint16_t guess = 0;
  return commit_viewed(screen, view, held, words, guess, around);
}

// An SGR read from its bytes, which start ESC [ and a digit: digits and
// semicolons up to the final 'm', read as the stream's parameter path reads
// them, each parameter applied to `words` as it is read. Returns the bytes
// of the sequence, or 0 for any other sequence, one cut by the end, and an
// SGR the walk leaves to the stream's own path: one with an extended colour
// other than a palette index (38;5;N, 48;5;N, 58;5;N), or more parameters
// than the parser keeps.
[[gnu::always_inline]] inline size_t read_sgr(const uint8_t* bytes, size_t len, StyleWords& words) {
  size_t count = 0;
  // A palette colour is read as it comes: the introducer, then the
  // selector, then the index.
  enum class Extended : uint8_t { none, selector, index } extended = Extended::none;
  ColorSlot slot = ColorSlot::fg;
  // False for a parameter that leaves the SGR to the stream.
  const auto take = [&](uint32_t value) {
    const auto p = uint16_t(value);
    ++count;
    if (extended == Extended::none && !takes_others(p)) [[likely]] {
      apply_simple(p, words);
      return true;
    }
    if (extended == Extended::none) {
      extended = Extended::selector;
      slot = extended_slot(p);
      return true;
    }
    if (extended == Extended::selector) {
      extended = Extended::index;
      return p == 5;
    }
    set_color(words, slot, palette_word(p));
    extended = Extended::none;
    return true;
  };
  uint32_t value = uint32_t(bytes[2] - '0');
  for (size_t i = 3; i < len; ++i) {
    const uint8_t byte = bytes[i];
    const uint32_t digit = uint32_t(byte) - '0';
    if (digit <= 9) {
      value = value * 10 + digit;
      if (value > 65535) return 0;
      continue;
    }
    if (byte == ';') {
      // The last slot is left for the parameter after this separator.
      if (count == kParserMaxParams - 1 || !take(value)) return 0;
      value = 0;
      continue;
    }
    if (byte != 'm') return 0;
    // A parameter left empty before the final byte is not one.
    if (bytes[i - 1] != ';' && !take(value)) return 0;
    if (extended != Extended::none) return 0;
    return i + 1;
  }
  return 0;
}

// A palette colour alone, ESC [ 38;5;N m or 48;5;N m with N of one to
// three digits, which the cache does not keep: read as read_sgr reads it,
// at least 11 bytes there. Its bytes, or 0 for any other sequence.
[[gnu::always_inline]] inline size_t read_palette_sgr(const uint8_t* bytes, StyleWords& words) {
  uint64_t head;
  std::memcpy(&head, bytes + 2, sizeof head);
  // "38;5;" or "48;5;" in the first 5 bytes, as one word: the two differ
  // only in their first byte, by 1, so the bytes less the first are 0 or 1.
  constexpr uint64_t kForeground = uint64_t{';'} << 32 | uint64_t{'5'} << 24 | uint64_t{';'} << 16 |
                                   uint64_t{'8'} << 8 | uint64_t{'3'};
  const uint64_t from_foreground = (head & 0xFFFFFFFFFFull) - kForeground;
  if ((from_foreground | 1) != 1) return 0;
  // The index and what follows it, each digit as its value, read with no
  // branch on how many digits there are, which is as random as the output.
  // A byte that is no digit has its top bit set in `others`; the first of
  // them ends the index, and the fourth byte counts as one so that four
  // digits are no index.
  uint32_t digits;
  std::memcpy(&digits, bytes + 7, sizeof digits);
  digits ^= 0x30303030u;
  const uint32_t others = ((((digits & 0x7F7F7F7Fu) + 0x76767676u) | digits) & 0x80808080u) | 0x80000000u;
  const auto count = unsigned(__builtin_ctz(others)) / 8;
  if (count == 0 || ((digits >> (8 * count)) & 0xFF) != ('m' ^ 0x30)) return 0;
  // The digits moved up against the third byte: hundreds, tens, ones.
  const uint32_t aligned = (digits << (8 * (3 - count))) & 0xFFFFFF;
  const uint32_t value = (aligned & 0xFF) * 100 + ((aligned >> 8) & 0xFF) * 10 + (aligned >> 16);
  set_color(words, from_foreground == 0 ? ColorSlot::fg : ColorSlot::bg, palette_word(uint16_t(value)));
  return 8 + count;
}

// The cache key of an SGR and the bytes of the whole sequence: the length
// comes from the same flags as the key, not from the entry the key finds,
// so that where the next sequence starts does not wait on that entry's load.
struct SgrOpKey {
  uint64_t key = 0;
  size_t length = 0;
};

// The key of the SGR whose bytes start ESC [ and a digit and go on for at
// least 8 more: those 8 up to and including the first 'm', or 0 when none
// of them is one.
inline SgrOpKey sgr_op_key_length(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes + 2, sizeof word);
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  const uint64_t t = word ^ (kOnes * 'm');
  // The lowest byte flagged is the first 'm'; flags above it may be false.
  const uint64_t m = (t - kOnes) & ~t & (kOnes << 7);
  if (m == 0) return {};
  // Every bit up to the lowest flag.
  return {.key = word & (m ^ (m - 1)), .length = size_t(3 + unsigned(__builtin_ctzll(m)) / 8)};
}

inline uint64_t sgr_op_key(const uint8_t* bytes) { return sgr_op_key_length(bytes).key; }

// The first of the two entries of the key's set.
inline size_t sgr_op_set(uint64_t key) { return size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - kSgrOpSetBits)) * 2; }

// The bytes of the SGR a key holds.
inline size_t sgr_op_length(uint64_t key) { return size_t(2 + (std::bit_width(key) + 7) / 8); }

// Whether the SGR a key holds has one or two parameters: those the cache
// keeps, while palette colours, which come in hundreds, would only push
// them out.
inline bool sgr_op_keeps(uint64_t key) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  const uint64_t t = key ^ (0x0101010101010101ull * ';');
  const uint64_t semicolons = ~(((t & kLow7) + kLow7) | t | kLow7);
  return (semicolons & (semicolons - 1)) == 0;
}

// Puts the SGR with the key in the cache: its masks are read from the
// words all clear and all set.
[[gnu::noinline]] void sgr_op_learn(SgrOpCache& ops, uint64_t key, const uint8_t* bytes);

// set_attributes_from_bytes's whole work, from the style held: the SGR
// from the cache, or read and then learned, and committed; `held` and
// `around` as commit_viewed takes them.
template <typename Around>
[[gnu::always_inline]] inline size_t set_attributes_held(Screen& screen, SgrOpCache& ops, StyleView& view,
                                                         const uint8_t* bytes, size_t len, Result<void>& result,
                                                         HeldStyle& held, Around&& around) {
  const StyleWords old_words = held.words;
  if (len >= 11 && bytes[3] == '8') {
    StyleWords words = old_words;
    if (const size_t used = read_palette_sgr(bytes, words); used != 0) {
      result = commit_viewed(screen, view, held, words, around);
      return used;
    }
  }
  const SgrOpKey keyed = len >= 10 ? sgr_op_key_length(bytes) : SgrOpKey{};
  const uint64_t key = keyed.key;
  // The set's second entry chosen without a branch: which of the two holds
  // a key is as random as the output.
  SgrOpEntry* entry = &ops.entries[sgr_op_set(key)];
  entry += size_t(entry->key != key);
  if (key != 0 && entry->key == key) {
    const StyleWords words{(old_words.low & entry->keep_low) | entry->set_low,
                           (old_words.high & entry->keep_high) | entry->set_high};
    result = commit_viewed(screen, view, held, words, entry->style_id, around);
    return keyed.length;
  }
  StyleWords words = old_words;
  const size_t used = read_sgr(bytes, len, words);
  if (used == 0) return 0;
  result = commit_viewed(screen, view, held, words, around);
  if (key != 0 && sgr_op_keeps(key)) sgr_op_learn(ops, key, bytes);
  return used;
}

// set_attributes_held from the cursor's style, for a caller that holds none.
inline size_t set_attributes_from_bytes(Screen& screen, SgrOpCache& ops, StyleView& view, const uint8_t* bytes,
                                        size_t len, Result<void>& result) {
  HeldStyle held = held_style(screen.cursor);
  return set_attributes_held(screen, ops, view, bytes, len, result, held, CallDirect{});
}

}  // namespace plinket::terminal::sgr_walk
