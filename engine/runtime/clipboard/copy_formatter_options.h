// The formatter options of everything copied or written out of a terminal:
// its palette and its current foreground and background, where a colour
// the program set wins over the configured one.
#pragma once

#include "engine/terminal/formatter/formatter.h"

namespace plinket::terminal {
struct Terminal;
}

namespace plinket::runtime {

// The terminal must outlive the options (the palette is borrowed).
terminal::FormatterOptions copy_formatter_options(const terminal::Terminal& terminal, terminal::FormatterFormat format,
                                                  bool unwrap, bool trim);

}  // namespace plinket::runtime
