/*
 * Checks the starting charset state and that designations, locking shifts and single shifts each
 * change only their own field.
 */
#include "engine/terminal/screen/charset.h"

#include <gtest/gtest.h>

namespace plinket::terminal {
namespace charset_test {

TEST(Charset, InitialState) {
  CharsetState state;
  for (Charset charset : state.charsets) EXPECT_EQ(charset, Charset::utf8);
  EXPECT_EQ(state.gl, CharsetSlot::g0);
  EXPECT_EQ(state.gr, CharsetSlot::g2);
  EXPECT_FALSE(state.single_shift);
}

TEST(Charset, ShiftsAndDesignations) {
  CharsetState state;
  // Designating fills a slot without invoking it, so GL still points at G0.
  charset_state_configure(state, CharsetSlot::g1, Charset::ascii);
  EXPECT_EQ(state.charsets[1], Charset::ascii);
  EXPECT_EQ(state.gl, CharsetSlot::g0);

  // A single shift is stored beside GL rather than in it, so the locking slot needs no restoring
  // later.
  charset_state_invoke(state, CharsetBank::gl, CharsetSlot::g2, true);
  EXPECT_EQ(state.single_shift, CharsetSlot::g2);
  EXPECT_EQ(state.gl, CharsetSlot::g0);
  // A locking shift leaves the pending single shift alone.
  charset_state_invoke(state, CharsetBank::gl, CharsetSlot::g1, false);
  EXPECT_EQ(state.gl, CharsetSlot::g1);
  EXPECT_EQ(state.single_shift, CharsetSlot::g2);
  // With the same call, the bank alone decides which field moves: GR changes and GL keeps G1.
  charset_state_invoke(state, CharsetBank::gr, CharsetSlot::g3, false);
  EXPECT_EQ(state.gr, CharsetSlot::g3);
  EXPECT_EQ(state.gl, CharsetSlot::g1);
}

}  // namespace charset_test
}  // namespace plinket::terminal
