// The byte stream: turns program output into `StreamAction`s for a handler.
// It pairs one handler with one `Parser` and adds what the parser does not
// do: UTF-8 decoding of text, printing by runs, fast paths for CSI
// parameters and OSC and APC bodies, the mapping of C0 and C1 controls to
// actions, and the raw tail of a sequence cut off at the end of the input.
//
// Built once per handler type, so each action reaches the handler by a
// direct call. Input may be split anywhere: everything that spans calls
// (parser state, an open string, a pending UTF-8 sequence) stays here.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>
#include <span>
#include <string_view>

#include "engine/base/error.h"
#include "engine/base/simd.h"
#include "engine/terminal/osc/osc_parser.h"
#include "engine/terminal/parser.h"
#include "engine/terminal/stream_action.h"
#include "engine/terminal/stream_ground_scan.h"
#include "engine/terminal/stream_tail.h"
#include "engine/terminal/utf8_decoder.h"

namespace plinket::terminal {

// A handler takes every action; a failure is logged under its scope
// (`kLogScope`, "stream" when it names none) and the stream goes on.
// A handler may also observe each complete CSI and ESC record before it is
// decoded (`observe_csi`, `observe_esc`), and may take the parser's own
// actions of bytes met outside ground (`parser_action`, true: taken, the
// stream does not decode it; the handler logs its own failures).
template <class H>
concept StreamHandler = requires(H& handler, const StreamAction& action) {
  { handler.vt(action) } -> std::same_as<Result<void>>;
};

template <StreamHandler Handler>
struct Stream {
  Handler handler{};
  Parser parser;
  StreamTail tail;
  bool tail_enabled = false;
  uint32_t utf8_codepoint = 0;  // being assembled, 21 bits used
  uint8_t utf8_state = kUtf8Accept;
};

// UTF-8 text is decoded in pieces of at most this many bytes, whose
// codepoints live on the stack; the rest of a slice is walked whole.
inline constexpr size_t kStreamPieceBytes = 4096;

// Index of the first byte below 0x20, or `len`.
size_t stream_c0_offset(const uint8_t* bytes, size_t len);

// Index of the first C0 or C1 control codepoint, or `count`.
size_t stream_control_codepoint_offset(const uint32_t* codepoints, size_t count);
// Index of the first byte that ends an APC run (ESC, CAN, SUB, 0x80 up), or `len`.
size_t stream_apc_offset(const uint8_t* bytes, size_t len);

void stream_log_action_error(std::string_view scope, StreamActionTag tag, Error error);
void stream_log_invalid_c0(uint8_t byte);
void stream_log_c1_ignored(uint32_t codepoint);
void stream_log_c1_executed(uint8_t byte);
void stream_log_csi_separators(const ParserCsi& csi);

// The decoders of CSI and ESC records and of OSC commands
// (stream_csi_dispatch.h, stream_esc_dispatch.h, stream_osc_dispatch.h).
template <StreamHandler Handler>
void stream_csi_dispatch_decoded(Stream<Handler>& stream, const ParserCsi& csi);
template <StreamHandler Handler>
void stream_set_attributes(Stream<Handler>& stream, const AttributeParams& params);
template <StreamHandler Handler>
void stream_esc_dispatch(Stream<Handler>& stream, const ParserEsc& esc);
template <StreamHandler Handler>
void stream_osc_dispatch(Stream<Handler>& stream, const OscCommand& command);

template <StreamHandler Handler>
void stream_deinit(Stream<Handler>& stream) {
  stream_tail_deinit(stream.tail);
  parser_deinit(stream.parser);
}

template <StreamHandler Handler>
void stream_emit(Stream<Handler>& stream, const StreamAction& action) {
  Result<void> result = stream.handler.vt(action);
  if (!result) [[unlikely]] {
    std::string_view scope = "stream";
    if constexpr (requires { Handler::kLogScope; }) scope = Handler::kLogScope;
    stream_log_action_error(scope, action.tag, result.error());
  }
}

template <StreamHandler Handler>
void stream_emit_tag(Stream<Handler>& stream, StreamActionTag tag) {
  stream_emit(stream, StreamAction(tag));
}

// A complete record from its parts, as the fast paths hold them. SGR goes
// on from the list itself: a record copied on the way would be read back
// as one word written as two, which stalls the read.
template <StreamHandler Handler>
[[gnu::always_inline]] inline void stream_csi_parts(Stream<Handler>& stream, std::span<const uint8_t> intermediates,
                                                    std::span<const uint16_t> params, uint32_t separators,
                                                    uint8_t final) {
  if constexpr (requires(const ParserCsi& csi) { stream.handler.observe_csi(csi); }) {
    stream.handler.observe_csi(ParserCsi{intermediates, params, separators, final});
  }
  if (final == 'm' && intermediates.empty()) [[likely]] {
    return stream_set_attributes(stream, AttributeParams{.params = params, .params_sep = separators});
  }
  stream_csi_dispatch_decoded(stream, ParserCsi{intermediates, params, separators, final});
}

template <StreamHandler Handler>
void stream_csi_record(Stream<Handler>& stream, const ParserCsi& csi) {
  stream_csi_parts(stream, csi.intermediates, csi.params, csi.params_sep, csi.final);
}

template <StreamHandler Handler>
void stream_esc_record(Stream<Handler>& stream, const ParserEsc& esc) {
  if constexpr (requires { stream.handler.observe_esc(esc); }) stream.handler.observe_esc(esc);
  stream_esc_dispatch(stream, esc);
}

// Every line ends so: a handler that takes these directly skips the action
// switch.
template <StreamHandler Handler>
void stream_linefeed(Stream<Handler>& stream) {
  if constexpr (requires { stream.handler.linefeed(); }) return stream.handler.linefeed();
  stream_emit_tag(stream, StreamActionTag::linefeed);
}

template <StreamHandler Handler>
void stream_carriage_return(Stream<Handler>& stream) {
  if constexpr (requires { stream.handler.carriage_return(); }) return stream.handler.carriage_return();
  stream_emit_tag(stream, StreamActionTag::carriage_return);
}

// CR LF, in one call where the handler takes the pair.
template <StreamHandler Handler>
void stream_carriage_return_linefeed(Stream<Handler>& stream) {
  if constexpr (requires { stream.handler.carriage_return_linefeed(); }) {
    return stream.handler.carriage_return_linefeed();
  }
  stream_carriage_return(stream);
  stream_linefeed(stream);
}

// Lines of text, each after its CR LF and ended by CR LF, from the CR LF
// that `bytes` starts with, the first line `first` bytes long, where the
// handler takes them together: the bytes it took, 0 where it takes none or
// has no such call.
template <StreamHandler Handler>
size_t stream_print_ascii_lines(Stream<Handler>& stream, const uint8_t* bytes, size_t len, size_t first) {
  if constexpr (requires { stream.handler.print_ascii_lines(std::span<const uint8_t>{}, first); }) {
    return stream.handler.print_ascii_lines({bytes, len}, first);
  }
  return 0;
}

// SGRs and the text between them, from the ESC [ and digit that `bytes`
// starts with, where the handler takes them together and sees no record on
// its own: the bytes it took, 0 where it takes none or has no such call.
template <StreamHandler Handler>
[[gnu::always_inline]] inline size_t stream_print_sgr_runs(Stream<Handler>& stream, const uint8_t* bytes,
                                                           size_t len) {
  if constexpr (requires(const ParserCsi& csi) { stream.handler.observe_csi(csi); }) {
    return 0;
  } else if constexpr (requires { stream.handler.print_sgr_runs(std::span<const uint8_t>{}); }) {
    return stream.handler.print_sgr_runs({bytes, len});
  }
  return 0;
}

template <StreamHandler Handler>
void stream_execute_c0(Stream<Handler>& stream, uint8_t byte) {
  using T = StreamActionTag;
  switch (byte) {
    case 0x00:
    case 0x01:
    case 0x02:
      return;
    case 0x05:
      return stream_emit_tag(stream, T::enquiry);
    case 0x07:
      return stream_emit_tag(stream, T::bell);
    case 0x08:
      return stream_emit_tag(stream, T::backspace);
    case 0x09: {
      StreamAction action = StreamAction(T::horizontal_tab);
      action.count = 1;
      return stream_emit(stream, action);
    }
    case 0x0A:
    case 0x0B:
    case 0x0C:
      return stream_linefeed(stream);
    case 0x0D:
      return stream_carriage_return(stream);
    case 0x0E:
    case 0x0F: {
      StreamAction action = StreamAction(T::invoke_charset);
      action.invoke_charset = {.bank = CharsetBank::gl,
                               .slot = byte == 0x0E ? CharsetSlot::g1 : CharsetSlot::g0,
                               .single = false};
      return stream_emit(stream, action);
    }
    default:
      return stream_log_invalid_c0(byte);
  }
}

// An 8-bit C1 control (reachable only outside ground) is ESC plus the
// character 0x40 below it.
template <StreamHandler Handler>
void stream_execute(Stream<Handler>& stream, uint8_t byte) {
  if (byte < 0x80) return stream_execute_c0(stream, byte);
  stream_log_c1_executed(byte);
  auto final = static_cast<uint8_t>(byte - 0x40);
  stream_esc_record(stream, ParserEsc{.intermediates = {}, .final = final});
}

template <StreamHandler Handler>
void stream_enter_escape(Stream<Handler>& stream) {
  parser_clear(stream.parser);
  stream.parser.state = ParserState::escape;
}

// The end of a CSI sequence met by the parameter fast path: finish the
// record as the parser's csi_dispatch step does. Inlined, as the SGR-heavy
// benchmark needs.
template <StreamHandler Handler>
[[gnu::always_inline]] inline void stream_csi_finish(Stream<Handler>& stream, uint8_t final) {
  Parser& parser = stream.parser;
  parser.state = ParserState::ground;
  if (parser.params_len >= kParserMaxParams) return;
  if (parser.accumulator_has_digits) parser.params[parser.params_len++] = parser.accumulator;
  if constexpr (requires(const ParserAction& event) { stream.handler.parser_action(event); }) {
    ParserAction event(ParserActionTag::csi_dispatch);
    event.csi_dispatch = parser_csi(parser, final);
    if (stream.handler.parser_action(event)) return;
  }
  if (const ParserCsi csi = parser_csi(parser, final); !parser_csi_separators_allowed(csi)) {
    return stream_log_csi_separators(csi);
  }
  stream_csi_parts(stream, {parser.intermediates.data(), parser.intermediates_len},
                   {parser.params.data(), parser.params_len}, parser.params_sep, final);
}

template <StreamHandler Handler>
void stream_osc_end(Stream<Handler>& stream, uint8_t terminator) {
  const OscCommand* command = osc_parser_end(stream.parser.osc_parser, terminator);
  if (command != nullptr) stream_osc_dispatch(stream, *command);
}

template <StreamHandler Handler>
void stream_apc_end(Stream<Handler>& stream, bool ended_properly) {
  StreamAction action = StreamAction(StreamActionTag::apc_end);
  action.apc_end = ended_properly;
  stream_emit(stream, action);
}

template <StreamHandler Handler>
void stream_handle_codepoint(Stream<Handler>& stream, uint32_t codepoint) {
  if ((codepoint & ~0x9Fu) != 0) {
    StreamAction action = StreamAction(StreamActionTag::print);
    action.print = codepoint;
    return stream_emit(stream, action);
  }
  if (codepoint == 0x1B) return stream_enter_escape(stream);
  if (codepoint >= 0x80) return stream_log_c1_ignored(codepoint);
  stream_execute_c0(stream, static_cast<uint8_t>(codepoint));
}

// The scalar decoder, for sequences that straddle a piece or call boundary.
template <StreamHandler Handler>
void stream_utf8_byte(Stream<Handler>& stream, uint8_t byte) {
  uint8_t from = stream.utf8_state;
  stream.utf8_state = utf8_decode_step(from, stream.utf8_codepoint, byte);
  if (stream.utf8_state == kUtf8Accept) {
    uint32_t codepoint = stream.utf8_codepoint;
    stream.utf8_codepoint = 0;
    return stream_handle_codepoint(stream, codepoint);
  }
  if (stream.utf8_state != kUtf8Reject) return;
  stream.utf8_state = kUtf8Accept;
  stream.utf8_codepoint = 0;
  stream_handle_codepoint(stream, 0xFFFD);
  // The byte that broke an open sequence may start the next one.
  if (from != kUtf8Accept) stream_utf8_byte(stream, byte);
}

template <StreamHandler Handler>
[[gnu::always_inline]] inline bool stream_offer_parser_action(Stream<Handler>& stream, const ParserAction& event) {
  if constexpr (requires { stream.handler.parser_action(event); }) {
    return stream.handler.parser_action(event);
  } else {
    return false;
  }
}

template <StreamHandler Handler>
void stream_parser_action(Stream<Handler>& stream, const ParserAction& event, uint8_t byte) {
  using T = StreamActionTag;
  if (stream_offer_parser_action(stream, event)) return;
  StreamAction action;
  switch (event.tag) {
    case ParserActionTag::print:
      action = StreamAction(T::print);
      action.print = event.print;
      return stream_emit(stream, action);
    case ParserActionTag::execute:
      return stream_execute(stream, event.execute);
    case ParserActionTag::csi_dispatch:
      return stream_csi_record(stream, event.csi_dispatch);
    case ParserActionTag::esc_dispatch:
      return stream_esc_record(stream, event.esc_dispatch);
    case ParserActionTag::osc_dispatch:
      return stream_osc_dispatch(stream, *event.osc_dispatch);
    case ParserActionTag::dcs_hook:
      action = StreamAction(T::dcs_hook);
      action.dcs_hook = event.dcs_hook;
      return stream_emit(stream, action);
    case ParserActionTag::dcs_put:
      action = StreamAction(T::dcs_put);
      action.dcs_put = event.dcs_put;
      return stream_emit(stream, action);
    case ParserActionTag::dcs_unhook:
      action = StreamAction(T::dcs_unhook);
      action.dcs_unhook = byte == 0x1B;
      return stream_emit(stream, action);
    case ParserActionTag::apc_start:
      return stream_emit_tag(stream, T::apc_start);
    case ParserActionTag::apc_put:
      action = StreamAction(T::apc_put);
      action.apc_put = event.apc_put;
      return stream_emit(stream, action);
    case ParserActionTag::apc_end:
      return stream_apc_end(stream, byte == 0x1B || byte == 0x9C);
  }
}

// One step of the table, each event handed on in slot order.
template <StreamHandler Handler>
void stream_parser_step(Stream<Handler>& stream, uint8_t byte) {
  ParserStep step = parser_next(stream.parser, byte);
  for (size_t i = 0; i < step.size(); ++i) {
    if (const ParserAction* event = step[i]) stream_parser_action(stream, *event, byte);
  }
}

template <StreamHandler Handler>
bool stream_csi_entry_byte(Stream<Handler>& stream, uint8_t byte) {
  Parser& parser = stream.parser;
  if (byte == ';') {
    parser.params[0] = 0;
    parser.params_len = 1;
  } else if (byte >= '0' && byte <= '9') {
    parser.accumulator = byte - '0';
    parser.accumulator_has_digits = true;
  } else if (byte >= 0x3C && byte <= 0x3F) {
    parser_collect(parser, byte);
  } else if (byte >= 0x40 && byte <= 0x7E) {
    stream_csi_finish(stream, byte);
    return true;
  } else {
    return false;
  }
  parser.state = ParserState::csi_param;
  return true;
}

template <StreamHandler Handler>
bool stream_csi_param_byte(Stream<Handler>& stream, uint8_t byte) {
  if (byte >= 0x30 && byte <= 0x3B) {
    parser_param(stream.parser, byte);
  } else if (byte >= 0x40 && byte <= 0x7E) {
    stream_csi_finish(stream, byte);
  } else if (byte <= 0x0F) {
    stream_execute_c0(stream, byte);
  } else if (byte == 0x18 || byte == 0x1A) {
    stream.parser.state = ParserState::ground;
  } else if (byte != 0x7F && (byte >= 0x20 || byte == 0x1B)) {
    return false;
  }
  return true;
}

// The per-byte path.
template <StreamHandler Handler>
void stream_next_byte(Stream<Handler>& stream, uint8_t byte) {
  switch (stream.parser.state) {
    case ParserState::ground:
      return stream_utf8_byte(stream, byte);
    case ParserState::escape:
      if (byte == '[') {
        stream.parser.state = ParserState::csi_entry;
        return;
      }
      break;
    case ParserState::csi_entry:
      if (stream_csi_entry_byte(stream, byte)) return;
      break;
    case ParserState::csi_param:
      if (stream_csi_param_byte(stream, byte)) return;
      break;
    default:
      break;
  }
  stream_parser_step(stream, byte);
}

// Plain ASCII text: a handler that prints it directly skips the action
// switch, as most of what a terminal reads is such text.
template <StreamHandler Handler>
void stream_print_ascii(Stream<Handler>& stream, const uint8_t* bytes, size_t len) {
  if constexpr (requires { stream.handler.print_ascii(std::span<const uint8_t>{}); }) {
    return stream.handler.print_ascii({bytes, len});
  }
  StreamAction action = StreamAction(StreamActionTag::print_slice);
  action.print_slice = PrintSlice{.ascii = true, .bytes = {bytes, len}, .codepoints = {}};
  stream_emit(stream, action);
}

namespace stream_detail {

template <StreamHandler Handler>
void print_ascii(Stream<Handler>& stream, const uint8_t* bytes, size_t len) {
  size_t i = 0;
  while (i < len) {
    // A control, as the CR and LF ending each line, needs no search.
    size_t run = bytes[i] < 0x20 ? 0 : stream_c0_offset(bytes + i, len - i);
    if (run > 0) {
      stream_print_ascii(stream, bytes + i, run);
      i += run;
      continue;
    }
    stream_execute_c0(stream, bytes[i++]);
  }
}

template <StreamHandler Handler>
void print_codepoints(Stream<Handler>& stream, const uint32_t* codepoints, size_t count) {
  size_t i = 0;
  while (i < count) {
    // A control, as the CR and LF ending each line, needs no search.
    if ((codepoints[i] & ~0x9Fu) != 0) {
      const size_t start = i++;
      i += stream_control_codepoint_offset(codepoints + i, count - i);
      StreamAction action = StreamAction(StreamActionTag::print_slice);
      action.print_slice =
          PrintSlice{.ascii = false, .bytes = {}, .codepoints = {codepoints + start, i - start}};
      stream_emit(stream, action);
      continue;
    }
    uint32_t codepoint = codepoints[i++];
    if (codepoint == '\r' && i < count && codepoints[i] == '\n') {
      stream_carriage_return_linefeed(stream);
      ++i;
      continue;
    }
    if (codepoint >= 0x80) {
      stream_log_c1_ignored(codepoint);
    } else {
      stream_execute_c0(stream, static_cast<uint8_t>(codepoint));
    }
  }
}

template <StreamHandler Handler>
size_t csi_params(Stream<Handler>& stream, const uint8_t* bytes, size_t len);

// ESC [, a digit (which the caller has seen), then digits and semicolons up
// to a final byte, all in the piece: the parameters are read from the bytes, with no parser state
// written, as the parameter loop and stream_csi_finish would collect them. Anything else
// (a colon, an intermediate or private byte, a control, a value past 65535,
// a parameter too many, the end of the piece) returns 0 with nothing done.
template <StreamHandler Handler>
[[gnu::always_inline]] inline size_t csi_direct(Stream<Handler>& stream, const uint8_t* bytes, size_t len) {
  uint16_t params[kParserMaxParams];
  size_t count = 0;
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
      if (count == kParserMaxParams - 1) return 0;
      params[count++] = uint16_t(value);
      value = 0;
      continue;
    }
    if (byte < 0x40 || byte > 0x7E) return 0;
    // A parameter left empty before the final byte is not one.
    if (bytes[i - 1] != ';') params[count++] = uint16_t(value);
    stream_csi_parts(stream, {}, {params, count}, 0, byte);
    return i + 1;
  }
  return 0;
}

