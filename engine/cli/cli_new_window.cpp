/*
 * Turns the arguments of +new-window and +new-tab into one request to a running instance.
 * run_window_request passes each argument through handle_argument, which either fills a field of
 * the WindowRequest or gives back text to forward, and then hands the result to
 * cli_send_window_request. Paths are made absolute first, because the instance may run in another
 * directory. A refused argument or request is one line on standard error and status 1, while other
 * failures return as errors. The quick terminal action only prints its refusal.
 */
#include "engine/cli/cli_new_window.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/env_map.h"
#include "engine/base/fd_writer.h"
#include "engine/base/passwd.h"
#include "engine/cli/cli_args.h"
#include "engine/cli/cli_window_request.h"
#include "engine/configuration/load/config_open_file.h"
#include "engine/config/values/parse_int.h"

namespace plinket::cli {

namespace {

constexpr size_t kPathCapacity = 1024;

// What the running instance is sent.
struct WindowRequest {
  // Without --class the default instance class is used; when it is repeated, the last one counts.
  std::optional<std::string> window_class;
  // Set only for a real path. The words "home" and "inherit" leave it false, so the current
  // directory is still put in front of them.
  bool working_directory_given = false;
  std::optional<uint64_t> surface_id;
  std::vector<std::string> arguments;
};

Result<std::string> resolve_path(std::string_view path) {
  // One byte is kept for the terminator, so the longest path accepted is 1023 bytes.
  if (path.size() >= kPathCapacity) return fail(Error::NameTooLong);
  std::string terminated(path);
  char resolved[PATH_MAX];
  // realpath also follows links and fails when the path does not exist. errno is read at once,
  // before another call can change it.
  if (realpath(terminated.c_str(), resolved) == nullptr) return fail(config::file_errno_error(errno));
  std::string out(resolved);
  if (out.size() > kPathCapacity) return fail(Error::NameTooLong);
  return out;
}

Result<std::string> expand_home(std::string_view path, const CliContext& context) {
  // Only a leading "~/" is expanded; "~" alone and "~name" pass through unchanged.
  if (!path.starts_with("~/")) return std::string(path);
  EnvMap environment = env_map_from(context.environment);
  std::array<char, kHomeDirBufferSize> buffer;
  auto home = home_dir(environment, buffer);
  if (!home || !*home) return fail(Error::HomeDetectionFailed);
  // The tilde is dropped, hence the minus one: "/home/u" and "~/x" give 7 + 3 - 1 = 9 bytes,
  // "/home/u/x".
  if ((*home)->size() + path.size() - 1 > kPathCapacity) return fail(Error::BufferTooSmall);
  return std::string(**home) + std::string(path.substr(1));
}

Result<std::optional<std::string>> working_directory_argument(std::string_view argument, std::string_view value,
                                                              WindowRequest& request, const CliContext& context) {
  if (value == "home" || value == "inherit") return std::string(argument);
  auto expanded = expand_home(value, context);
  if (!expanded) return fail(expanded.error());
  auto resolved = resolve_path(*expanded);
  if (!resolved) return fail(resolved.error());
  request.working_directory_given = true;
  return "--working-directory=" + *resolved;
}

// One argument: a text to pass on, nothing when it only set a field.
Result<std::optional<std::string>> handle_argument(std::string_view argument, bool tab, WindowRequest& request,
                                                   const CliContext& context) {
  // Only a tab request reads this option; for a window it falls through and is forwarded as plain
  // text.
  if (tab && argument.starts_with("--surface-id=")) {
    auto id = cli_parse_surface_id(cli_trim_blanks(argument.substr(13)));
    if (!id) return fail(id.error());
    request.surface_id = *id;
    return std::nullopt;
  }
  if (argument.starts_with("--class=")) {
    request.window_class = std::string(cli_trim_blanks(argument.substr(8)));
    return std::nullopt;
  }
  if (argument.starts_with("--working-directory=")) {
    return working_directory_argument(argument, cli_trim_blanks(argument.substr(20)), request, context);
  }
  return std::string(argument);
}

Result<void> write_line(ByteWriter& err, std::string_view first, std::string_view second = {}) {
  if (auto r = byte_writer_write_text(err, first); !r) return r;
  if (auto r = byte_writer_write_text(err, second); !r) return r;
  if (auto r = byte_writer_write_byte(err, '\n'); !r) return r;
  // Flushed here because the callers return right after and their buffer goes with them.
  return byte_writer_flush(err);
}

CliResult run_window_request(const CliContext& context, bool tab) {
  std::array<uint8_t, 1024> buffer;
  ByteWriter err = fd_writer(context.err_fd, buffer);
  WindowRequest request;
  CliArgIterator iterator{context.arguments};
  bool after_e = false;
  while (auto argument = cli_arg_iterator_next(iterator)) {
    // From "-e" on everything is forwarded untouched, "-e" included, so in "-e ls --class=x" the
    // last word belongs to the command.
    if (after_e || *argument == "-e") {
      after_e = true;
      request.arguments.emplace_back(*argument);
      continue;
    }
    auto handled = handle_argument(*argument, tab, request, context);
    if (!handled) {
      if (auto r = write_line(err, "Error parsing args: error.", error_name(handled.error())); !r) {
        return fail(r.error());
      }
      return 1;
    }
    // An empty optional means that the argument only set a field, so there is nothing to forward.
    if (*handled) request.arguments.push_back(std::move(**handled));
  }
  if (!request.working_directory_given) {
    auto current = resolve_path(".");
    if (!current) return fail(current.error());
    // Goes to the front, since after a "-e" it would be taken as part of the command.
    request.arguments.insert(request.arguments.begin(), "--working-directory=" + *current);
  }
  // The request is passed as views into the local WindowRequest, which outlives the call. An empty
  // result means success; otherwise it holds the reason.
  std::optional<std::string> refusal = cli_send_window_request(
      {.instance_class =
           request.window_class ? std::string_view(*request.window_class) : kDefaultInstanceClass,
       .tab = tab,
       .arguments = request.arguments,
       .surface_id = request.surface_id});
  if (!refusal) return 0;
  if (auto r = write_line(err, tab ? "+new-tab: " : "+new-window: ", *refusal); !r) return fail(r.error());
  return 1;
}

}  // namespace

Result<uint64_t> cli_parse_surface_id(std::string_view text) {
  // A sign is no digit here.
  if (text.starts_with('+') || text.starts_with('-')) return fail(Error::InvalidCharacter);
  return config::parse_int<uint64_t>(text);
}

std::string_view cli_trim_blanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\v\f\r";
  const size_t first = text.find_first_not_of(kBlanks);
  // Text of blanks alone gives an empty view. Otherwise the result points into the caller's text:
  // " a b " has first 1 and last 3, so three characters stay.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

CliResult cli_new_window(const CliContext& context) { return run_window_request(context, false); }

CliResult cli_new_tab(const CliContext& context) { return run_window_request(context, true); }

// The application's windows and workspaces have no quick terminal to show.
CliResult cli_toggle_quick_terminal(const CliContext& context) {
  constexpr std::string_view kNoQuickTerminal =
      "+toggle-quick-terminal: Orvane has no quick terminal; +new-window and +new-tab open terminals in the "
      "running instance.";
  std::array<uint8_t, 256> buffer;
  ByteWriter err = fd_writer(context.err_fd, buffer);
  if (auto r = write_line(err, kNoQuickTerminal); !r) return fail(r.error());
  return 1;
}

}  // namespace plinket::cli
