// The VT parser: the DEC/VT500-series state machine that turns bytes into
// escape-sequence events (print, execute, CSI, ESC, OSC, DCS and APC). It
// knows nothing of terminals and does not decode UTF-8: the stream decodes
// text before it reaches the parser, which sees escape sequences, controls
// and string bodies. One step per byte, one table lookup per step.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/terminal/osc/osc_parser.h"

namespace plinket::terminal {

enum class ParserState : uint8_t {
  ground,
  escape,
  escape_intermediate,
  csi_entry,
  csi_intermediate,
  csi_param,
  csi_ignore,
  dcs_entry,
  dcs_param,
  dcs_intermediate,
  dcs_passthrough,
  dcs_ignore,
  osc_string,
  sos_pm_apc_string,
};
inline constexpr size_t kParserStateCount = 14;

// `none` and `ignore` both do nothing.
enum class ParserTransitionAction : uint8_t {
  none,
  ignore,
  print,
  execute,
  collect,
  param,
  esc_dispatch,
  csi_dispatch,
  put,
  osc_put,
  apc_put,
};

inline constexpr size_t kParserMaxIntermediates = 4;
inline constexpr size_t kParserMaxParams = 24;

// The records borrow the parser's arrays: valid until the next byte is fed.
struct ParserCsi {
  std::span<const uint8_t> intermediates;
  std::span<const uint16_t> params;
  uint32_t params_sep = 0;  // bit i: parameter i was ended by ':'
  uint8_t final = 0;
};

struct ParserEsc {
  std::span<const uint8_t> intermediates;
  uint8_t final = 0;
};

struct ParserDcs {
  std::span<const uint8_t> intermediates;
  std::span<const uint16_t> params;
  uint8_t final = 0;
};

enum class ParserActionTag : uint8_t {
  print,
  execute,
  csi_dispatch,
  esc_dispatch,
  osc_dispatch,
  dcs_hook,
  dcs_put,
  dcs_unhook,
  apc_start,
  apc_put,
  apc_end,
};

// Tagged union; the OSC command is the parser's own, valid until the next
// OSC starts.
struct ParserAction {
  ParserAction() : print(0) {}
  explicit ParserAction(ParserActionTag kind) : tag(kind), print(0) {}

  ParserActionTag tag = ParserActionTag::print;
  union {
    uint32_t print;
    uint8_t execute;
    ParserCsi csi_dispatch;
    ParserEsc esc_dispatch;
    const OscCommand* osc_dispatch;
    ParserDcs dcs_hook;
    uint8_t dcs_put;
    uint8_t apc_put;
  };
};

// Up to three events: the exit action of the state left, the transition
// action, the entry action of the state entered; consumers handle them in
// this order. A slot holds an event only when its `present` flag is set.
struct ParserStep {
  std::array<ParserAction, 3> slots;
  std::array<bool, 3> present{};

  // The event in slot `i`, or null.
  const ParserAction* operator[](size_t i) const { return present[i] ? &slots[i] : nullptr; }
  static constexpr size_t size() { return 3; }

  ParserAction& set(size_t i, ParserActionTag tag) {
    present[i] = true;
    slots[i] = ParserAction(tag);
    return slots[i];
  }
};

// Invariants: `intermediates_len` <= 4, `params_len` <= 24, bits of
// `params_sep` at or above `params_len` are 0 (bits above 23 always).
// Clearing resets the counters, not the arrays.
struct Parser {
  ParserState state = ParserState::ground;
  uint8_t intermediates_len = 0;
  uint8_t params_len = 0;
  bool accumulator_has_digits = false;
  uint16_t accumulator = 0;
  uint32_t params_sep = 0;
  std::array<uint8_t, kParserMaxIntermediates> intermediates{};
  std::array<uint16_t, kParserMaxParams> params{};
  // tmux's control mode (DCS 1000 p) writes command output raw, escapes
  // and all: there only ESC \ ends the string, and an ESC waits to see.
  // A body that does not open with tmux's % is no control mode, and ends
  // at its first ESC as any string does.
  bool dcs_escapes_kept = false;
  bool dcs_escape_held = false;
  bool dcs_body_started = false;
  OscParser osc_parser;
};

ParserStep parser_next(Parser& parser, uint8_t byte);

inline void parser_clear(Parser& parser) {
  parser.intermediates_len = 0;
  parser.params_len = 0;
  parser.params_sep = 0;
  parser.accumulator = 0;
  parser.accumulator_has_digits = false;
}

void parser_deinit(Parser& parser);

// The collection rules, shared with the stream's fast paths.
void parser_collect(Parser& parser, uint8_t byte);

// The accumulator after one more digit, saturating at 65535. Saturating
// once, after the step, gives what saturating after the multiply would.
inline uint16_t parser_accumulate(uint16_t accumulator, uint8_t digit) {
  const uint32_t value = static_cast<uint32_t>(accumulator) * 10 + uint32_t(digit - '0');
  return static_cast<uint16_t>(value > 65535 ? 65535 : value);
}

// Ends the parameter an accumulator holds at ';' or ':'. False, with
// nothing changed, once the parameters are full: the accumulator then goes
// on as it is.
inline bool parser_end_param(Parser& parser, uint8_t separator, uint16_t accumulator, bool has_digits) {
  if (parser.params_len >= kParserMaxParams) return false;
  parser.params[parser.params_len] = has_digits ? accumulator : 0;
  if (separator == ':') parser.params_sep |= 1u << parser.params_len;
  ++parser.params_len;
  return true;
}

// A digit, ':' or ';'.
inline void parser_param(Parser& parser, uint8_t byte) {
  if (byte == ';' || byte == ':') {
    if (parser_end_param(parser, byte, parser.accumulator, parser.accumulator_has_digits)) {
      parser.accumulator = 0;
      parser.accumulator_has_digits = false;
    }
    return;
  }
  parser.accumulator = parser_accumulate(parser.accumulator, byte);
  parser.accumulator_has_digits = true;
}

inline ParserCsi parser_csi(const Parser& parser, uint8_t final) {
  return {
      .intermediates = {parser.intermediates.data(), parser.intermediates_len},
      .params = {parser.params.data(), parser.params_len},
      .params_sep = parser.params_sep,
      .final = final,
  };
}

inline ParserEsc parser_esc(const Parser& parser, uint8_t final) {
  return {.intermediates = {parser.intermediates.data(), parser.intermediates_len},
          .final = final};
}

// The separator rule: only SGR takes colons.
inline bool parser_csi_separators_allowed(const ParserCsi& csi) {
  return csi.final == 'm' || csi.params_sep == 0;
}

}  // namespace plinket::terminal
