/*
 * Gets a configuration, either the defaults or the loaded one, and prints its key bindings as
 * plain lines or as a table on the terminal. The command owns the configuration and frees it after
 * the printing; the printers borrow the bindings from it. The table printer answers false when it
 * has drawn nothing for want of a width, and the plain printer then takes over.
 */
#include "engine/cli/cli_list_keybinds.h"

#include <unistd.h>

#include <array>

#include "engine/cli/cli_args.h"
#include "engine/base/fd_writer.h"
#include "engine/cli/keybind_table.h"
#include "engine/configuration/load/config_load.h"
#include "engine/configuration/record/config.h"
#include "engine/input/keybinds.h"

namespace plinket::cli {

namespace {

struct ListKeybindsOptions {
  bool default_ = false;  // the option "default"
  bool docs = false;
  bool plain = false;
};

Result<void> print_plain(const CliContext& context, const input::Keybinds& keybinds, bool docs) {
  std::array<uint8_t, 1024> buffer;
  ByteWriter out = fd_writer(context.out_fd, buffer);
  if (auto r = input::keybinds_format_docs(keybinds, {"keybind", &out}, docs); !r) return r;
  return byte_writer_flush(out);
}

// The docs option reaches print_plain alone; the table is drawn without it.
CliResult list(const CliContext& context, const ListKeybindsOptions& options, const input::Keybinds& keybinds) {
  if (options.plain || isatty(context.out_fd) != 1) {
    if (auto r = print_plain(context, keybinds, options.docs); !r) return fail(r.error());
    return 0;
  }
  IoContext& io = context.io != nullptr ? *context.io : global_state().io_context;
  auto drawn = keybind_table_print(io, context.allocator, context.environment, keybinds);
  if (!drawn) return fail(drawn.error());
  // A terminal without a width gets the plain lines once it is restored.
  if (!*drawn) {
    if (auto r = print_plain(context, keybinds, options.docs); !r) return fail(r.error());
  }
  return 0;
}

}  // namespace

CliResult cli_list_keybinds(const CliContext& context) {
  ListKeybindsOptions options;
  const CliOption fields[] = {
      {.name = "default", .boolean = &options.default_},
      {.name = "docs", .boolean = &options.docs},
      {.name = "plain", .boolean = &options.plain},
  };
  if (auto parsed = cli_args_parse(context.arguments, fields, {.config_keys = true}); !parsed) {
    return fail(parsed.error());
  }
  auto config = options.default_ ? config::config_default(context.allocator) : config::config_load_all(context.allocator);
  if (!config) return fail(config.error());
  // The bindings are a part of config, so the result is kept while config_deinit runs and returned
  // after it.
  CliResult result = list(context, options, config->keybind);
  config::config_deinit(*config);
  return result;
}

}  // namespace plinket::cli
