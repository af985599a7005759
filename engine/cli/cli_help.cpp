/*
 * Prints a fixed introduction, one line for each action and a fixed closing. cli_help checks the
 * options first, so a bad option ends the run before any text goes out, then puts a buffered
 * writer on the context's descriptor. cli_help_write fills that writer and leaves the flush to its
 * caller.
 */
#include "engine/cli/cli_help.h"

#include <array>
#include <string_view>

#include "engine/base/cli_action.h"
#include "engine/cli/cli_args.h"
#include "engine/base/fd_writer.h"

namespace plinket::cli {

namespace {

constexpr std::string_view kUsage =
    "Usage: plinket [+action] [options]\n"
    "\n"
    "Run a specific helper action of the Plinket terminal engine.\n"
    "\n"
    "On Linux, `plinket` runs only actions: the terminal emulator is the\n"
    "application, `orvane`, which takes the same actions, such as\n"
    "`orvane +version`.\n"
    "\n"
    "The actions that read the configuration (+show-config, +validate-config\n"
    "and +list-keybinds) take every configuration key as a command line option.\n"
    "To specify a configuration key, use the `--<key>=<value>` syntax\n"
    "where key and value are the same format you'd put into a configuration\n"
    "file. For example, `--font-size=12` or `--font-family=\"Fira Code\"`.\n"
    "\n"
    "To see a list of all available configuration options with their\n"
    "documentation, run `plinket +show-config --default --docs`.\n"
    "\n"
    "Available actions:\n"
    "\n";

constexpr std::string_view kClosing =
    "\n"
    "Specify `+<action> --help` to see the help for a specific action,\n"
    "where `<action>` is one of actions listed above.\n";

// The shared action list is expanded in its own order, so an action added there shows up in +help
// with no change here.
constexpr std::array kActions = {
#define PLINKET_CLI_HELP_ACTION(id, name) CliAction::id,
    PLINKET_CLI_ACTIONS(PLINKET_CLI_HELP_ACTION)
#undef PLINKET_CLI_HELP_ACTION
};

}  // namespace

Result<void> cli_help_write(ByteWriter& out) {
  if (auto r = byte_writer_write_text(out, kUsage); !r) return r;
  // An action named "version" gives the line "  +version". The first failed write ends the
  // listing, which may leave part of it written.
  for (CliAction action : kActions) {
    if (auto r = byte_writer_write_text(out, "  +"); !r) return r;
    if (auto r = byte_writer_write_text(out, cli_action_name(action)); !r) return r;
    if (auto r = byte_writer_write_byte(out, '\n'); !r) return r;
  }
  return byte_writer_write_text(out, kClosing);
}

CliResult cli_help(const CliContext& context) {
  bool help = false;
  const CliOption options[] = {{.name = "help", .boolean = &help}};
  if (auto parsed = cli_args_parse(context.arguments, options); !parsed) return fail(parsed.error());
  std::array<uint8_t, 2048> buffer;
  ByteWriter out = fd_writer(context.out_fd, buffer);
  if (auto r = cli_help_write(out); !r) return fail(r.error());
  // The end of the text may still sit in the stack buffer, which is gone once this function
  // returns. A write error can also first show up here, so status 0 has to wait for the flush.
  if (auto r = byte_writer_flush(out); !r) return fail(r.error());
  return 0;
}

}  // namespace plinket::cli
