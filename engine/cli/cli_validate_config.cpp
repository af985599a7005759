/*
 * Loads a configuration and reports its diagnostics through a small buffer on the error
 * descriptor. Control runs from option parsing to load, which returns a finalised record or an
 * error, and then to write_diagnostics, whose count decides the status. A loaded record belongs to
 * cli_validate_config, which releases it on success and on a failed write alike.
 */
#include "engine/cli/cli_validate_config.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/errno_answer.h"
#include "engine/base/fd_writer.h"
#include "engine/cli/cli_args.h"
#include "engine/cli/cli_failure.h"
#include "engine/cli/print_config_error.h"
#include "engine/configuration/load/config_finalize.h"
#include "engine/configuration/load/config_load.h"
#include "engine/configuration/record/config.h"

namespace plinket::cli {

namespace {

constexpr size_t kPathMax = 1024;

// A path that runs through a regular file, such as "a.conf/b", gives ENOTDIR, which is answered
// here as FileNotFound.
Error realpath_error(int err) {
  static constexpr int kToldApart[] = {ENOENT, EACCES, ENAMETOOLONG, ELOOP};
  static constexpr ErrnoAnswer kOwn[] = {{ENOTDIR, Error::FileNotFound}};
  return errno_answer(err, kToldApart, kOwn);
}

// The path resolved against the current folder, links resolved.
Result<std::string> resolve(std::string_view path) {
  // The longest path taken is 1023 bytes; a longer one is refused before it is copied.
  if (path.size() >= kPathMax) return fail(Error::NameTooLong);
  std::string given(path);
  char resolved[PATH_MAX];
  if (realpath(given.c_str(), resolved) == nullptr) {
    // errno is saved first, because building the note allocates and may overwrite it.
    const int err = errno;
    cli_failure_note("the configuration file \"" + given + "\" cannot be read: " + std::strerror(err));
    return fail(realpath_error(err));
  }
  std::string absolute(resolved);
  // A short name can resolve to a long path through links or a deep current folder, so the limit
  // is checked again.
  if (absolute.size() >= kPathMax) return fail(Error::NameTooLong);
  return absolute;
}

// The standard loading finalises the record itself; a named file is
// finalised here. A second finalisation would load the theme again over
// its own replayed lines and say each of its problems twice.
Result<config::Config> load(const CliContext& context, std::optional<std::string_view> config_file) {
  if (!config_file) return config::config_load_all(context.allocator);
  auto path = resolve(*config_file);
  if (!path) return fail(path.error());
  auto config = config::config_default(context.allocator);
  if (!config) return config;
  Result<void> loaded = config::config_load_file(*config, context.allocator, *path);
  // An empty file is a configuration without settings, nothing wrong.
  if (!loaded && loaded.error() == Error::FileIsEmpty) loaded = {};
  // This note is only for the named file itself, so it comes before the includes and the
  // finalisation can replace the result.
  if (!loaded) cli_failure_note("the configuration file \"" + *path + "\" cannot be read");
  // Each step needs the one before it to succeed, and finalisation comes last so that it sees the
  // settings of the includes too.
  if (loaded) loaded = config::config_load_recursive_files(*config, context.allocator);
  if (loaded) loaded = config::config_finalize(*config);
  if (!loaded) {
    // The record is not handed out on this path, so it is released here. The error lives in
    // `loaded` and outlasts it.
    config::config_deinit(*config);
    return fail(loaded.error());
  }
  return config;
}

// Returns how many diagnostics were written and stops at the first failed write. Nothing is
// flushed here, so the caller must do that.
Result<size_t> write_diagnostics(ByteWriter& err, const config::Config& config,
                                 std::span<const char* const> arguments) {
  const auto entries = config._diagnostics.entries.span();
  size_t written = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (auto r = cli_diagnostic_write(err, entries[i], arguments); !r) return fail(r.error());
    if (auto r = byte_writer_write_byte(err, '\n'); !r) return fail(r.error());
    ++written;
  }
  return written;
}

}  // namespace

CliResult cli_validate_config(const CliContext& context) {
  std::optional<std::string_view> config_file;
  const CliOption fields[] = {{.name = "config-file", .text = &config_file}};
  if (auto parsed = cli_args_parse(context.arguments, fields, {.config_keys = true}); !parsed) {
    return fail(parsed.error());
  }
  // The problems are complaints: a good configuration prints nothing.
  std::array<uint8_t, 1024> buffer;
  ByteWriter err = fd_writer(context.err_fd, buffer);
  auto config = load(context, config_file);
  if (!config) return fail(config.error());
  // The result is held back instead of returned at once, so that the record is released and the
  // buffer flushed even after a failed write.
  Result<size_t> written = write_diagnostics(err, *config, context.arguments);
  config::config_deinit(*config);
  // Short output may still sit in the buffer, so a status is given only once the flush has
  // succeeded.
  Result<void> flushed = byte_writer_flush(err);
  if (!flushed) return fail(flushed.error());
  if (!written) return fail(written.error());
  return *written > 0 ? 1 : 0;
}

}  // namespace plinket::cli
