// A range of a terminal's text to read back: two engine points, the whole
// screen with its scrollback, what is visible, or the selection.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "engine/plinket.h"

namespace orvane {

struct TerminalTextRange {
  struct Cells {
    plinket_point_s from;
    plinket_point_s to;
  };
  enum class Whole : uint8_t { screen, viewport, selection };

  std::variant<Cells, Whole> value;

  static TerminalTextRange cells(plinket_point_s from, plinket_point_s to) { return {Cells{from, to}}; }
  static TerminalTextRange screen() { return {Whole::screen}; }
  static TerminalTextRange viewport() { return {Whole::viewport}; }
  static TerminalTextRange selection() { return {Whole::selection}; }
};

// The text of UTF-8 bytes, each invalid sequence replaced by U+FFFD.
std::string terminalRepairUtf8(std::string_view bytes);

}  // namespace orvane
