/*
 * Writes one log line for each CSI warning it is handed. The same macro list that defines the
 * CsiWarning enumerators also builds a table here, so a warning's number finds its row. That row
 * says whether repeats are dropped, which text comes first and how the argument after it is
 * written. A warning marked once must claim its value before anything is formatted.
 */
#include "engine/terminal/stream_csi_log.h"

#include <fmt/format.h>

#include <array>
#include <string_view>

#include "engine/base/log.h"
#include "engine/terminal/csi_format.h"
#include "engine/terminal/stream_warned_values.h"

namespace plinket::terminal {

namespace {

struct CsiWarningEntry {
  CsiLogArg arg;
  bool once;
  std::string_view text;
};

// The array length comes from the number of rows. The macro's arg is pasted after CsiLogArg::, so
// a row must name an enumerator exactly, and the initializers follow the field order of
// CsiWarningEntry.
constexpr std::array kCsiWarnings{
#define PLINKET_CSI_WARNING_ENTRY(name, arg, once, text) \
  CsiWarningEntry{CsiLogArg::arg, once, text},
    PLINKET_CSI_WARNINGS(PLINKET_CSI_WARNING_ENTRY)
#undef PLINKET_CSI_WARNING_ENTRY
};

struct Intermediates {
  std::span<const uint8_t> bytes;
};

}  // namespace

}  // namespace plinket::terminal

// A specialization of fmt::formatter can't be declared inside plinket::terminal, so that namespace
// is closed above and reopened below. It must also come before the first use with Intermediates.
template <>
struct fmt::formatter<plinket::terminal::Intermediates> : fmt::formatter<std::string_view> {
  auto format(const plinket::terminal::Intermediates& value, format_context& ctx) const {
    auto out = ctx.out();
    // Bytes go out unescaped and without separators: 0x3F 0x21 prints as "?!", and an empty span
    // prints nothing.
    for (uint8_t byte : value.bytes) *out++ = static_cast<char>(byte);
    return out;
  }
};

namespace plinket::terminal {

void stream_csi_warn(CsiWarning warning, const ParserCsi& csi, uint16_t value) {
  const CsiWarningEntry& entry = kCsiWarnings[static_cast<size_t>(warning)];
  // The claim is made with the value alone, and only for once rows, so other warnings never use up
  // a value.
  if (entry.once && !stream_warned_values_claim(value)) return;
  LogLevel level = warning == CsiWarning::t_no_params ? LogLevel::error : LogLevel::warning;
  std::string_view text = entry.text;
  switch (entry.arg) {
    case CsiLogArg::sequence: {
      CsiFormatted sequence{csi};
      // make_format_args holds references to its arguments, which is why text and sequence are
      // named locals that outlive the call.
      return log_vwrite(level, "stream", "{}{}", fmt::make_format_args(text, sequence));
    }
    case CsiLogArg::intermediates: {
      // The letter comes from value, not from csi, so finals handled alike can share one: ESC [
      // ?5k is logged as "CSI A".
      auto final = static_cast<char>(value);
      Intermediates bytes{csi.intermediates};
      return log_vwrite(level, "stream", "{}{} with intermediates: {}",
                        fmt::make_format_args(text, final, bytes));
    }
    case CsiLogArg::number:
      return log_vwrite(level, "stream", "{}{}", fmt::make_format_args(text, value));
    case CsiLogArg::backing_int:
      return log_vwrite(level, "stream", "{}@fromBackingInt({})",
                        fmt::make_format_args(text, value));
  }
}

}  // namespace plinket::terminal
