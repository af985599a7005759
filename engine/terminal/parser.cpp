/*
 * Feeds one byte at a time through the transition table and reports up to three events per byte. A
 * step runs the exit action of the old state, the transition's action and the entry action of the
 * new state, filling slots 0, 1 and 2 in that order. DCS strings with kept escapes take a detour
 * that may hold back an ESC before the table sees it. Intermediates and parameters build up in the
 * parser, and the events point into its arrays.
 */
#include "engine/terminal/parser.h"

#include <optional>

#include "engine/base/log.h"
#include "engine/terminal/csi_format.h"
#include "engine/terminal/parser_table.h"

namespace plinket::terminal {

namespace {

using S = ParserState;
using A = ParserTransitionAction;

// Each event is built in its slot: copying records between temporaries
// would cost more than the table lookup.
void exit_action(Parser& parser, uint8_t byte, ParserStep& step) {
  switch (parser.state) {
    case S::osc_string: {
      // The parser gets the byte that ended the string; a null result means there is no command to
      // report, and the slot stays empty.
      const OscCommand* command = osc_parser_end(parser.osc_parser, byte);
      if (command != nullptr) step.set(0, ParserActionTag::osc_dispatch).osc_dispatch = command;
      return;
    }
    case S::dcs_passthrough:
      parser.dcs_escapes_kept = false;
      parser.dcs_escape_held = false;
      // Sent even if entering the string dropped its hook, so puts and an unhook can arrive
      // without a hook before them.
      step.set(0, ParserActionTag::dcs_unhook);
      return;
    case S::sos_pm_apc_string:
      step.set(0, ParserActionTag::apc_end);
      return;
    default:
      return;
  }
}

void csi_dispatch(Parser& parser, uint8_t final, ParserStep& step) {
  // 24 separators fill the array, so the whole sequence is dropped, even with nothing after the
  // last one. With 24 numbers there are only 23 separators, and the last number still fits.
  if (parser.params_len >= kParserMaxParams) return;
  // A last parameter without digits is not added: "5;H" has one parameter, 5, and "A" alone has
  // none.
  if (parser.accumulator_has_digits) parser.params[parser.params_len++] = parser.accumulator;
  ParserCsi csi = parser_csi(parser, final);
  if (!parser_csi_separators_allowed(csi)) {
    log_warn("parser", "CSI colon or mixed separators only allowed for 'm' command, got: {}",
             CsiFormatted{csi});
    return;
  }
  step.set(1, ParserActionTag::csi_dispatch).csi_dispatch = csi;
}

void transition_action(Parser& parser, A kind, uint8_t byte, ParserStep& step) {
  switch (kind) {
    case A::none:
    case A::ignore:
      return;
    case A::print:
      step.set(1, ParserActionTag::print).print = byte;
      return;
    case A::execute:
      step.set(1, ParserActionTag::execute).execute = byte;
      return;
    case A::collect:
      // Collecting and parameter bytes only change the parser; they produce no event.
      return parser_collect(parser, byte);
    case A::param:
      return parser_param(parser, byte);
    case A::esc_dispatch:
      step.set(1, ParserActionTag::esc_dispatch).esc_dispatch = parser_esc(parser, byte);
      return;
    case A::csi_dispatch:
      return csi_dispatch(parser, byte, step);
    case A::put:
      step.set(1, ParserActionTag::dcs_put).dcs_put = byte;
      return;
    case A::osc_put:
      return osc_parser_next(parser.osc_parser, byte);
    case A::apc_put:
      step.set(1, ParserActionTag::apc_put).apc_put = byte;
      return;
  }
}

void entry_action(Parser& parser, S state, uint8_t byte, ParserStep& step) {
  switch (state) {
    case S::escape:
    case S::csi_entry:
    case S::dcs_entry:
      // Clearing happens on entry and not after dispatch, so the spans of a dispatched event stay
      // valid once the state is ground again. csi_entry and dcs_entry clear too, because 0x9B and
      // 0x90 reach them without passing through escape.
      return parser_clear(parser);
    case S::osc_string:
      return osc_parser_reset(parser.osc_parser);
    case S::dcs_passthrough:
      // 24 separators leave no room for the last parameter: the hook is dropped.
      if (parser.params_len >= kParserMaxParams) return;
      if (parser.accumulator_has_digits) parser.params[parser.params_len++] = parser.accumulator;
      step.set(2, ParserActionTag::dcs_hook).dcs_hook = ParserDcs{
          .intermediates = {parser.intermediates.data(), parser.intermediates_len},
          .params = {parser.params.data(), parser.params_len},
          .final = byte,
      };
      // Holds for "1000p" and also for "1000;p", whose empty last parameter is not added. An
      // intermediate such as '>' rules it out.
      parser.dcs_escapes_kept =
          parser.intermediates_len == 0 && byte == 'p' && parser.params_len == 1 && parser.params[0] == 1000;
      parser.dcs_escape_held = false;
      parser.dcs_body_started = false;
      return;
    case S::sos_pm_apc_string:
      step.set(2, ParserActionTag::apc_start);
      return;
    default:
      return;
  }
}

ParserStep table_step(Parser& parser, uint8_t byte) {
  ParserTransition transition = kParserTable[byte][static_cast<size_t>(parser.state)];
  // A byte that stays in its state runs neither exit nor entry action, so a second ESC in a row
  // does nothing.
  bool changes = transition.next != parser.state;
  ParserStep step;
  if (changes) exit_action(parser, byte, step);
  transition_action(parser, transition.action, byte, step);
  if (changes) entry_action(parser, transition.next, byte, step);
  // The state is stored last because exit_action reads the old one from the parser.
  parser.state = transition.next;
  return step;
}

// A body byte of a string whose escapes are kept: none when the table
// takes it as it stands.
std::optional<ParserStep> kept_escape_step(Parser& parser, uint8_t byte) {
  if (!parser.dcs_body_started) {
    parser.dcs_body_started = true;
    if (byte != '%') {
      parser.dcs_escapes_kept = false;
      return std::nullopt;
    }
  }
  if (!parser.dcs_escape_held) {
    if (byte != 0x1B) return std::nullopt;
    parser.dcs_escape_held = true;
    // An empty step, unlike nullopt, tells the caller that the byte has been dealt with, so the
    // table does not see this ESC yet.
    return ParserStep{};
  }
  // Cleared before any table step. On CAN or SUB the held ESC is dropped without a put.
  parser.dcs_escape_held = false;
  // CAN and SUB end the string whatever came before them.
  if (byte == 0x18 || byte == 0x1A) return std::nullopt;
  if (byte == '\\') {
    // ESC ends the string (its unhook in the first slot), then the
    // backslash is dispatched from the escape state (second slot).
    ParserStep step = table_step(parser, 0x1B);
    // The first step has already moved to escape and left slot 1 empty, so the backslash's event
    // can go there.
    ParserStep terminator = table_step(parser, byte);
    if (const ParserAction* dispatched = terminator[1]) step.set(1, dispatched->tag) = *dispatched;
    return step;
  }
  ParserStep step;
  // The held ESC turned out to be data. It goes in slot 0 so that it comes before the current
  // byte's put in slot 1; the string goes on, so no exit event needs that slot.
  step.set(0, ParserActionTag::dcs_put).dcs_put = 0x1B;
  if (byte == 0x1B) {
    parser.dcs_escape_held = true;
    return step;
  }
  ParserStep rest = table_step(parser, byte);
  // Slot 1 is empty for 0x7F, which the table ignores here; then only the ESC is reported.
  if (const ParserAction* put = rest[1]) step.set(1, put->tag) = *put;
  return step;
}

}  // namespace

ParserStep parser_next(Parser& parser, uint8_t byte) {
  if (parser.state == S::dcs_passthrough && parser.dcs_escapes_kept) {
    if (std::optional<ParserStep> step = kept_escape_step(parser, byte)) return *step;
  }
  return table_step(parser, byte);
}

void parser_collect(Parser& parser, uint8_t byte) {
  // A fifth intermediate is dropped with a warning, but the sequence still dispatches with the
  // first four.
  if (parser.intermediates_len >= kParserMaxIntermediates) {
    log_warn("parser", "invalid intermediates count");
    return;
  }
  parser.intermediates[parser.intermediates_len++] = byte;
}

void parser_deinit(Parser& parser) { osc_parser_deinit(parser.osc_parser); }

}  // namespace plinket::terminal