// ESC in ground where the direct CSI path does not apply.
template <StreamHandler Handler>
[[gnu::noinline]] size_t ground_escape(Stream<Handler>& stream, const uint8_t* bytes, size_t len) {
  stream_enter_escape(stream);
  // ESC [ and a parameter digit, as every SGR starts, go straight on to
  // the parameter loop as the per-byte steps would.
  if (len > 3 && bytes[1] == '[' && bytes[2] >= '0' && bytes[2] <= '9') {
    // As stream_csi_entry_byte takes a digit.
    stream.parser.accumulator = uint16_t(bytes[2] - '0');
    stream.parser.accumulator_has_digits = true;
    stream.parser.state = ParserState::csi_param;
    return 3 + csi_params(stream, bytes + 3, len - 3);
  }
  return 1;
}

// Text from a byte from 0x80 up, through the decoder.
template <StreamHandler Handler>
[[gnu::noinline]] size_t ground_utf8(Stream<Handler>& stream, const uint8_t* bytes, size_t len, uint32_t* codepoints) {
  // Wide text the handler prints from its bytes needs no decoding first.
  if constexpr (requires { stream.handler.print_ideographs(std::span<const uint8_t>{}); }) {
    if (const size_t used = stream.handler.print_ideographs({bytes, len}); used != 0) return used;
  }
  // A sequence the piece's end cuts goes on in the scalar decoder, as one
  // the slice's end cuts does.
  len = std::min(len, kStreamPieceBytes);
  size_t count = 0;
  bool ascii = false;
  size_t consumed =
      plinket_simd_decode_utf8_until_control_seq(bytes, len, codepoints, &count, &ascii);
  if (ascii) {
    print_ascii(stream, bytes, consumed);
  } else {
    print_codepoints(stream, codepoints, count);
  }
  if (consumed == len || bytes[consumed] == 0x1B) return consumed;
  // An incomplete sequence ends the piece: the scalar decoder keeps it open.
  for (size_t i = consumed; i < len; ++i) stream_utf8_byte(stream, bytes[i]);
  return len;
}

