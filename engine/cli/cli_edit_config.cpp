/*
 * Replaces the process with the user's editor, opened on the preferred configuration file.
 * cli_edit_config checks the arguments, loads the configuration, asks for the path and picks an
 * editor; edit_config_command_line joins editor and path into one line, and exec_shell hands that
 * to /bin/sh. When the exec succeeds, nothing after it runs, so the code that follows is the
 * failure path: it reports the errno, the command and the path on standard error and gives status
 * 1.
 */
#include "engine/cli/cli_edit_config.h"

#include <glib.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

#include "engine/base/env_map.h"
#include "engine/base/fd_writer.h"
#include "engine/base/log.h"
#include "engine/cli/cli_args.h"
#include "engine/cli/config_preferred_path.h"
#include "engine/configuration/load/config_load.h"

namespace plinket::cli {

namespace {

constexpr std::string_view kShell = "/bin/sh";

// Ends in an empty line because write_path_link puts the path directly after it.
constexpr std::string_view kNoEditor =
    "The $EDITOR or $VISUAL environment variable is not set or is empty.\n"
    "This environment variable is required to edit the Plinket configuration\n"
    "via this CLI command.\n"
    "\n"
    "Please set the environment variable to your preferred terminal\n"
    "text editor and try again.\n"
    "\n"
    "If you prefer to edit the configuration file another way,\n"
    "you can find the configuration file at the following path:\n"
    "\n";

constexpr std::string_view kEditorFailedHint =
    "\n"
    "This is usually due to the executable path not existing, invalid\n"
    "permissions, or the shell environment not being set up\n"
    "correctly.\n"
    "\n";

// One argument is enough to decide, since help and refusal both end the action: `--wait --help` is
// refused for `--wait`.
Result<void> check_arguments(std::span<const char* const> arguments) {
  CliArgIterator iterator{arguments};
  const std::optional<std::string_view> first = cli_arg_iterator_next(iterator);
  if (!first) return {};
  if (*first == "--help" || *first == "-h") return fail(Error::ActionHelpRequested);
  return fail(cli_refuse_argument(Error::InvalidField, *first));
}

std::optional<std::string> find_editor(std::span<char* const> environment) {
  for (std::string_view name : {"VISUAL", "EDITOR"}) {
    const EnvMap map = env_map_from(environment);
    // The value belongs to the map, which ends with this round of the loop, so the string is
    // copied out on return.
    if (const std::string* value = map.get(name); value != nullptr && !value->empty()) return *value;
  }
  return std::nullopt;
}

// OSC 8 around the path, the path as its own text.
Result<void> write_path_link(ByteWriter& err, std::string_view path) {
  if (auto r = byte_writer_write_text(err, "\x1b]8;;file://"); !r) return r;
  if (auto r = byte_writer_write_text(err, path); !r) return r;
  if (auto r = byte_writer_write_text(err, "\x1b\\"); !r) return r;
  if (auto r = byte_writer_write_text(err, path); !r) return r;
  // An empty target closes the link; without it a terminal would go on linking the text that
  // follows.
  if (auto r = byte_writer_write_text(err, "\x1b]8;;\x1b\\\n"); !r) return r;
  return {};
}

Result<void> write_no_editor(ByteWriter& err, std::string_view path) {
  if (auto r = byte_writer_write_text(err, kNoEditor); !r) return r;
  if (auto r = write_path_link(err, path); !r) return r;
  return byte_writer_flush(err);
}

Result<void> write_editor_failed(ByteWriter& err, int code, std::string_view command, std::string_view path) {
  // Gives the symbolic name, such as ENOENT for a missing file, or null for a number it does not
  // know.
  const char* name = strerrorname_np(code);
  if (auto r = byte_writer_write_text(err, "Failed to execute the editor ("); !r) return r;
  if (auto r = byte_writer_write_text(err, name != nullptr ? name : "EUNKNOWN"); !r) return r;
  if (auto r = byte_writer_write_text(err, ").\n"); !r) return r;
  if (auto r = byte_writer_write_text(err, kEditorFailedHint); !r) return r;
  if (auto r = byte_writer_write_text(err, "Command: "); !r) return r;
  if (auto r = byte_writer_write_text(err, command); !r) return r;
  if (auto r = byte_writer_write_text(err, "\nPath: "); !r) return r;
  if (auto r = write_path_link(err, path); !r) return r;
  return byte_writer_flush(err);
}

// Only returns when the shell could not be executed: the errno.
int exec_shell(const std::string& command, std::span<char* const> environment, const Allocator& allocator) {
  // One slot more than there are entries, for the null pointer that ends the list for execve. The
  // request is therefore never for zero elements, and an empty span can be read as out of memory.
  std::span<char*> envp = allocator.alloc_array<char*>(environment.size() + 1);
  if (envp.empty()) return ENOMEM;
  std::copy(environment.begin(), environment.end(), envp.begin());
  envp[environment.size()] = nullptr;
  const std::string shell(kShell);
  char dash_c[] = "-c";
  char* argv[] = {const_cast<char*>(shell.c_str()), dash_c, const_cast<char*>(command.c_str()), nullptr};
  // The engine ignores SIGPIPE, which an exec keeps; the editor gets it back.
  struct sigaction restore {};
  restore.sa_handler = SIG_DFL;
  sigemptyset(&restore.sa_mask);
  struct sigaction ignored {};
  // The earlier handling is kept in `ignored`, to be put back if the exec fails.
  sigaction(SIGPIPE, &restore, &ignored);
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigset_t mask;
  // A blocked signal stays blocked across an exec too, so restoring the default action alone might
  // not let SIGPIPE through.
  pthread_sigmask(SIG_UNBLOCK, &pipe, &mask);
  execve(shell.c_str(), argv, envp.data());
  // Saved at once, because the calls below may change errno.
  const int code = errno;
  pthread_sigmask(SIG_SETMASK, &mask, nullptr);
  // The caller goes on to write its report; with the default action still in place, a closed pipe
  // would kill the process instead of giving a write error.
  sigaction(SIGPIPE, &ignored, nullptr);
  allocator.free_array(envp);
  return code;
}

}  // namespace

// Only the path is quoted, so the editor may carry its own flags: `vim -f` and /it's give vim -f
// '/it'\''s'. The quoted string belongs to GLib's allocator and has to go back through g_free.
std::string edit_config_command_line(std::string_view editor, std::string_view path) {
  char* quoted = g_shell_quote(std::string(path).c_str());
  std::string command = std::string(editor) + ' ' + quoted;
  g_free(quoted);
  return command;
}

// Once the configuration is loaded, each return below must release it with config_deinit first.
CliResult cli_edit_config(const CliContext& context) {
  if (auto checked = check_arguments(context.arguments); !checked) return fail(checked.error());
  auto config = config::config_load_all(context.allocator);
  if (!config) return fail(config.error());
  auto path = config_preferred_path(env_map_from(context.environment));
  if (!path) {
    config::config_deinit(*config);
    return fail(path.error());
  }
  std::array<uint8_t, 1024> buffer;
  ByteWriter err = fd_writer(context.err_fd, buffer);
  const std::optional<std::string> editor = find_editor(context.environment);
  if (!editor) {
    log_warn("os_edit", "$EDITOR or $VISUAL must be set to open config in a new window");
    // The result is held until the configuration is released, so a failed write does not leak it.
    const Result<void> written = write_no_editor(err, *path);
    config::config_deinit(*config);
    if (!written) return fail(written.error());
    return 1;
  }
  const std::string command = edit_config_command_line(*editor, *path);
  // Whatever the editor writes must come after anything still buffered.
  (void)byte_writer_flush(err);
  // The code is about starting /bin/sh itself. A mistyped editor name is reported by the shell,
  // which by then has replaced this process.
  const int code = exec_shell(command, context.environment, context.allocator);
  const Result<void> written = write_editor_failed(err, code, command, *path);
  config::config_deinit(*config);
  if (!written) return fail(written.error());
  return 1;
}

}  // namespace plinket::cli
