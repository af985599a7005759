// Turns terminal output, as the engine serialises it, into bytes that are
// harmless to store, to hand to automation callers and to replay into a
// terminal: printable text, tabs and line feeds, and with styling on SGR
// sequences and OSC 8 hyperlinks. Every other control and escape sequence
// is removed; cursor-forward becomes spaces.
#pragma once

#include <string>
#include <string_view>

namespace orvane::TerminalSnapshot {

// Never fails. Without `styled` the result holds no ESC at all; the result
// always ends with LF.
std::string safe(std::string_view output, bool styled);

// The input as valid UTF-8: each maximal invalid subpart becomes one
// U+FFFD, as the Unicode standard recommends.
std::string validUTF8(std::string_view bytes);

}  // namespace orvane::TerminalSnapshot