// CR LF and the text after it, line after line, from the CR LF that `bytes`
// starts with; the bytes taken. A line that CR LF ends again goes to the
// handler with the lines after it where it takes them together; one that
// does not costs only the look at the two bytes after its text.
template <StreamHandler Handler>
[[gnu::always_inline]] inline size_t ground_lines(Stream<Handler>& stream, const uint8_t* bytes, size_t len) {
  size_t run = 0;
  while (run + 2 <= len && stream_is_crlf(bytes + run)) {
    const size_t next = stream_ground_offset(bytes + run + 2, len - run - 2);
    if (next > 0 && run + next + 4 <= len && stream_is_crlf(bytes + run + 2 + next)) {
      if (const size_t lines = stream_print_ascii_lines(stream, bytes + run, len - run, next); lines != 0) {
        run += lines;
        continue;
      }
    }
    stream_carriage_return_linefeed(stream);
    run += 2;
    if (next > 0) stream_print_ascii(stream, bytes + run, next);
    run += next;
  }
  return run;
}

// Text and the sequences between it, for as long as the stream stays in
// ground (a sequence cut by the end of the piece leaves it). Out of line,
// the escape and decoder paths leave the ASCII path's frame small; the
// direct CSI path, taken by most SGRs between text, stays inline.
template <StreamHandler Handler>
size_t ground(Stream<Handler>& stream, const uint8_t* bytes, size_t len, uint32_t* codepoints) {
  size_t i = 0;
  while (i < len) {
    const uint8_t* at = bytes + i;
    const size_t left = len - i;
    if (at[0] == 0x1B || at[0] >= 0x80) {
      if (at[0] == 0x1B) {
        // The direct CSI path leaves the stream in ground.
        if (left > 3 && at[1] == '[' && at[2] >= '0' && at[2] <= '9') {
          if (const size_t used = stream_print_sgr_runs(stream, at, left); used != 0) {
            i += used;
            continue;
          }
          if (const size_t used = csi_direct(stream, at, left); used != 0) {
            i += used;
            continue;
          }
        }
        i += ground_escape(stream, at, left);
      } else {
        i += ground_utf8(stream, at, left, codepoints);
      }
      if (stream.parser.state != ParserState::ground || stream.utf8_state != kUtf8Accept) break;
      continue;
    }
    // Plain ASCII up to a control is printed from the bytes themselves, each
    // byte looked at once; the controls that follow, as CR LF, are executed
    // here. Only a byte from 0x80 up needs the decoder.
    size_t run = stream_ground_offset(at, left);
    if (run > 0) stream_print_ascii(stream, at, run);
    // Most lines end in CR LF: the pair is one compare, and the lines after
    // it are printed from there without going round again.
    if (run + 2 <= left && stream_is_crlf(at + run)) run += ground_lines(stream, at + run, left - run);
    while (run < left && at[run] < 0x20 && at[run] != 0x1B) {
      stream_execute_c0(stream, at[run++]);
    }
    // Text and C0 controls leave the parser in ground.
    i += run;
  }
  return i;
}

