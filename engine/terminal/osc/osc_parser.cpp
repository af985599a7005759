/*
 * Turns the bytes of one OSC into an OscCommand. osc_parser_put_slice walks the leading digits
 * through a compile-time trie until a byte starts a capture, then copies the rest in bulk into the
 * fixed or the heap buffer. osc_parser_end picks the payload parser by the state the digits
 * reached, or reports the captured string as unknown. Text in the command points into the capture,
 * so it must be used before osc_parser_reset, which has to run before the next OSC. The state
 * `invalid` swallows the remaining bytes and yields no command.
 */
#include "engine/terminal/osc/osc_parser.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/base/log.h"
#include "engine/terminal/osc/parsers/osc_clipboard.h"
#include "engine/terminal/osc/parsers/osc_color.h"
#include "engine/terminal/osc/parsers/osc_context.h"
#include "engine/terminal/osc/parsers/osc_hyperlink.h"
#include "engine/terminal/osc/parsers/osc_iterm.h"
#include "engine/terminal/osc/parsers/osc_kitty_color.h"
#include "engine/terminal/osc/parsers/osc_kitty_notification.h"
#include "engine/terminal/osc/parsers/osc_kitty_protocol.h"
#include "engine/terminal/osc/parsers/osc_notify.h"
#include "engine/terminal/osc/parsers/osc_program_status.h"
#include "engine/terminal/osc/parsers/osc_semantic_prompt.h"
#include "engine/terminal/osc/parsers/osc_text.h"
#include "engine/terminal/osc/parsers/osc_text_sizing.h"

