// The parser's transition table, built once at compile time from rules that
// read like the state diagram. Indexed by byte, then state; each entry is the
// next state and the transition action.
#pragma once

#include <array>
#include <cstdint>

#include "engine/terminal/parser.h"

namespace plinket::terminal {

struct ParserTransition {
  ParserState next;
  ParserTransitionAction action;
};
// Two one-byte enums keep the whole table at 256 * 14 * 2 = 7168 bytes.
static_assert(sizeof(ParserTransition) == 2);

using ParserTable = std::array<std::array<ParserTransition, kParserStateCount>, 256>;

namespace parser_table_detail {

using S = ParserState;
using A = ParserTransitionAction;

// Writes rules into the table by byte range. A later rule overwrites an earlier one for the same
// byte and state, so the order of calls matters.
struct Builder {
  ParserTable table{};

  // Both ends are included; `from` picks the column and `to` is the state stored in the entry.
  constexpr void range(S from, unsigned lo, unsigned hi, A action, S to) {
    for (unsigned b = lo; b <= hi; ++b) {
      table[b][static_cast<size_t>(from)] = {to, action};
    }
  }
  // Staying in the same state means that no exit or entry action runs for these bytes.
  constexpr void range(S state, unsigned lo, unsigned hi, A action) {
    range(state, lo, hi, action, state);
  }
  constexpr void one(S from, unsigned byte, A action, S to) { range(from, byte, byte, action, to); }
  constexpr void one(S state, unsigned byte, A action) { range(state, byte, byte, action); }