// The parameter loop keeps the accumulator in a register between digits.
// Inlined, so that an SGR met in ground takes one call to reach it.
template <StreamHandler Handler>
[[gnu::always_inline]] inline size_t csi_params(Stream<Handler>& stream, const uint8_t* bytes, size_t len) {
  Parser& parser = stream.parser;
  uint16_t accumulator = parser.accumulator;
  bool has_digits = parser.accumulator_has_digits;
  size_t i = 0;
  for (; i < len; ++i) {
    uint8_t byte = bytes[i];
    if (byte >= '0' && byte <= '9') {
      accumulator = parser_accumulate(accumulator, byte);
      has_digits = true;
      continue;
    }
    if (byte == ':' || byte == ';') {
      if (parser_end_param(parser, byte, accumulator, has_digits)) {
        accumulator = 0;
        has_digits = false;
      }
      continue;
    }
    parser.accumulator = accumulator;
    parser.accumulator_has_digits = has_digits;
    if (byte >= 0x40 && byte <= 0x7E) {
      stream_csi_finish(stream, byte);
      return i + 1;
    }
    break;
  }
  parser.accumulator = accumulator;
  parser.accumulator_has_digits = has_digits;
  if (i > 0) return i;
  stream_next_byte(stream, bytes[0]);
  return 1;
}

