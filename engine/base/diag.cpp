/*
 * Builds the message in three writes and returns the first failure, which can leave the earlier
 * pieces already written.
 */
#include "engine/base/diag.h"

namespace plinket {

Result<void> diag_write_invalid_value(ByteWriter& writer, std::optional<std::string_view> value) {
  if (auto r = byte_writer_write_text(writer, "invalid value \""); !r) return r;
  if (auto r = byte_writer_write_text(writer, value.value_or("null")); !r) return r;
  return byte_writer_write_byte(writer, '"');
}

}  // namespace plinket