namespace plinket::terminal {

namespace {

// What the parser knows of a state: its text, which for a number state is the digits read so far,
// and the kind of capture a ';' starts there. `none` means that no command has this number.
struct OscStateInfo {
  std::string_view name;
  OscSemicolon semicolon;
};

constexpr std::array<OscStateInfo, kOscParserStateCount> kStateInfo{{
#define PLINKET_OSC_STATE_INFO(name, text, semicolon) {text, OscSemicolon::semicolon},
    PLINKET_OSC_PARSER_STATES(PLINKET_OSC_STATE_INFO)
#undef PLINKET_OSC_STATE_INFO
}};

// Counts the rows separately because a std::array with too few initialisers still compiles,
// leaving empty entries at its end.
constexpr size_t kStateCountFromList = 0
#define PLINKET_OSC_STATE_COUNT(name, text, semicolon) +1
    PLINKET_OSC_PARSER_STATES(PLINKET_OSC_STATE_COUNT)
#undef PLINKET_OSC_STATE_COUNT
    ;
static_assert(kStateCountFromList == kOscParserStateCount);

// Depends on the enum order: the states that stand for digits all come after `unknown_truncated`.
constexpr bool is_number_state(size_t state) {
  return state > static_cast<size_t>(OscParserState::unknown_truncated);
}

// The prefix a state stands for: its digits, nothing for `start`.
constexpr std::string_view prefix_of(size_t state) {
  return is_number_state(state) ? kStateInfo[state].name : std::string_view{};
}

// Digit transitions, derived from the names. `start` marks "no transition":
// no digit ever leads back to it.
using OscTrie = std::array<std::array<OscParserState, 10>, kOscParserStateCount>;

// Links each prefix to the states whose digits are that prefix plus one more, so "133" leads on
// '7' to "1337". A new number needs a state for each of its shorter prefixes, or the walk cannot
// reach it.
constexpr OscTrie build_trie() {
  OscTrie trie{};
  for (size_t from = 0; from < kOscParserStateCount; ++from) {
    for (size_t digit = 0; digit < 10; ++digit) trie[from][digit] = OscParserState::start;
    // The other states without digits also have an empty prefix. Without this check they would get
    // the same transitions as `start`.
    if (from != 0 && !is_number_state(from)) continue;
    std::string_view prefix = prefix_of(from);
    for (size_t to = 0; to < kOscParserStateCount; ++to) {
      std::string_view name = prefix_of(to);
      if (name.size() != prefix.size() + 1 || name.substr(0, prefix.size()) != prefix) continue;
      trie[from][static_cast<size_t>(name.back() - '0')] = static_cast<OscParserState>(to);
    }
  }
  return trie;
}

constexpr OscTrie kTrie = build_trie();
static_assert(kTrie[0][1] == OscParserState::osc_1);
static_assert(kTrie[static_cast<size_t>(OscParserState::osc_133)][7] == OscParserState::osc_1337);
static_assert(kTrie[static_cast<size_t>(OscParserState::osc_4)][0] == OscParserState::start);

constexpr size_t index_of(OscParserState state) { return static_cast<size_t>(state); }

uint8_t* capture_data(OscParser& parser) {
  return parser.capture == OscCaptureKind::allocating ? parser.heap : parser.buffer;
}

// Grows an allocating capture to hold `needed` bytes; false when it cannot.
bool grow(OscParser& parser, size_t needed) {
  // Doubling keeps the number of reallocations low, and a large slice raises the size straight to
  // `needed`. From 2048 bytes, a need of 2049 gives 4096 and a need of 5000 gives 5000, each
  // capped by the capture limit.
  uint64_t doubled = parser.heap_capacity > SIZE_MAX / 2 ? SIZE_MAX : parser.heap_capacity * 2;
  size_t capacity = static_cast<size_t>(
      std::min<uint64_t>(parser.capture_limit, std::max<uint64_t>(doubled, needed)));
  void* grown = parser.heap == nullptr
                    ? parser.alloc->alloc(capacity, 1)
                    : parser.alloc->realloc(parser.heap, parser.heap_capacity, 1, capacity);
  // The heap fields change only after success, so on failure the caller can go on using the old
  // buffer and capacity.
  if (grown == nullptr) return false;
  parser.heap = static_cast<uint8_t*>(grown);
  parser.heap_capacity = capacity;
  return true;
}

// The limit is cut to the size of the buffer, since osc_parser_capture_bytes checks writes to the
// fixed buffer against nothing else.
void start_fixed(OscParser& parser, uint64_t limit) {
  parser.capture = OscCaptureKind::fixed;
  parser.capture_len = 0;
  parser.capture_limit = std::min<uint64_t>(limit, kOscFixedCaptureBytes);
}

// An allocating capture whose first buffer holds min(limit, 2048) bytes; a
// failed first allocation falls back to the fixed buffer.
void start_allocating(OscParser& parser, uint64_t limit) {
  size_t first = static_cast<size_t>(std::min<uint64_t>(limit, kOscFixedCaptureBytes));
  uint8_t* heap = nullptr;
  if (first > 0) {
    heap = static_cast<uint8_t*>(parser.alloc->alloc(first, 1));
    if (heap == nullptr) return start_fixed(parser, kOscFixedCaptureBytes);
  }
  parser.capture = OscCaptureKind::allocating;
  parser.heap = heap;
  parser.heap_capacity = first;
  parser.capture_len = 0;
  parser.capture_limit = limit;
}

void start_capture(OscParser& parser, OscSemicolon kind) {
  switch (kind) {
    case OscSemicolon::none:
      return;
    case OscSemicolon::fixed:
      return start_fixed(parser, kOscFixedCaptureBytes);
    case OscSemicolon::allocator_required:
      if (parser.alloc) return start_fixed(parser, kOscFixedCaptureBytes);
      // The message names the number from the state, so it has to be logged before the state
      // becomes invalid. No capture starts, and osc_parser_put_slice then ignores the rest.
      log_osc_allocator_required(parser.state);
      parser.state = OscParserState::invalid;
      return;
    case OscSemicolon::allocating:
      if (!parser.alloc) return start_fixed(parser, kOscFixedCaptureBytes);
      return start_allocating(parser, parser.capture_max_bytes);
  }
}

// An unknown OSC keeps what fitted; a known one is dropped.
void on_truncation(OscParser& parser) {
  switch (parser.state) {
    case OscParserState::unknown_truncated:
      return;
    case OscParserState::unknown:
      // Closes the capture at its present length. After a failed growth there would still be room
      // below the limit, and later bytes would be joined on after a gap.
      parser.capture_limit = parser.capture_len;
      parser.state = OscParserState::unknown_truncated;
      return;
    default:
      parser.state = OscParserState::invalid;
      return;
  }
}

// Handles one byte before any capture exists. An accepted ';' starts the capture and is not stored
// itself, so the payload begins after it.
void walk_byte(OscParser& parser, uint8_t byte) {
  size_t state = index_of(parser.state);
  if (byte >= '0' && byte <= '9') {
    OscParserState next = kTrie[state][byte - '0'];
    if (next != OscParserState::start) {
      parser.state = next;
      return;
    }
  } else if (byte == ';' && kStateInfo[state].semicolon != OscSemicolon::none) {
    return start_capture(parser, kStateInfo[state].semicolon);
  }
  // Any other byte makes the OSC unknown. For "40;x", state osc_4 has no transition on '0', so the
  // capture starts with "4" and "0", and ";x" follows in bulk.
  osc_parser_capture_unknown(parser, byte, true);
}

// CAN (0x18) and SUB (0x1A) abort a control string instead of ending it.
bool is_cancel(std::optional<uint8_t> terminator) {
  return terminator && (*terminator == 0x18 || *terminator == 0x1A);
}

const OscCommand* end_unknown(OscParser& parser, OscTerminator terminator) {
  auto bytes = osc_parser_captured(parser);
  parser.command.tag = OscCommandTag::unknown;
  parser.command.unknown = OscUnknown{
      .content = {reinterpret_cast<const char*>(bytes.data()), bytes.size()},
      .truncated = parser.state == OscParserState::unknown_truncated,
      .terminator = terminator,
  };
  return &parser.command;
}

const OscCommand* end_title(OscParser& parser) {
  // Without a capture no ';' came, so there is no title at all, unlike an empty title after the
  // ';'. A title that leaves no room for its NUL is dropped too.
  if (!osc_parser_capturing(parser)) return osc_parser_reject(parser);
  auto title = osc_parser_zero_terminate(parser);
  if (!title) return osc_parser_reject(parser);
  parser.command.tag = OscCommandTag::change_window_title;
  parser.command.change_window_title = osc_text(*title);
  return &parser.command;
}

// The payload parser of a recognised number that is a command.
const OscCommand* end_command(OscParser& parser, OscTerminator terminator) {
  using S = OscParserState;
  switch (parser.state) {
    case S::osc_0:
    case S::osc_2:
      return end_title(parser);
    case S::osc_1:
      return osc_parse_icon_title(parser);
    case S::osc_7:
      return osc_parse_pwd(parser);
    case S::osc_8:
      return osc_parse_hyperlink(parser);
    case S::osc_9:
      return osc_parse_osc9(parser);
    case S::osc_21:
      return osc_parse_kitty_color(parser, terminator);
    case S::osc_22:
      return osc_parse_mouse_shape(parser);
    case S::osc_52:
      return osc_parse_clipboard(parser, terminator);
    case S::osc_72:
      return osc_parse_kitty_dnd(parser, terminator);
    case S::osc_66:
      return osc_parse_kitty_text_sizing(parser);
    case S::osc_99:
      return osc_parse_kitty_notification(parser, terminator);
    case S::osc_133:
      return osc_parse_semantic_prompt(parser);
    case S::osc_777:
      return osc_parse_rxvt_extension(parser);
    case S::osc_1337:
      return osc_parse_osc1337(parser);
    case S::osc_3008:
      return osc_parse_hierarchical_context(parser);
    case S::osc_5522:
      return osc_parse_kitty_clipboard(parser, terminator);
    case S::osc_7501:
      return osc_parse_program_status(parser, terminator);
    default:
      break;
  }
  if (auto op = osc_color_op_of(parser.state)) {
    // Silently: the missing allocator was reported when the ';' came.
    if (!parser.alloc) return osc_parser_reject(parser);
    return osc_parse_color_operation(parser, *op, terminator);
  }
  return osc_parser_reject(parser);
}

}  // namespace

// Frees what the last OSC allocated and returns to `start`. The fields are cleared after the
// frees, so a second call releases nothing twice. `alloc` must still be the allocator the memory
// came from.
void osc_parser_reset(OscParser& parser) {
  if (parser.capture == OscCaptureKind::allocating && parser.heap != nullptr) {
    parser.alloc->free(parser.heap, parser.heap_capacity, 1);
  }
  // The tag says which union member may be read, and the lists must be released before the command
  // is overwritten below, which would lose their storage.
  if (parser.command.tag == OscCommandTag::color_operation && parser.alloc) {
    osc_color_request_list_deinit(parser.command.color_operation.requests, *parser.alloc);
  }
  if (parser.command.tag == OscCommandTag::kitty_color_protocol && parser.alloc) {
    osc_kitty_color_deinit(parser.command.kitty_color_protocol, *parser.alloc);
  }
  parser.capture = OscCaptureKind::none;
  parser.heap = nullptr;
  parser.heap_capacity = 0;
  parser.capture_len = 0;
  parser.capture_limit = 0;
  parser.command = OscCommand{};
  parser.state = OscParserState::start;
}

void osc_parser_deinit(OscParser& parser) { osc_parser_reset(parser); }

// May be called with the OSC cut at any point, since the state and capture carry over between
// calls.
void osc_parser_put_slice(OscParser& parser, std::span<const uint8_t> bytes) {
  size_t i = 0;
  while (parser.capture == OscCaptureKind::none) {
    if (i == bytes.size() || parser.state == OscParserState::invalid) return;
    // The index moves on before the walk, so the byte that starts a capture is not copied again by
    // the bulk step.
    walk_byte(parser, bytes[i++]);
  }
  if (parser.state == OscParserState::invalid || i == bytes.size()) return;
  if (osc_parser_capture_bytes(parser, bytes.subspan(i))) on_truncation(parser);
}

// Returns null for a cancelled, empty or invalid OSC. Any terminator other than BEL, or none
// given, counts as ST.
const OscCommand* osc_parser_end(OscParser& parser, std::optional<uint8_t> terminator) {
  if (is_cancel(terminator)) return nullptr;
  OscTerminator ending =
      terminator && *terminator == 0x07 ? OscTerminator::bel : OscTerminator::st;
  switch (parser.state) {
    case OscParserState::start:
    case OscParserState::invalid:
      return nullptr;
    case OscParserState::unknown:
    case OscParserState::unknown_truncated:
      return end_unknown(parser, ending);
    default:
      break;
  }
  // Digits alone of a prefix that is no command: an unknown OSC.
  if (kStateInfo[index_of(parser.state)].semicolon == OscSemicolon::none) {
    // No capture can be running here, because a ';' in such a state would already have made the
    // OSC unknown. The digits become the whole content, and the 0 is not stored.
    osc_parser_capture_unknown(parser, 0, false);
    if (parser.state == OscParserState::invalid) return nullptr;
    return end_unknown(parser, ending);
  }
  return end_command(parser, ending);
}

void osc_parser_capture_unknown(OscParser& parser, uint8_t byte, bool append_byte) {
  if (parser.unknown_max_bytes == 0) {
    parser.state = OscParserState::invalid;
    return;
  }
  // The digits were walked and not stored, so they must be recovered from the state before it is
  // overwritten.
  std::string_view seed = prefix_of(index_of(parser.state));
  parser.state = OscParserState::unknown;
  if (parser.unknown_max_bytes > kOscFixedCaptureBytes && parser.alloc) {
    start_allocating(parser, parser.unknown_max_bytes);
  } else {
    start_fixed(parser, parser.unknown_max_bytes);
  }
  bool truncated = osc_parser_capture_bytes(
      parser, {reinterpret_cast<const uint8_t*>(seed.data()), seed.size()});
  // The byte is skipped once the digits did not fit, which keeps the content a true beginning of
  // the input. With a limit of 3, the digits "1337" leave "133", marked as truncated.
  if (!truncated && append_byte) truncated = osc_parser_capture_bytes(parser, {&byte, 1});
  if (truncated) on_truncation(parser);
}

// Appends what fits and returns true if anything was left out. With a limit of 10 and 8 bytes
// held, a slice of 5 adds 2 and returns true. Growing may move the heap buffer, so spans taken
// earlier must not be used after a call.
bool osc_parser_capture_bytes(OscParser& parser, std::span<const uint8_t> bytes) {
  uint64_t room = parser.capture_limit - parser.capture_len;
  size_t take = static_cast<size_t>(std::min<uint64_t>(room, bytes.size()));
  bool grow_failed = false;
  size_t needed = parser.capture_len + take;
  if (parser.capture == OscCaptureKind::allocating && needed > parser.heap_capacity &&
      !grow(parser, needed)) {
    // Keep what the buffer already has room for.
    take = parser.heap_capacity - parser.capture_len;
    grow_failed = true;
  }
  // With nothing to copy the heap pointer may be null, which memcpy does not allow even for zero
  // bytes.
  if (take > 0) std::memcpy(capture_data(parser) + parser.capture_len, bytes.data(), take);
  parser.capture_len += take;
  return grow_failed || take < bytes.size();
}

std::span<const uint8_t> osc_parser_captured(const OscParser& parser) {
  if (parser.capture == OscCaptureKind::none) return {};
  const uint8_t* data =
      parser.capture == OscCaptureKind::allocating ? parser.heap : parser.buffer;
  return {data, parser.capture_len};
}

std::span<uint8_t> osc_parser_captured_mut(OscParser& parser) {
  if (parser.capture == OscCaptureKind::none) return {};
  return {capture_data(parser), parser.capture_len};
}

// Stores the NUL as one more captured byte, subject to the same limit, and returns the text
// without it. Afterwards the captured length includes the NUL, so code that needs only the text
// must use the returned span. The data pointer is fetched after the append because that may have
// moved the buffer.
std::optional<std::span<uint8_t>> osc_parser_zero_terminate(OscParser& parser) {
  static constexpr uint8_t kNul = 0;
  if (parser.capture == OscCaptureKind::none) return std::nullopt;
  if (osc_parser_capture_bytes(parser, {&kNul, 1})) return std::nullopt;
  return std::span<uint8_t>{capture_data(parser), parser.capture_len - 1};
}

// Lets a payload parser refuse its input in one return statement, leaving the parser invalid until
// the next reset.
const OscCommand* osc_parser_reject(OscParser& parser) {
  parser.state = OscParserState::invalid;
  return nullptr;
}

// Gives the text of any state, whereas prefix_of leaves it empty for those without digits.
std::string_view osc_parser_state_name(OscParserState state) {
  return kStateInfo[index_of(state)].name;
}

void log_osc_allocator_required(OscParserState state) {
  log_warn("osc", "An allocator is required to process OSC {} but none was provided.",
           osc_parser_state_name(state));
}

void log_stream_invalid_osc() { log_warn("stream", "invalid OSC, should never happen"); }

}  // namespace plinket::terminal
