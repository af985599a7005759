// The terminal's capabilities as XTGETTCAP reports them: a table, built at
// compile time, from a capability name in upper-case hex to the whole reply
// for it (ESC P 1 + r, the key, = and the value in hex for numbers and
// strings, ESC \). Each reply is followed by a NUL that is not part of it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace plinket::terminal {

// The reply for a name given in upper-case hex (2 to 7 characters of name,
// so 4 to 14 bytes of key), or nothing for a name the terminal does not
// have.
std::optional<std::span<const uint8_t>> xtgettcap_reply(std::span<const uint8_t> hex_name);

// What a name the terminal does not have is answered with, so that the
// asking program need not wait for its own time-out.
inline constexpr std::string_view kXtgettcapUnknownReply = "\033P0+r\033\\";

// Every name gets one answer: the table's reply, or the unknown one. Both
// live as long as the program and are followed by a NUL.
std::span<const uint8_t> xtgettcap_answer(std::span<const uint8_t> hex_name);

}  // namespace plinket::terminal
