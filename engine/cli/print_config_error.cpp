/*
 * Turns a configuration diagnostic into the text a user reads. typed_option decides whether the
 * argument can be quoted as it was typed; cli_diagnostic_write puts it before the message or falls
 * back to the general formatter, and print_config_error makes one line of that. A failed write
 * ends the output at once, so part of the line may already be written.
 */
#include "engine/cli/print_config_error.h"

#include <optional>
#include <string_view>

namespace plinket::cli {

namespace {

// The argument a command-line diagnostic is about, up to its "=": only
// when it is the one whose key the diagnostic gives.
std::optional<std::string_view> typed_option(const config::Diagnostic& diagnostic,
                                             std::span<const char* const> arguments) {
  const uint64_t position = diagnostic.location.index;
  // Position 0 is ruled out before `position - 1` is used as an index, since it would wrap around.
  if (diagnostic.location.kind != config::DiagnosticLocationKind::cli || diagnostic.key.empty() ||
      position == 0 || position > arguments.size() || arguments[position - 1] == nullptr) {
    return std::nullopt;
  }
  const std::string_view argument = arguments[position - 1];
  if (argument == diagnostic.key) return argument;  // a word that is no option at all
  const std::string_view name = argument.substr(0, argument.find('='));
  // The value is cut off: "--cp=3" with the key "cp" gives "--cp".
  if (name.starts_with("--") && name.substr(2) == diagnostic.key) return name;
  return std::nullopt;
}

}  // namespace

Result<void> cli_diagnostic_write(ByteWriter& writer, const config::Diagnostic& diagnostic,
                                  std::span<const char* const> arguments) {
  const std::optional<std::string_view> typed = typed_option(diagnostic, arguments);
  if (!typed) return config::diagnostic_format(diagnostic, writer);
  if (auto r = byte_writer_write_text(writer, *typed); !r) return r;
  if (auto r = byte_writer_write_text(writer, ": "); !r) return r;
  return byte_writer_write_text(writer, diagnostic.message);
}

Result<void> print_config_error(ByteWriter& writer, const config::Diagnostic& diagnostic,
                                std::span<const char* const> arguments) {
  if (auto r = byte_writer_write_text(writer, "config error: "); !r) return r;
  if (auto r = cli_diagnostic_write(writer, diagnostic, arguments); !r) return r;
  return byte_writer_write_byte(writer, '\n');
}

}  // namespace plinket::cli
