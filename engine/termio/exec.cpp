// exec_init's steps in order: terminal identity, the bin folder on PATH, the
// data and manual folders, the program's name and version, the feature text,
// the shell integration, the configured variables (last, so they win), the
// argument vector and the working directory.
//
// Linux has no login program a normal user may run: a known account gets a
// login shell started directly (a shell command through "exec -l", which puts
// "-" before argv[0]) in the account's home unless a directory is configured.
#include "engine/termio/exec.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "engine/base/global_state.h"
#include "engine/base/log.h"
#include "engine/base/passwd.h"
#include "engine/base/path.h"
#include "engine/config/values/text_copy.h"
#include "engine/termio/errno_error.h"
#include "engine/termio/shell_integration.h"

namespace plinket::termio {

namespace {

constexpr std::string_view kScope = "io_exec";
constexpr size_t kPathBufferSize = 1024;

Result<std::string> executable_path() {
  char link[kPathBufferSize + 1];
  ssize_t length = ::readlink("/proc/self/exe", link, sizeof(link));
  if (length < 0) return fail(errno_error(errno));
  if (static_cast<size_t>(length) >= sizeof(link)) return fail(Error::NameTooLong);
  link[length] = '\0';
  char real[PATH_MAX];
  if (::realpath(link, real) == nullptr) return fail(errno_error(errno));
  std::string resolved(real);
  if (resolved.size() > kPathBufferSize) return fail(Error::NameTooLong);
  return resolved;
}

Result<void> set_terminal_identity(const ExecOptions& options, EnvMap& env) {
  if (!options.resources_dir) {
    log_warn(kScope, "plinket terminfo not found, using xterm-256color");
    log_warn(kScope, "the terminfo SHOULD exist on macos, please ensure");
    log_warn(kScope, "you're using a valid app bundle.");
    env.set("TERM", "xterm-256color");
    env.set("COLORTERM", "truecolor");
    return {};
  }
  std::string_view dir = *options.resources_dir;
  log_info(kScope, "found Plinket resources dir: {}", dir);
  std::string terminfo;
  if (auto parent = path_parent_dir(dir)) terminfo = *parent == "/" ? "" : std::string(*parent);
  terminfo.append("/terminfo");
  if (terminfo.size() > kPathBufferSize) return fail(Error::NoSpaceLeft);
  env.set("PLINKET_RESOURCES_DIR", dir);
  env.set("TERM", options.term);
  env.set("COLORTERM", "truecolor");
  env.set("TERMINFO", terminfo);
  return {};
}

void set_bin_dir(EnvMap& env) {
  auto executable = executable_path();
  if (!executable) {
    log_warn(kScope, "failed to get plinket exe path err={}", executable.error());
    return;
  }
  auto bin_dir = exec_bin_dir(*executable);
  if (!bin_dir) return;
  env.set("PLINKET_BIN_DIR", *bin_dir);
  std::string path = exec_path_with_bin_dir(env.get("PATH"), *bin_dir);
  env.set("PATH", path);
}

void set_data_dirs(std::string_view resources_dir, EnvMap& env) {
  std::string data = std::string(resources_dir).append("/..");
  if (data.size() > kPathBufferSize) {
    log_warn(kScope, "error building {}; err={}", "XDG_DATA_DIRS", Error::NoSpaceLeft);
  } else if (const std::string* old = env.get("XDG_DATA_DIRS"); old == nullptr) {
    env.set("XDG_DATA_DIRS", "/usr/local/share:/usr/share:" + data);
  } else {
    env.set("XDG_DATA_DIRS", old->empty() ? data : *old + ":" + data);
  }
  std::string man = std::string(resources_dir).append("/../man");
  if (man.size() > kPathBufferSize) {
    log_warn(kScope, "error building {}; man pages may not be available; err={}", "MANPATH",
             Error::NoSpaceLeft);
    return;
  }
  const std::string* old = env.get("MANPATH");
  env.set("MANPATH", (old ? *old : std::string()) + ":" + man);
}

Result<config::ConfigCommand> integrate(const Allocator& arena, const ExecOptions& options,
                                        config::ConfigCommand command, EnvMap& env) {
  if (options.integration == ShellIntegrationMode::none) {
    log_info(kScope, "shell integration disabled by configuration");
    return command;
  }
  if (!options.resources_dir) {
    log_warn(kScope, "no resources dir set, shell integration disabled");
    return command;
  }
  std::optional<ShellKind> force;
  if (options.integration != ShellIntegrationMode::detect) {
    force = static_cast<ShellKind>(static_cast<uint8_t>(options.integration) -
                                   static_cast<uint8_t>(ShellIntegrationMode::bash));
  }
  EnvMap engine_environment = env_map_from(global_state().environment);
  ShellIntegrationInput input{*options.resources_dir, command, force, &engine_environment};
  auto result = shell_integration_setup(arena, input, env);
  if (!result) return fail(result.error());
  if (!*result) {
    log_warn(kScope, "shell could not be detected, no automatic shell integration will be injected");
    return command;
  }
  log_info(kScope, "shell integration automatically injected shell={}",
           DotName{shell_kind_name((*result)->shell)});
  return (*result)->command;
}

// Null when memory runs out.
std::span<const std::string_view> build_args(const Allocator& arena,
                                             const config::ConfigCommand& command,
                                             bool login) {
  std::vector<std::string> words;
  if (command.kind == config::CommandKind::direct) {
    words.assign(command.direct.begin(), command.direct.end());
  } else if (login) {
    words = {"/bin/bash", "--noprofile", "--norc", "-c", "exec -l " + std::string(command.shell)};
  } else {
    words = {"/bin/sh", "-c", std::string(command.shell)};
  }
  std::span<std::string_view> args = arena.alloc_array<std::string_view>(words.size());
  if (args.size() != words.size()) return {};
  for (size_t i = 0; i < words.size(); ++i) {
    auto copy = config::text_copy(arena, words[i]);
    if (!copy) return {};
    new (&args[i]) std::string_view(*copy);
  }
  return args;
}

constexpr std::string_view kFallbackArgs[] = {"/bin/sh"};

}  // namespace

std::string exec_features_text(ShellIntegrationFeatures features, std::optional<bool> cursor_blink) {
  using F = ShellIntegrationFeatures;
  std::string text;
  auto add = [&](std::string_view name) {
    if (!text.empty()) text.push_back(',');
    text.append(name);
  };
  if (features.bits & F::kCursor) add(cursor_blink == false ? "cursor:steady" : "cursor:blink");
  if (features.bits & F::kPath) add("path");
  if (features.bits & F::kSshEnv) add("ssh-env");
  if (features.bits & F::kSshTerminfo) add("ssh-terminfo");
  if (features.bits & F::kSudo) add("sudo");
  if (features.bits & F::kTitle) add("title");
  return text;
}

std::string exec_path_with_bin_dir(const std::string* path, std::string_view bin_dir) {
  if (path == nullptr || path->empty()) return std::string(bin_dir);
  std::string_view rest = *path;
  while (!rest.empty()) {
    size_t colon = rest.find(':');
    std::string_view piece = rest.substr(0, colon);
    if (!piece.empty() && piece == bin_dir) return *path;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return *path + ":" + std::string(bin_dir);
}

std::optional<std::string> exec_bin_dir(std::string_view executable) {
  auto dir = path_parent_dir(executable);
  if (!dir) return std::nullopt;
  if (path_last_component(*dir) != "MacOS") return std::string(*dir);
  auto contents = path_parent_dir(*dir);
  if (!contents) return std::string("Helpers");
  return (*contents == "/" ? std::string() : std::string(*contents)) + "/Helpers";
}

Result<Exec> exec_init(const Allocator& allocator, ExecOptions options) {
  Exec exec;
  exec.arena.reset(new config::Arena());
  exec.arena->parent = allocator;
  Allocator arena = config::arena_allocator(*exec.arena);
  EnvMap env = std::move(options.environment);

  if (auto identity = set_terminal_identity(options, env); !identity) {
    return fail(identity.error());
  }
  set_bin_dir(env);
  if (options.resources_dir) set_data_dirs(*options.resources_dir, env);
  env.set("TERM_PROGRAM", "plinket");
  env.set("TERM_PROGRAM_VERSION", kEngineVersion);
  env_map_remove(env, "VTE_VERSION");

  config::ConfigCommand command =
      options.command.value_or(config::ConfigCommand{config::CommandKind::shell, "sh", {}});
  std::string features = exec_features_text(options.features, options.cursor_blink);
  if (!features.empty()) env.set("PLINKET_SHELL_FEATURES", features);

  auto integrated = integrate(arena, options, command, env);
  if (!integrated) return fail(integrated.error());
  command = *integrated;

  for (const config::EnvEntry& entry : options.extra_environment) env.set(entry.name, entry.value);

  std::optional<std::string> home;
  bool login = false;
  if (auto entry = passwd_lookup(); !entry) {
    log_warn(kScope, "failed to read passwd, not using a login shell err={}", entry.error());
  } else if (!entry->name) {
    log_warn(kScope, "failed to get username, not using a login shell");
  } else {
    login = true;
    home = entry->home;
  }
  exec.args = build_args(arena, command, login);
  if (exec.args.empty()) {
    log_warn(kScope, "failed to allocate space for command args, falling back to basic shell");
    exec.args = kFallbackArgs;
  }

  std::optional<std::string_view> working_directory = options.working_directory;
  if (!working_directory && login && home) working_directory = *home;
  if (working_directory) {
    auto copy = config::text_copy(arena, *working_directory);
    if (!copy) return fail(copy.error());
    exec.working_directory = *copy;
    env.set("PWD", *copy);
  }
  exec.environment = std::move(env);
  return exec;
}

}  // namespace plinket::termio
