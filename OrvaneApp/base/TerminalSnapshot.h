// Turns terminal output, as the engine serialises it, into bytes that are
// harmless to store, to hand to automation callers and to replay into a
// terminal: printable text, tabs and line feeds, and with styling on SGR
// sequences and OSC 8 hyperlinks. Every other control and escape sequence
// is removed; cursor-forward becomes spaces, never past the row's end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane::TerminalSnapshot {

// The widest row the spaces of cursor moves fill: wider than any terminal
// Orvane shows, and the bound of what a move can make of a few bytes.
inline constexpr size_t rowLimit = 4096;

// Never fails. Without `styled` the result holds no ESC at all; the result
// always ends with LF.
std::string safe(std::string_view output, bool styled);

// Whether the bytes are already what the filter writes with styling, so
// that filtering them drops, changes and adds nothing but the closing
// sequences: valid UTF-8 without C1 controls, no control but TAB and LF,
// and no escape sequence but SGR and OSC 8 ended by ESC \.
bool isFiltered(std::string_view bytes);

// The input as valid UTF-8: each maximal invalid subpart becomes one
// U+FFFD, as the Unicode standard recommends.
std::string validUTF8(std::string_view bytes);

}  // namespace orvane::TerminalSnapshot
