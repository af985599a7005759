#include "engine/config/values/format_entry.h"

namespace plinket::config {

Result<void> format_entry_string(std::string_view key, std::string_view value, ByteWriter& writer) {
  if (auto r = byte_writer_write_text(writer, key); !r) return r;
  if (auto r = byte_writer_write_text(writer, " = "); !r) return r;
  if (auto r = byte_writer_write_text(writer, value); !r) return r;
  return byte_writer_write_byte(writer, '\n');
}

Result<void> format_entry_empty(std::string_view key, ByteWriter& writer) {
  return format_entry_string(key, {}, writer);
}

}  // namespace plinket::config
