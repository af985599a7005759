/*
 * Finds the first grapheme cluster in a run of code points and reports how many it takes and how
 * many cells wide it is. A caller can walk a text by skipping the returned count each time, which
 * is 0 only when there is no input. The C entry point adds handling of null pointers around the
 * same measurement.
 */
#include "engine/runtime/grapheme_width.h"

#include "engine/plinket.h"
#include "engine/terminal/unicode/unicode_props.h"

namespace plinket::runtime {

namespace {

constexpr uint32_t kMaxCodepoint = 0x10FFFF;
constexpr uint32_t kTextPresentation = 0xFE0E;
constexpr uint32_t kEmojiPresentation = 0xFE0F;

}  // namespace

size_t grapheme_width(std::span<const uint32_t> codepoints, uint8_t& width) {
  width = 0;
  if (codepoints.empty()) return 0;
  // A value beyond Unicode has no properties to look up, so it forms a cluster of its own, one
  // cell wide.
  if (codepoints[0] > kMaxCodepoint) {
    width = 1;
    return 1;
  }
  uint16_t previous = terminal::codepoint_properties(codepoints[0]);
  width = terminal::properties_width(previous);
  uint8_t state = 0;
  size_t taken = 1;
  for (; taken < codepoints.size(); ++taken) {
    const uint32_t cp = codepoints[taken];
    // An invalid value ends the cluster without being counted; the next call then meets it first.
    if (cp > kMaxCodepoint) break;
    const uint16_t props = terminal::codepoint_properties(cp);
    terminal::GraphemeBreak step = terminal::grapheme_break_step(
        terminal::properties_break_class(previous), terminal::properties_break_class(props), state);
    if (step.boundary) break;
    if (cp == kTextPresentation || cp == kEmojiPresentation) {
      // A selector the base does not take belongs to the cluster and changes nothing.
      if (!terminal::properties_emoji_vs_base(previous)) continue;
      // The selector overrides the base's width: U+2764 alone is one cell, but followed by U+FE0F
      // it takes two, with 2 code points counted.
      width = cp == kTextPresentation ? 1 : 2;
    } else if (!terminal::properties_zero_width_in_grapheme(props)) {
      // The width is set rather than added, so joining further code points doesn't widen a cluster
      // beyond two cells.
      width = 2;
    }
    // Break rules can depend on more than the neighbouring pair, so the state goes along with the
    // last code point into the next step.
    state = step.state;
    previous = props;
  }
  return taken;
}

}  // namespace plinket::runtime

// Null codepoints count as empty input whatever count says, giving 0 and width 0. A null width is
// allowed when only the length is wanted.
extern "C" uintptr_t zindle_grapheme_width(const uint32_t* codepoints, uintptr_t count, uint8_t* width) {
  uint8_t measured = 0;
  const size_t taken =
      codepoints == nullptr ? 0 : plinket::runtime::grapheme_width({codepoints, count}, measured);
  if (width != nullptr) *width = measured;
  return taken;
}
