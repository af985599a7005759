// The whole record as configuration text, optionally with each key's
// documentation and only what differs from the defaults.
#include <optional>

#include "engine/configuration/record/config_format.h"
#include "engine/configuration/record/config_key_help.h"
#include "engine/config/values/format_entry.h"

namespace plinket::config {

namespace {

// Every piece between line feeds is a comment line, empty ones too, so a
// text ending in a line feed ends with a bare "# ".
Result<void> comment_lines(std::string_view text, ByteWriter& writer) {
  while (true) {
    size_t end = text.find('\n');
    if (auto r = format_comment_line(writer, text.substr(0, end)); !r) return r;
    if (end == std::string_view::npos) return {};
    text.remove_prefix(end + 1);
  }
}

Result<void> key_block(const ConfigFormatOptions& options, ConfigKey key, ByteWriter& writer) {
  std::string_view help = options.docs ? config_key_help(key) : std::string_view{};
  bool documented = help.data() != nullptr;
  if (documented) {
    if (auto r = comment_lines(help, writer); !r) return r;
  }
  if (auto r = config_format_key(options.config, key, writer); !r) return r;
  if (documented) return byte_writer_write_byte(writer, '\n');
  return {};
}

Result<void> all_keys(const ConfigFormatOptions& options, const Config* defaults, ByteWriter& writer) {
  for (size_t i = 0; i < kConfigKeyCount; ++i) {
    auto key = static_cast<ConfigKey>(i);
    if (defaults && config_key_equal(options.config, *defaults, key)) continue;
    if (!key_block(options, key, writer)) return fail(Error::WriteFailed);
  }
  return {};
}

}  // namespace

Result<void> config_format_all(const ConfigFormatOptions& options, ByteWriter& writer) {
  if (!options.changed) return all_keys(options, nullptr, writer);
  if (options.baseline) return all_keys(options, options.baseline, writer);
  auto defaults = config_default(options.alloc);
  if (!defaults) return fail(Error::WriteFailed);
  auto written = all_keys(options, &*defaults, writer);
  config_deinit(*defaults);
  return written;
}

}  // namespace plinket::config
