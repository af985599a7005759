// OSC 7501, through which a program reports its task status (state, id,
// app, title, message ...) or asks with "?" which states and kinds the
// terminal knows. The report is checked here, field by field, so that its
// handlers may rely on it; the command keeps only the payload and its state.
// Titles and messages are base64 of UTF-8 text without control characters.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "engine/base/error.h"
#include "engine/terminal/osc/osc_parser.h"

namespace plinket::terminal {

inline constexpr size_t kProgramStatusMaxPayload = 4087;
inline constexpr size_t kProgramStatusDecodeBytes = 2048;
inline constexpr size_t kProgramStatusMaxTitleBytes = 192;

const OscCommand* osc_parse_program_status(OscParser& parser, OscTerminator terminator);

// The state of a valid report, or why it is refused (TooLong, InvalidId,
// InvalidText, InvalidState): the first failing check decides.
Result<ProgramStatusState> program_status_check_report(std::string_view payload);

// The trimmed value of the last "msg" (or "title") field whose value is
// made of the value alphabet only; others are passed over.
std::optional<std::string_view> program_status_find_msg(std::string_view payload);
std::optional<std::string_view> program_status_find_title(std::string_view payload);

// Base64, padded when it ends in '=', else unpadded. TooLong past the
// buffer; InvalidText for bad base64, bad UTF-8 or control characters.
Result<std::span<const uint8_t>> program_status_decode_text(
    std::string_view encoded, std::span<uint8_t, kProgramStatusDecodeBytes> out);

}  // namespace plinket::terminal
