// The text form of a CSI record in log lines: "ESC [ ", the intermediates as
// received, " { ", the parameters in decimal, " } " and the final byte. The
// separator kinds are not shown.
#pragma once

#include <fmt/core.h>

#include "engine/terminal/parser.h"

namespace plinket::terminal {

fmt::appender csi_format(fmt::appender out, const ParserCsi& csi);

// A log argument that formats as `csi_format` writes.
struct CsiFormatted {
  const ParserCsi& csi;
};

}  // namespace plinket::terminal

template <>
struct fmt::formatter<plinket::terminal::CsiFormatted> {
  constexpr auto parse(format_parse_context& ctx) { return ctx.begin(); }
  format_context::iterator format(const plinket::terminal::CsiFormatted& value,
                                  format_context& ctx) const;
};
