// The text forms of an ESC record in log lines: "ESC ", the intermediates as
// received, a space and the final byte; and a list of intermediate bytes in
// decimal, "{ 40, 41 }".
#pragma once

#include <fmt/core.h>

#include <cstdint>
#include <span>

#include "engine/terminal/parser.h"

namespace plinket::terminal {

fmt::appender esc_format(fmt::appender out, const ParserEsc& esc);
fmt::appender intermediates_format(fmt::appender out, std::span<const uint8_t> intermediates);

// Log arguments that format as the functions above write.
struct EscFormatted {
  const ParserEsc& esc;
};
struct IntermediatesFormatted {
  std::span<const uint8_t> intermediates;
};

}  // namespace plinket::terminal

template <>
struct fmt::formatter<plinket::terminal::EscFormatted> {
  constexpr auto parse(format_parse_context& ctx) { return ctx.begin(); }
  format_context::iterator format(const plinket::terminal::EscFormatted& value,
                                  format_context& ctx) const;
};

template <>
struct fmt::formatter<plinket::terminal::IntermediatesFormatted> {
  constexpr auto parse(format_parse_context& ctx) { return ctx.begin(); }
  format_context::iterator format(const plinket::terminal::IntermediatesFormatted& value,
                                  format_context& ctx) const;
};
