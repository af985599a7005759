#include "engine/config/values/format_duration.h"

#include <charconv>

namespace plinket::config {

void format_duration(Duration duration, ByteWriter& writer) {
  uint64_t rest = duration.nanoseconds;
  bool first = true;
  for (const DurationUnit& unit : kDurationUnits) {
    if (unit.nanoseconds > rest) continue;
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, rest / unit.nanoseconds).ptr;
    rest %= unit.nanoseconds;
    bool written = (first || byte_writer_write_byte(writer, ' ')) &&
                   byte_writer_write_text(writer, {digits, static_cast<size_t>(end - digits)}) &&
                   byte_writer_write_text(writer, unit.name);
    if (!written) return;
    first = false;
  }
}

}  // namespace plinket::config
