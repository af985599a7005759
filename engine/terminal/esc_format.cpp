/*
 * Appends ESC records and intermediate byte lists to a fmt output iterator; the two fmt formatters
 * forward to these functions, so a log call writes straight into its own buffer.
 */
#include "engine/terminal/esc_format.h"

#include "engine/base/format_to.h"

namespace plinket::terminal {

fmt::appender esc_format(fmt::appender out, const ParserEsc& esc) {
  out = fmt::format_to(out, "ESC ");
  // Bytes go out raw, not as numbers: intermediate 40 and final 66 give "ESC ( B".
  for (uint8_t byte : esc.intermediates) *out++ = static_cast<char>(byte);
  return fmt::format_to(out, " {:c}", static_cast<char>(esc.final));
}

fmt::appender intermediates_format(fmt::appender out, std::span<const uint8_t> intermediates) {
  // Doubled braces are fmt's escape for one literal brace; an empty list comes out as "{  }", with
  // two spaces.
  out = fmt::format_to(out, "{{ ");
  for (size_t i = 0; i < intermediates.size(); ++i) {
    if (i > 0) out = fmt::format_to(out, ", ");
    out = fmt::format_to(out, "{}", intermediates[i]);
  }
  return fmt::format_to(out, " }}");
}

}  // namespace plinket::terminal

fmt::format_context::iterator fmt::formatter<plinket::terminal::EscFormatted>::format(
    const plinket::terminal::EscFormatted& value, format_context& ctx) const {
  return plinket::terminal::esc_format(ctx.out(), value.esc);
}

fmt::format_context::iterator fmt::formatter<plinket::terminal::IntermediatesFormatted>::format(
    const plinket::terminal::IntermediatesFormatted& value, format_context& ctx) const {
  return plinket::terminal::intermediates_format(ctx.out(), value.intermediates);
}