template <StreamHandler Handler>
size_t osc(Stream<Handler>& stream, const uint8_t* bytes, size_t len) {
  size_t run = stream_c0_offset(bytes, len);
  if (run > 0) {
    osc_parser_put_slice(stream.parser.osc_parser, {bytes, run});
    return run;
  }
  uint8_t byte = bytes[0];
  if (byte == 0x07) {
    stream_osc_end(stream, byte);
    stream.parser.state = ParserState::ground;
  } else if (byte == 0x1B) {
    stream_osc_end(stream, byte);
    stream_enter_escape(stream);
  } else {
    stream_next_byte(stream, byte);
  }
  return 1;
}

template <StreamHandler Handler>
size_t apc(Stream<Handler>& stream, const uint8_t* bytes, size_t len) {
  size_t run = stream_apc_offset(bytes, len);
  if (run > 0) {
    StreamAction action = StreamAction(StreamActionTag::apc_put_slice);
    action.apc_put_slice = {bytes, run};
    stream_emit(stream, action);
    return run;
  }
  uint8_t byte = bytes[0];
  if (byte == 0x1B) {
    stream_apc_end(stream, true);
    stream_enter_escape(stream);
  } else if (byte == 0x9C) {
    stream_apc_end(stream, true);
    stream.parser.state = ParserState::ground;
  } else {
    stream_next_byte(stream, byte);
  }
  return 1;
}