  // C0 without CAN, SUB and ESC, which the anywhere rows own.
  constexpr void c0(S state, A action) {
    // The gaps are 0x18, 0x1A and 0x1B; filling them would overwrite the rows that leave any
    // state.
    range(state, 0x00, 0x17, action);
    one(state, 0x19, action);
    range(state, 0x1C, 0x1F, action);
  }
};

constexpr ParserTable build() {
  Builder t;
  for (size_t s = 0; s < kParserStateCount; ++s) {
    S state = static_cast<S>(s);
    // By default a byte does nothing and keeps the state. Without this row the zeroed entries
    // would send each unlisted byte to ground.
    t.range(state, 0x00, 0xFF, A::none);

    // Anywhere.
    t.one(state, 0x18, A::execute, S::ground);
    t.one(state, 0x1A, A::execute, S::ground);
    t.one(state, 0x1B, A::none, S::escape);
    // These three strings take 0x80 to 0xFF as content, so a UTF-8 byte such as 0x9C does not end
    // them. The C1 rows below are for the other states.
    if (state == S::dcs_passthrough || state == S::dcs_ignore || state == S::osc_string) continue;
    t.range(state, 0x80, 0x8F, A::execute, S::ground);
    t.range(state, 0x91, 0x97, A::execute, S::ground);
    t.one(state, 0x99, A::execute, S::ground);
    t.one(state, 0x9A, A::execute, S::ground);
    t.one(state, 0x90, A::none, S::dcs_entry);
    t.one(state, 0x9B, A::none, S::csi_entry);
    // Ends a SOS, PM or APC string; the exit action then reports apc_end.
    t.one(state, 0x9C, A::none, S::ground);
    t.one(state, 0x9D, A::none, S::osc_string);
    t.one(state, 0x98, A::none, S::sos_pm_apc_string);
    t.one(state, 0x9E, A::none, S::sos_pm_apc_string);
    t.one(state, 0x9F, A::none, S::sos_pm_apc_string);
  }

  t.c0(S::ground, A::execute);
  // Includes 0x7F, which is printed in ground but ignored inside escape and CSI sequences.
  t.range(S::ground, 0x20, 0x7F, A::print);

  t.c0(S::escape, A::execute);
  t.range(S::escape, 0x20, 0x2F, A::collect, S::escape_intermediate);
  // The dispatch ranges skip 0x50, 0x58, 0x5B, 0x5D, 0x5E and 0x5F, which open strings or a CSI
  // and get their own rows below.
  t.range(S::escape, 0x30, 0x4F, A::esc_dispatch, S::ground);
  t.range(S::escape, 0x51, 0x57, A::esc_dispatch, S::ground);
  t.one(S::escape, 0x59, A::esc_dispatch, S::ground);
  t.one(S::escape, 0x5A, A::esc_dispatch, S::ground);
  t.one(S::escape, 0x5C, A::esc_dispatch, S::ground);
  t.range(S::escape, 0x60, 0x7E, A::esc_dispatch, S::ground);
  t.one(S::escape, 'P', A::none, S::dcs_entry);
  t.one(S::escape, 'X', A::none, S::sos_pm_apc_string);
  t.one(S::escape, '^', A::none, S::sos_pm_apc_string);
  t.one(S::escape, '_', A::none, S::sos_pm_apc_string);
  t.one(S::escape, '[', A::none, S::csi_entry);
  t.one(S::escape, ']', A::none, S::osc_string);
  t.one(S::escape, 0x7F, A::ignore);

  t.c0(S::escape_intermediate, A::execute);
  t.range(S::escape_intermediate, 0x20, 0x2F, A::collect);
  t.range(S::escape_intermediate, 0x30, 0x7E, A::esc_dispatch, S::ground);
  t.one(S::escape_intermediate, 0x7F, A::ignore);

  t.c0(S::csi_entry, A::execute);
  t.range(S::csi_entry, 0x20, 0x2F, A::collect, S::csi_intermediate);
  t.range(S::csi_entry, 0x30, 0x39, A::param, S::csi_param);
  // A colon before any digit spoils the sequence: "ESC [ : 3 m" gives no event.
  t.one(S::csi_entry, 0x3A, A::none, S::csi_ignore);
  // A leading ';' ends an empty parameter, which is stored as 0.
  t.one(S::csi_entry, 0x3B, A::param, S::csi_param);
  // '<', '=', '>' and '?' are stored as intermediates and are accepted only as the first byte;
  // after a parameter they lead to csi_ignore.
  t.range(S::csi_entry, 0x3C, 0x3F, A::collect, S::csi_param);
  t.range(S::csi_entry, 0x40, 0x7E, A::csi_dispatch, S::ground);
  t.one(S::csi_entry, 0x7F, A::ignore);

  t.c0(S::csi_param, A::execute);
  t.range(S::csi_param, 0x20, 0x2F, A::collect, S::csi_intermediate);
  // Takes the colon 0x3A as well; whether colons are allowed is settled at dispatch, when the
  // final byte is known.
  t.range(S::csi_param, 0x30, 0x3B, A::param);
  t.range(S::csi_param, 0x3C, 0x3F, A::none, S::csi_ignore);
  t.range(S::csi_param, 0x40, 0x7E, A::csi_dispatch, S::ground);
  t.one(S::csi_param, 0x7F, A::ignore);

  t.c0(S::csi_intermediate, A::execute);
  t.range(S::csi_intermediate, 0x20, 0x2F, A::collect);
  t.range(S::csi_intermediate, 0x30, 0x3F, A::none, S::csi_ignore);
  t.range(S::csi_intermediate, 0x40, 0x7E, A::csi_dispatch, S::ground);
  t.one(S::csi_intermediate, 0x7F, A::ignore);

  t.c0(S::csi_ignore, A::execute);
  t.range(S::csi_ignore, 0x20, 0x3F, A::ignore);
  // The final byte of a spoiled sequence returns to ground without a dispatch.
  t.range(S::csi_ignore, 0x40, 0x7E, A::none, S::ground);
  t.one(S::csi_ignore, 0x7F, A::ignore);

  // Controls inside a DCS header are ignored, where a CSI executes them.
  t.c0(S::dcs_entry, A::ignore);
  t.range(S::dcs_entry, 0x20, 0x2F, A::collect, S::dcs_intermediate);
  t.range(S::dcs_entry, 0x30, 0x39, A::param, S::dcs_param);
  t.one(S::dcs_entry, 0x3A, A::none, S::dcs_ignore);
  t.one(S::dcs_entry, 0x3B, A::param, S::dcs_param);
  t.range(S::dcs_entry, 0x3C, 0x3F, A::collect, S::dcs_param);
  // The final byte has no action of its own: the entry action of dcs_passthrough gets it and
  // reports it in the hook.
  t.range(S::dcs_entry, 0x40, 0x7E, A::none, S::dcs_passthrough);
  t.one(S::dcs_entry, 0x7F, A::ignore);

  t.c0(S::dcs_param, A::ignore);
  t.range(S::dcs_param, 0x20, 0x2F, A::collect, S::dcs_intermediate);
  t.range(S::dcs_param, 0x30, 0x39, A::param);
  t.one(S::dcs_param, 0x3B, A::param);
  // Unlike in a CSI, a colon among the parameters drops the whole string.
  t.one(S::dcs_param, 0x3A, A::none, S::dcs_ignore);
  t.range(S::dcs_param, 0x3C, 0x3F, A::none, S::dcs_ignore);
  t.range(S::dcs_param, 0x40, 0x7E, A::none, S::dcs_passthrough);
  t.one(S::dcs_param, 0x7F, A::ignore);

  t.c0(S::dcs_intermediate, A::ignore);
  t.range(S::dcs_intermediate, 0x20, 0x2F, A::collect);
  t.range(S::dcs_intermediate, 0x30, 0x3F, A::none, S::dcs_ignore);
  t.range(S::dcs_intermediate, 0x40, 0x7E, A::none, S::dcs_passthrough);
  t.one(S::dcs_intermediate, 0x7F, A::ignore);

  t.c0(S::dcs_passthrough, A::put);
  t.range(S::dcs_passthrough, 0x20, 0x7E, A::put);
  t.range(S::dcs_passthrough, 0x80, 0xFF, A::put);
  // DEL is left out of the body, while the bytes around it are put.
  t.one(S::dcs_passthrough, 0x7F, A::ignore);

  t.c0(S::dcs_ignore, A::ignore);
  // With all of 0x20 to 0xFF ignored, only CAN, SUB and ESC leave this state.
  t.range(S::dcs_ignore, 0x20, 0xFF, A::ignore);

  // BEL ends the string and is not executed; the command comes from the exit action.
  t.one(S::osc_string, 0x07, A::none, S::ground);
  // The ranges leave out 0x07, which was set just above, and 0x18, 0x1A and 0x1B.
  t.range(S::osc_string, 0x00, 0x06, A::ignore);
  t.range(S::osc_string, 0x08, 0x17, A::ignore);
  t.one(S::osc_string, 0x19, A::ignore);
  t.range(S::osc_string, 0x1C, 0x1F, A::ignore);
  t.range(S::osc_string, 0x20, 0xFF, A::osc_put);

  t.c0(S::sos_pm_apc_string, A::apc_put);
  // Stops at 0x7F, so the C1 rows still apply here and 0xA0 to 0xFF keep the default of doing
  // nothing.
  t.range(S::sos_pm_apc_string, 0x20, 0x7F, A::apc_put);

  return t.table;
}

}  // namespace parser_table_detail

inline constexpr ParserTable kParserTable = parser_table_detail::build();

}  // namespace plinket::terminal
