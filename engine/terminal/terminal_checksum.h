// The rectangle checksum a program asks for with DECRQCRA: a sum over the
// cells of a rectangle of the active screen (origin mode moves it into the
// scroll region), shaped by the terminal's XTCHECKSUM options.
#pragma once

#include <cstdint>

namespace plinket::terminal {

struct ChecksumRequest;
struct Terminal;

uint16_t terminal_rect_checksum(const Terminal& terminal, const ChecksumRequest& request);

}  // namespace plinket::terminal