template <StreamHandler Handler>
void next_bytes(Stream<Handler>& stream, const uint8_t* bytes, size_t len, uint32_t* codepoints) {
  size_t i = 0;
  while (i < len) {
    if (stream.utf8_state != kUtf8Accept) {
      stream_utf8_byte(stream, bytes[i++]);
      continue;
    }
    switch (stream.parser.state) {
      case ParserState::ground:
        i += ground(stream, bytes + i, len - i, codepoints);
        break;
      case ParserState::csi_param:
        i += csi_params(stream, bytes + i, len - i);
        break;
      case ParserState::osc_string:
        i += osc(stream, bytes + i, len - i);
        break;
      case ParserState::sos_pm_apc_string:
        i += apc(stream, bytes + i, len - i);
        break;
      default:
        stream_next_byte(stream, bytes[i++]);
        break;
    }
  }
}

}  // namespace stream_detail

// Consumes the whole slice; every action it completes reaches the handler
// before this returns.
template <StreamHandler Handler>
void stream_next_slice(Stream<Handler>& stream, std::span<const uint8_t> input) {
  uint32_t codepoints[kStreamPieceBytes];
  stream_detail::next_bytes(stream, input.data(), input.size(), codepoints);
  if (stream.tail_enabled) {
    stream_keep_tail(stream.tail, stream.parser.state == ParserState::ground,
                     stream.utf8_state != kUtf8Accept, input);
  }
  if constexpr (requires { stream.handler.end_slice(); }) stream.handler.end_slice();
}

template <StreamHandler Handler>
void stream_next_slice(Stream<Handler>& stream, std::string_view input) {
  auto bytes = reinterpret_cast<const uint8_t*>(input.data());
  stream_next_slice(stream, std::span<const uint8_t>{bytes, input.size()});
}

}  // namespace plinket::terminal

#include "engine/terminal/stream_csi_dispatch.h"
#include "engine/terminal/stream_esc_dispatch.h"
#include "engine/terminal/stream_osc_dispatch.h"
