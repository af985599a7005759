/*
 * Writes a parsed CSI record piece by piece to an fmt output iterator, and lets a log call do the
 * same through the CsiFormatted formatter.
 */
#include "engine/terminal/csi_format.h"

#include "engine/base/format_to.h"

namespace plinket::terminal {

// Intermediate ?, parameter 25 and final h give "ESC [ ? { 25 } h"; without parameters the braces
// hold just two spaces.
fmt::appender csi_format(fmt::appender out, const ParserCsi& csi) {
  out = fmt::format_to(out, "ESC [ ");
  for (uint8_t byte : csi.intermediates) *out++ = static_cast<char>(byte);
  out = fmt::format_to(out, " {{ ");
  for (size_t i = 0; i < csi.params.size(); ++i) {
    if (i > 0) out = fmt::format_to(out, ", ");
    out = fmt::format_to(out, "{}", csi.params[i]);
  }
  return fmt::format_to(out, " }} {:c}", static_cast<char>(csi.final));
}

}  // namespace plinket::terminal

fmt::format_context::iterator fmt::formatter<plinket::terminal::CsiFormatted>::format(
    const plinket::terminal::CsiFormatted& value, format_context& ctx) const {
  return plinket::terminal::csi_format(ctx.out(), value.csi);
}
