#include "engine/cli/print_config_error.h"

namespace plinket::cli {

Result<void> print_config_error(ByteWriter& writer, const config::Diagnostic& diagnostic) {
  if (auto r = byte_writer_write_text(writer, "config error: "); !r) return r;
  if (auto r = config::diagnostic_format(diagnostic, writer); !r) return r;
  return byte_writer_write_byte(writer, '\n');
}

}  // namespace plinket::cli
