/*
 * Replays the break state over a cluster from its first codepoint, so the caller keeps no state,
 * then tests whether one more codepoint joins.
 */
#include "engine/terminal/unicode/unicode_props.h"

namespace plinket::terminal {

#include "engine/terminal/unicode/unicode_tables.inc"

bool grapheme_continues(std::span<const uint32_t> cluster, uint32_t next) {
  uint8_t state = 0;
  GraphemeBreakClass prev = properties_break_class(codepoint_properties(cluster[0]));
  for (uint32_t cp : cluster.subspan(1)) {
    const GraphemeBreakClass cls = properties_break_class(codepoint_properties(cp));
    // Only the state is kept; boundaries inside `cluster` are not looked at.
    state = grapheme_break_step(prev, cls, state).state;
    prev = cls;
  }
  return !grapheme_break_step(prev, properties_break_class(codepoint_properties(next)), state).boundary;
}

}  // namespace plinket::terminal
