// The boundary table is computed at compile time from the rules, written
// once below in their order; the iterator then does one lookup per pair.
#include "engine/tui/grapheme_iter.h"

#include <array>

namespace plinket::tui {
namespace {

using C = GraphemeBreakClass;

// Context flags of the cluster before the codepoint in hand.
constexpr uint8_t kLinkerRun = 1;  // a linker or conjunct starter, then only extend and zwj
constexpr uint8_t kPictoRun = 2;   // a pictograph (or base + one modifier), then only extend, zwnj, linker
constexpr uint8_t kOddRegional = 4;

// States 0-3 are the two run flags read as a binary number, and state 4 is the odd regional
// indicator, which flags_with never sets together with a run. Five states therefore cover each
// combination that can occur.
constexpr uint8_t state_flags(uint8_t state) {
  constexpr uint8_t kFlags[] = {0, kLinkerRun, kPictoRun, kLinkerRun | kPictoRun, kOddRegional};
  return kFlags[state];
}
constexpr uint8_t flags_state(uint8_t flags) {
  if (flags & kOddRegional) return 4;
  return flags & (kLinkerRun | kPictoRun);
}

constexpr bool control_like(C c) { return c == C::control || c == C::cr || c == C::lf; }
constexpr bool pictograph(C c) { return c == C::pictographic || c == C::emoji_modifier_base; }
constexpr bool hangul_joins(C p, C q) {
  if (p == C::l) return q == C::l || q == C::v || q == C::lv || q == C::lvt;
  if (p == C::lv || p == C::v) return q == C::v || q == C::t;
  if (p == C::lvt || p == C::t) return q == C::t;
  return false;
}

// The contexts of the cluster once `p` belongs to it.
constexpr uint8_t flags_with(uint8_t before, C p) {
  uint8_t flags = 0;
  // A zwnj is not in this list, so it ends a linker run, while the pictograph run below lives
  // through it.
  if (p == C::linker || p == C::conjunct_starter || ((p == C::extend || p == C::zwj) && (before & kLinkerRun))) {
    flags |= kLinkerRun;
  }
  // A zwj is left out on purpose of the rule in is_boundary: the run ends with it, so that rule
  // has to look at the flags from before the zwj.
  const bool extends_picto = p == C::extend || p == C::zwnj || p == C::linker || p == C::emoji_modifier;
  if (pictograph(p) || (extends_picto && (before & kPictoRun))) flags |= kPictoRun;
  // This flag alternates along a row of regional indicators: the first sets it, the second clears
  // it.
  if (p == C::regional_indicator && !(before & kOddRegional)) flags |= kOddRegional;
  return flags;
}

// The first rule that matches decides, so CR LF must come before the control rule, which would
// split the pair.
constexpr bool is_boundary(uint8_t before, C p, C q) {
  const uint8_t with_p = flags_with(before, p);
  if (p == C::cr && q == C::lf) return false;
  if (control_like(p) || control_like(q)) return true;
  if (hangul_joins(p, q)) return false;
  if (q == C::extend || q == C::zwj || q == C::zwnj || q == C::linker || q == C::spacing_mark) return false;
  if (p == C::prepend) return false;
  if (p == C::emoji_modifier_base && q == C::emoji_modifier) return false;
  if (q == C::consonant && (with_p & kLinkerRun)) return false;
  // Tests `before`, not `with_p`, because flags_with has already dropped the run for a zwj.
  if (p == C::zwj && pictograph(q) && (before & kPictoRun)) return false;
  // For four indicators in a row, the first pair joins since the flag is set with p, the second
  // pair splits since p cleared it, and the third joins again.
  if (p == C::regional_indicator && q == C::regional_indicator && (with_p & kOddRegional)) return false;
  return true;
}

using BreakTable = std::array<uint8_t, 5 * kGraphemeBreakClassCount * kGraphemeBreakClassCount>;

constexpr BreakTable make_break_table() {
  BreakTable table{};
  for (uint8_t state = 0; state < 5; state++) {
    for (int p = 0; p < kGraphemeBreakClassCount; p++) {
      for (int q = 0; q < kGraphemeBreakClassCount; q++) {
        const uint8_t before = state_flags(state);
        const bool boundary = is_boundary(before, C(p), C(q));
        // After a boundary the next cluster starts empty, so nothing of the old context may reach
        // it.
        const uint8_t next = boundary ? 0 : flags_state(flags_with(before, C(p)));
        // State 4 without a boundary packs to 8, the largest value stored for a joined pair.
        table[(state * kGraphemeBreakClassCount + p) * kGraphemeBreakClassCount + q] =
            uint8_t(next << 1 | (boundary ? 1 : 0));
      }
    }
  }
  return table;
}
constexpr BreakTable kBreakTable = make_break_table();

}  // namespace

// The arguments are not range-checked; a state above 4 would index outside the table.
uint8_t grapheme_break_entry(uint8_t state, GraphemeBreakClass previous, GraphemeBreakClass next) {
  return kBreakTable[(size_t(state) * kGraphemeBreakClassCount + size_t(previous)) * kGraphemeBreakClassCount +
                     size_t(next)];
}

GraphemeIterator grapheme_iter_init(Utf8Position position) {
  GraphemeIterator it;
  it.start = position.offset;
  it.bytes = position.bytes;
  // Decoding runs one codepoint ahead, because a boundary can be judged only when the following
  // class is known.
  it.pending = utf8_next_codepoint(position);
  it.offset = position.offset;
  if (it.pending) it.pending_class = tui_codepoint_break_class(*it.pending);
  return it;
}

std::optional<GraphemeStep> grapheme_iter_next(GraphemeIterator& it) {
  if (!it.pending) return std::nullopt;
  const char32_t codepoint = *it.pending;
  const GraphemeBreakClass previous = it.pending_class;
  // The old offset is the end of the codepoint being returned, and so the start of the one after
  // it.
  it.start = it.offset;
  Utf8Position position{it.offset, it.bytes};
  it.pending = utf8_next_codepoint(position);
  it.offset = position.offset;
  // The end of the text closes the last cluster whatever the rules say, so a non-empty text ends
  // with a boundary step.
  if (!it.pending) {
    it.state = 0;
    return GraphemeStep{codepoint, true};
  }
  it.pending_class = tui_codepoint_break_class(*it.pending);
  const uint8_t entry = grapheme_break_entry(it.state, previous, it.pending_class);
  it.state = entry >> 1;
  return GraphemeStep{codepoint, (entry & 1) != 0};
}

std::string_view grapheme_first_cluster(std::string_view text) {
  GraphemeIterator it = grapheme_iter_init({0, text});
  while (auto step = grapheme_iter_next(it)) {
    if (step->boundary) break;
  }
  // After the boundary step `start` is the byte just past the cluster; for empty text it is still
  // 0.
  return text.substr(0, it.start);
}

}  // namespace plinket::tui
