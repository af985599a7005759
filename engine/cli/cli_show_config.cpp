#include "engine/cli/cli_show_config.h"

#include "engine/cli/cli_args.h"
#include "engine/base/fd_writer.h"
#include "engine/cli/pager.h"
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
  Pager pager;
  if (options.no_pager) {
    pager.writer = fd_writer(context.out_fd, pager.buffer);
  } else {
    pager_open(pager, context.out_fd, context.environment);
  }
  const bool changed = options.changes_only && !options.default_;
  Result<void> written = config::config_format_all({context.allocator, *config, options.docs, changed}, pager.writer);
  if (written) written = byte_writer_flush(pager.writer);
  pager_close(pager);
  config::config_deinit(*config);
  if (!written) return fail(written.error());
  return 0;
}

}  // namespace plinket::cli
