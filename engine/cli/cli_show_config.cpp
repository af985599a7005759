/*
 * Prints the configuration by formatting it into a pager or straight to the output. The options
 * pick the source, either the bare defaults or the loaded configuration, and a changes-only
 * listing is compared with a second, finalised set of defaults. Both records are freed by hand, so
 * a write error is held back until the clean-up has run.
 */
#include "engine/cli/cli_show_config.h"

#include <optional>

#include "engine/cli/cli_args.h"
#include "engine/base/fd_writer.h"
#include "engine/cli/pager.h"
#include "engine/configuration/load/config_finalize.h"
#include "engine/configuration/load/config_load.h"
#include "engine/configuration/record/config.h"
#include "engine/configuration/record/config_format.h"

namespace plinket::cli {

namespace {

struct ShowConfigOptions {
  bool default_ = false;  // the option "default"
  bool changes_only = true;
  bool docs = false;
  bool no_pager = false;
};

// The defaults as finalising makes them on this machine (the shell, the
// desktop's click interval): a user who changed nothing sees nothing.
Result<config::Config> finalised_defaults(const Allocator& allocator) {
  auto defaults = config::config_default(allocator);
  if (!defaults) return defaults;
  if (auto r = config::config_finalize(*defaults); !r) {
    // The caller gets only the error, so the record must be freed here.
    config::config_deinit(*defaults);
    return fail(r.error());
  }
  return defaults;
}

}  // namespace

CliResult cli_show_config(const CliContext& context) {
  ShowConfigOptions options;
  const CliOption fields[] = {
      {.name = "default", .boolean = &options.default_},
      {.name = "changes-only", .boolean = &options.changes_only, .boolean_default = true},
      {.name = "docs", .boolean = &options.docs},
      {.name = "no-pager", .boolean = &options.no_pager},
  };
  if (auto parsed = cli_args_parse(context.arguments, fields, {.config_keys = true}); !parsed) {
    return fail(parsed.error());
  }
  auto config = options.default_ ? config::config_default(context.allocator) : config::config_load_all(context.allocator);
  if (!config) return fail(config.error());
  // With --default there is nothing to compare, so changes_only, which is true unless turned off,
  // is overridden and the defaults are listed in full.
  const bool changed = options.changes_only && !options.default_;
  std::optional<config::Config> baseline;
  if (changed) {
    auto made = finalised_defaults(context.allocator);
    if (!made) {
      config::config_deinit(*config);
      return fail(made.error());
    }
    // From here baseline is the one to free; made is left alone.
    baseline = std::move(*made);
  }
  Pager pager;
  if (options.no_pager) {
    pager.writer = fd_writer(context.out_fd, pager.buffer);
  } else {
    pager_open(pager, context.out_fd, context.environment);
  }
  Result<void> written = config::config_format_all(
      {context.allocator, *config, options.docs, changed, baseline ? &*baseline : nullptr}, pager.writer);
  if (baseline) config::config_deinit(*baseline);
  // A format error skips the flush and is kept; the pager is still closed and the record freed
  // before it is returned.
  if (written) written = byte_writer_flush(pager.writer);
  pager_close(pager);
  config::config_deinit(*config);
  if (!written) return fail(written.error());
  return 0;
}

}  // namespace plinket::cli
