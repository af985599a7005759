/*
 * Prints the documentation of a configuration key or a key binding action. read_arguments collects
 * the names, cli_explain_config picks one of them together with the tables to search, and
 * help_text looks it up. A text that is found goes out through the pager or, with `--no-pager`,
 * straight to the output descriptor; usage and unknown names go to standard error with status 1.
 */
#include "engine/cli/cli_explain_config.h"

#include <array>
#include <optional>
#include <string_view>

#include "engine/base/fd_writer.h"
#include "engine/cli/cli_args.h"
#include "engine/cli/pager.h"
#include "engine/configuration/record/config_key_help.h"
#include "engine/input/action_help.h"

namespace plinket::cli {

namespace {

constexpr std::string_view kUsage =
    "Usage: plinket +explain-config <option>\n"
    "       plinket +explain-config --option=<option>\n"
    "       plinket +explain-config --keybind=<action>\n";

// Names point into the process arguments, which outlive the action.
struct ExplainNames {
  // Unset and empty differ: `--option=` sets an empty name, which is reported as unknown, while no
  // name at all brings up the usage. A repeated argument replaces the earlier one, so `a b` looks
  // up b.
  std::optional<std::string_view> keybind;
  std::optional<std::string_view> option;
  std::optional<std::string_view> positional;
  bool no_pager = false;
};

Result<ExplainNames> read_arguments(std::span<const char* const> arguments) {
  ExplainNames names;
  CliArgIterator iterator{arguments};
  while (auto argument = cli_arg_iterator_next(iterator)) {
    if (argument->starts_with("--option=")) {
      // 9 is the length of `--option=`, as 10 is that of `--keybind=` below, so
      // `--option=font-size` leaves `font-size`.
      names.option = argument->substr(9);
    } else if (argument->starts_with("--keybind=")) {
      names.keybind = argument->substr(10);
    } else if (*argument == "--no-pager") {
      names.no_pager = true;
    } else if (*argument == "--help" || *argument == "-h") {
      return fail(Error::ActionHelpRequested);
    } else if (!argument->starts_with('-')) {
      // An empty argument lands here as well, since it does not start with a dash. Other dashed
      // arguments match no branch and are dropped.
      names.positional = *argument;
    }
  }
  return names;
}

enum class Lookup : uint8_t { options, actions, both };

// A null data pointer, not a length of zero, means that nothing was found. With `both`, keys are
// searched first and an action is tried only if no key has the name.
std::string_view help_text(std::string_view name, Lookup lookup) {
  std::string_view text;
  if (lookup != Lookup::actions) text = config::config_key_help_text(name);
  if (text.data() == nullptr && lookup != Lookup::options) text = input::action_help_text(name);
  return text;
}

Result<void> write_explanation(ByteWriter& out, std::string_view text) {
  if (auto r = byte_writer_write_text(out, text); !r) return r;
  if (auto r = byte_writer_write_byte(out, '\n'); !r) return r;
  return byte_writer_flush(out);
}

// A name without documentation is a complaint: it goes to standard error,
// never through the pager.
CliResult write_unknown(const CliContext& context, std::string_view name) {
  std::array<uint8_t, 1024> buffer;
  ByteWriter err = fd_writer(context.err_fd, buffer);
  for (std::string_view part : {std::string_view("Unknown: '"), name, std::string_view("'.\n")}) {
    if (auto r = byte_writer_write_text(err, part); !r) return fail(r.error());
  }
  if (auto r = byte_writer_flush(err); !r) return fail(r.error());
  return 1;
}

}  // namespace

CliResult cli_explain_config(const CliContext& context) {
  auto names = read_arguments(context.arguments);
  if (!names) return fail(names.error());
  std::string_view name;
  Lookup lookup = Lookup::both;
  // The order of these branches sets the priority, not the order on the command line: an action
  // name beats an option name, and both beat a bare word.
  if (names->keybind) {
    name = *names->keybind;
    lookup = Lookup::actions;
  } else if (names->option) {
    name = *names->option;
    lookup = Lookup::options;
  } else if (names->positional) {
    name = *names->positional;
  } else {
    std::array<uint8_t, 4096> buffer;
    ByteWriter err = fd_writer(context.err_fd, buffer);
    if (auto r = byte_writer_write_text(err, kUsage); !r) return fail(r.error());
    if (auto r = byte_writer_flush(err); !r) return fail(r.error());
    return 1;
  }
  const std::string_view text = help_text(name, lookup);
  // Checked before the pager exists, so a complaint never starts one.
  if (text.data() == nullptr) return write_unknown(context, name);
  Pager pager;
  if (names->no_pager) {
    // This writer works in the pager's own buffer, so `pager` has to stay alive and in place until
    // the text is flushed.
    pager.writer = fd_writer(context.out_fd, pager.buffer);
  } else {
    pager_open(pager, context.out_fd, context.environment);
  }
  const Result<void> written = write_explanation(pager.writer, text);
  // Closed before the result is looked at, so that a failed write also goes through pager_close.
  pager_close(pager);
  if (!written) return fail(written.error());
  return 0;
}

}  // namespace plinket::cli
