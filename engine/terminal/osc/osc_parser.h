// The OSC string parser. The VT parser resets it when an OSC string starts,
// feeds it the body and ends it with the byte that ended the string. It
// recognises the OSC number with a fixed trie (one state per recognised
// prefix, no integer parsing), captures the payload after the first ';' and
// can keep an unrecognised OSC whole, within a limit its owner chooses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/terminal/osc/osc_command.h"

namespace plinket::terminal {

// What ';' does in a state: nothing (the OSC is unknown), or start a capture
// of one of three kinds.
enum class OscSemicolon : uint8_t { none, fixed, allocator_required, allocating };

// One row per state: enumerator, name, what ';' does. The recognised numbers
// are named by their digits (the enumerator `osc_N` stands for the name "N"),
// and the trie follows from the names: a digit moves from "N" to "N" + digit
// when such a state exists.
#define PLINKET_OSC_PARSER_STATES(X)                                          \
  X(start, "start", none) X(invalid, "invalid", none)                         \
  X(unknown, "unknown", none) X(unknown_truncated, "unknown_truncated", none) \
  X(osc_0, "0", fixed) X(osc_1, "1", fixed) X(osc_2, "2", fixed)              \
  X(osc_3, "3", none) X(osc_4, "4", allocator_required)                       \
  X(osc_5, "5", allocator_required) X(osc_6, "6", none) X(osc_7, "7", fixed)  \
  X(osc_8, "8", fixed) X(osc_9, "9", fixed) X(osc_30, "30", none)             \
  X(osc_300, "300", none) X(osc_3008, "3008", fixed)                          \
  X(osc_10, "10", allocator_required) X(osc_11, "11", allocator_required)     \
  X(osc_12, "12", allocator_required) X(osc_13, "13", allocator_required)     \
  X(osc_14, "14", allocator_required) X(osc_15, "15", allocator_required)     \
  X(osc_16, "16", allocator_required) X(osc_17, "17", allocator_required)     \
  X(osc_18, "18", allocator_required) X(osc_19, "19", allocator_required)     \
  X(osc_21, "21", allocator_required) X(osc_22, "22", fixed)                  \
  X(osc_52, "52", allocating) X(osc_55, "55", none) X(osc_66, "66", allocating) \
  X(osc_72, "72", allocating) X(osc_75, "75", none) X(osc_750, "750", none)   \
  X(osc_7501, "7501", allocating) X(osc_77, "77", none)                       \
  X(osc_99, "99", allocating) X(osc_104, "104", allocator_required)           \
  X(osc_105, "105", allocator_required) X(osc_110, "110", allocator_required) \
  X(osc_111, "111", allocator_required) X(osc_112, "112", allocator_required) \
  X(osc_113, "113", allocator_required) X(osc_114, "114", allocator_required) \
  X(osc_115, "115", allocator_required) X(osc_116, "116", allocator_required) \
  X(osc_117, "117", allocator_required) X(osc_118, "118", allocator_required) \
  X(osc_119, "119", allocator_required) X(osc_133, "133", fixed)              \
  X(osc_552, "552", none) X(osc_777, "777", fixed) X(osc_1337, "1337", fixed) \
  X(osc_5522, "5522", allocating)

enum class OscParserState : uint8_t {
#define PLINKET_OSC_STATE_ENUM(name, text, semicolon) name,
  PLINKET_OSC_PARSER_STATES(PLINKET_OSC_STATE_ENUM)
#undef PLINKET_OSC_STATE_ENUM
};

inline constexpr size_t kOscParserStateCount = 55;
inline constexpr size_t kOscFixedCaptureBytes = 2048;

enum class OscCaptureKind : uint8_t { none, fixed, allocating };

// Invariants: `capture_len` <= `capture_limit`; a fixed capture holds its
// bytes in `buffer` (limit at most 2048); an allocating one in `heap`, of
// `heap_capacity` bytes from `alloc`, owned until the next reset. The
// command's slices point into the capture.
struct OscParser {
  std::optional<Allocator> alloc;
  uint64_t capture_max_bytes = 0;
  uint64_t unknown_max_bytes = 0;  // 0: unrecognised OSCs are dropped
  OscParserState state = OscParserState::start;
  OscCaptureKind capture = OscCaptureKind::none;
  uint8_t* heap = nullptr;
  size_t heap_capacity = 0;
  size_t capture_len = 0;
  uint64_t capture_limit = 0;
  OscCommand command;
  uint8_t buffer[kOscFixedCaptureBytes];
};

// Frees what the previous command and capture own; back to `start`.
void osc_parser_reset(OscParser& parser);
void osc_parser_deinit(OscParser& parser);

// Body bytes (0x20 and above). Same result as feeding them one at a time.
void osc_parser_put_slice(OscParser& parser, std::span<const uint8_t> bytes);
inline void osc_parser_next(OscParser& parser, uint8_t byte) {
  osc_parser_put_slice(parser, {&byte, 1});
}

// Ends the OSC with the byte that ended it (BEL, ESC, CAN, SUB, or none).
// The command stays owned by the parser until its next reset.
const OscCommand* osc_parser_end(OscParser& parser, std::optional<uint8_t> terminator);

// Starts an unknown capture seeded with the current prefix and, when
// `append_byte` is set, the byte that broke the trie.
void osc_parser_capture_unknown(OscParser& parser, uint8_t byte, bool append_byte);

// Appends what fits under the capture limit; true when not all of it did.
bool osc_parser_capture_bytes(OscParser& parser, std::span<const uint8_t> bytes);

// The captured bytes so far.
std::span<const uint8_t> osc_parser_captured(const OscParser& parser);

// For the payload parsers, which read the capture at the end of the OSC.

// Whether a ';' after the number started the payload capture.
inline bool osc_parser_capturing(const OscParser& parser) {
  return parser.capture != OscCaptureKind::none;
}

// The captured bytes, writable: parsers overwrite separators with NULs.
std::span<uint8_t> osc_parser_captured_mut(OscParser& parser);

// Appends a NUL after the payload (an allocating capture grows, never past
// its limit) so that texts of the command end in one inside the capture.
// Returns the payload without the NUL; none when there is no room for it.
std::optional<std::span<uint8_t>> osc_parser_zero_terminate(OscParser& parser);

// Refuses the payload: the state becomes `invalid` and the end yields nothing.
const OscCommand* osc_parser_reject(OscParser& parser);

inline std::string_view osc_text(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string_view osc_parser_state_name(OscParserState state);

void log_osc_allocator_required(OscParserState state);
void log_stream_invalid_osc();

}  // namespace plinket::terminal
