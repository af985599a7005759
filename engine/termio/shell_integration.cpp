/*
 * Recognises a shell by the command's first word and sets up the child's environment so that this
 * shell loads the integration scripts. shell_integration_setup splits the command, settles on a
 * kind and passes both to the steps for that kind. Bash and nushell get a rebuilt command text,
 * while elvish, fish and zsh get a copy of their command and are steered by the environment alone.
 * A script or folder must open before its path is put in a variable. An empty optional means no
 * integration; a failed Result means an error, such as a path that is too long.
 */
#include "engine/termio/shell_integration.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/passwd.h"
#include "engine/config/values/text_copy.h"
#include "engine/termio/cmdline_args.h"
#include "engine/termio/errno_error.h"
#include "engine/termio/shell_command_builder.h"

namespace plinket::termio {

namespace {

constexpr std::string_view kScope = "shell_integration";
constexpr size_t kPathBufferSize = 1024;
constexpr size_t kInjectBufferSize = 32;

// Indexed by the value of ShellKind, so the order must match the enumerators. These are display
// names: detect looks for "nu", not "nushell".
constexpr std::array<std::string_view, 5> kShellNames = {"bash", "elvish", "fish", "nushell", "zsh"};

// The command's words, split once; `direct` says whether they came from an
// argument list (whose words must be quoted when put into a text).
struct Words {
  std::vector<std::string_view> list;
  // Storage lent to the word splitter. Moving a Words keeps the vector's block where it is, so
  // views into it stay valid.
  std::vector<char> buffer;
  bool direct = false;
};

Words command_words(const config::ConfigCommand& command) {
  Words words;
  if (command.kind == config::CommandKind::direct) {
    words.direct = true;
    words.list.assign(command.direct.begin(), command.direct.end());
    return words;
  }
  // Given its full size before the splitter sees it, since growing it later could move the block
  // under words already listed.
  words.buffer.resize(command.shell.size() + 1);
  CmdlineArgs args{command.shell, 0, words.buffer};
  while (auto word = cmdline_args_next(args)) words.list.push_back(*word);
  return words;
}

// Compares the last path component exactly: "/usr/bin/elvish/" loses its final slash and matches
// as "elvish", but "Bash" and "-zsh" match nothing.
std::optional<ShellKind> detect(std::string_view word) {
  while (word.size() > 1 && word.back() == '/') word.remove_suffix(1);
  if (size_t slash = word.rfind('/'); slash != std::string_view::npos) {
    word.remove_prefix(slash + 1);
  }
  if (word == "bash") return ShellKind::bash;
  if (word == "elvish") return ShellKind::elvish;
  if (word == "fish") return ShellKind::fish;
  if (word == "nu") return ShellKind::nushell;
  if (word == "zsh") return ShellKind::zsh;
  return std::nullopt;
}

// Whether `path` opens with `flags`; a failure is logged.
bool can_open(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) {
    log_warn(kScope, "unable to open {}: {}", path, errno_error(errno));
    return false;
  }
  ::close(fd);
  return true;
}

Result<std::string> resource_path(std::string_view resources_dir, std::string_view tail) {
  // The limit is on the joined length; 1024 bytes still pass and 1025 fail.
  if (resources_dir.size() + tail.size() > kPathBufferSize) return fail(Error::NoSpaceLeft);
  std::string path(resources_dir);
  path.append(tail);
  return path;
}

// Short options can be bundled, so a 'c' anywhere in the word counts: "-c" and "-xc" match,
// "--command" and "-" do not.
bool is_short_option_with_c(std::string_view word) {
  return word.size() >= 2 && word[0] == '-' && word[1] != '-' &&
         word.find('c') != std::string_view::npos;
}

Result<config::ConfigCommand> copy_command(const Allocator& allocator,
                                           const config::ConfigCommand& command) {
  if (command.kind == config::CommandKind::shell) {
    auto text = config::text_copy(allocator, command.shell);
    if (!text) return fail(text.error());
    return config::ConfigCommand{config::CommandKind::shell, *text, {}};
  }
  std::span<std::string_view> copies = allocator.alloc_array<std::string_view>(command.direct.size());
  // A span shorter than asked for means the allocation failed; an empty argument list compares 0
  // with 0 and passes.
  if (copies.size() != command.direct.size()) return fail(Error::OutOfMemory);
  for (size_t i = 0; i < copies.size(); ++i) {
    auto copy = config::text_copy(allocator, command.direct[i]);
    if (!copy) return fail(copy.error());
    // Constructs the view in the allocated slot, pointing at the copied text and not at the
    // caller's.
    new (&copies[i]) std::string_view(*copy);
  }
  return config::ConfigCommand{config::CommandKind::direct, {}, copies};
}

// A word of a text that held blanks was grouped by its quotes: it keeps its
// grouping in the new text. Every other word of a text goes in as written,
// for the shell to expand as it would have.
void append_word(ShellCommandBuilder& builder, const Words& words, std::string_view word) {
  const bool grouped = word.find_first_of(" \t\r\n") != std::string_view::npos;
  // An argument list has been through no shell, so its "$(touch x)" is quoted to arrive literally,
  // while a bare $HOME/x from a text is left to expand.
  if (words.direct || grouped) shell_command_builder_append_quoted(builder, word);
  else shell_command_builder_append(builder, word);
}

Result<std::optional<ShellIntegrationResult>> finish_text(const Allocator& allocator,
                                                          const ShellCommandBuilder& builder,
                                                          ShellKind kind) {
  // The builder is a local of the calling set-up step, so its text has to be copied out before
  // that step returns.
  auto text = shell_command_builder_finish(builder, allocator);
  if (!text) return fail(text.error());
  return ShellIntegrationResult{{config::CommandKind::shell, *text, {}}, kind};
}

// An interactive bash in posix mode reads the file named by ENV, and that is how the script gets
// loaded. Options about start-up files are taken out of the command and handed over in variables.
// The words are gone through before the environment is touched, so an option that rules
// integration out leaves it as it was.
Result<std::optional<ShellIntegrationResult>> setup_bash(const Allocator& allocator,
                                                         const ShellIntegrationInput& input,
                                                         const Words& words,
                                                         EnvMap& environment) {
  ShellCommandBuilder builder;
  append_word(builder, words, words.list[0]);
  shell_command_builder_append(builder, "--posix");
  // The value starts with "1" and collects the removed flags, as in "1 --norc --noprofile".
  std::string inject = "1";
  std::optional<std::string_view> rcfile;
  for (size_t i = 1; i < words.list.size(); ++i) {
    std::string_view word = words.list[i];
    if (word == "--posix") return std::nullopt;
    if (word == "--norc" || word == "--noprofile") {
      inject.push_back(' ');
      inject.append(word);
    } else if (word == "--rcfile" || word == "--init-file") {
      // The last such option decides, even without a value: "--rcfile a --init-file" ends with no
      // file. The increment below skips the value so that it is not examined as an option.
      rcfile.reset();
      if (i + 1 < words.list.size()) rcfile = words.list[++i];
    } else if (is_short_option_with_c(word)) {
      return std::nullopt;
    } else if (word == "-" || word == "--") {
      // Shares the outer index and so finishes both loops. From here on, words such as -c or
      // --posix are arguments and no longer rule integration out.
      for (; i < words.list.size(); ++i) append_word(builder, words, words.list[i]);
    } else {
      append_word(builder, words, word);
    }
  }
  // Each " --norc" adds 7 bytes: four give 29 and fit, five give 36 and fail.
  if (inject.size() > kInjectBufferSize) return fail(Error::NoSpaceLeft);

  // The child's own ENV is saved before it is replaced below. The string is copied before set
  // runs, because env points into the same map.
  if (const std::string* env = environment.get("ENV")) {
    environment.set("PLINKET_BASH_ENV", std::string(*env));
  }
  auto path = resource_path(input.resources_dir, "/shell-integration/bash/plinket.bash");
  if (!path) return fail(path.error());
  if (!can_open(*path, O_RDONLY)) {
    // ENV has not been replaced yet, so the saved value is dropped and the child keeps its own
    // ENV.
    env_map_remove_unordered(environment, "PLINKET_BASH_ENV");
    return std::nullopt;
  }
  environment.set("ENV", *path);
  environment.set("PLINKET_BASH_INJECT", inject);
  if (rcfile) environment.set("PLINKET_BASH_RCFILE", *rcfile);

  // Posix mode makes bash default to ~/.sh_history, so the usual file is named outright. A
  // HISTFILE that is already present, even an empty one, is kept.
  if (environment.get("HISTFILE") == nullptr) {
    std::array<char, kHomeDirBufferSize> buffer;
    EnvMap empty;
    auto home = home_dir(input.engine_environment ? *input.engine_environment : empty, buffer);
    if (!home) return fail(home.error());
    // Having no home directory is not an error; HISTFILE then stays unset.
    if (*home) {
      constexpr std::string_view kHistory = "/.bash_history";
      if ((*home)->size() + kHistory.size() > kPathBufferSize) return fail(Error::NoSpaceLeft);
      environment.set("HISTFILE", std::string(**home).append(kHistory));
      environment.set("PLINKET_BASH_UNEXPORT_HISTFILE", "1");
    }
  }
  return finish_text(allocator, builder, ShellKind::bash);
}

Result<std::optional<ShellIntegrationResult>> setup_nushell(const Allocator& allocator,
                                                            const ShellIntegrationInput& input,
                                                            const Words& words,
                                                            EnvMap& environment) {
  // Done before the options are looked at, so "nu -c ls" gets no integration but does get the XDG
  // variables.
  auto injected = shell_integration_setup_xdg(input.resources_dir, environment);
  if (!injected) return fail(injected.error());
  if (!*injected) return std::nullopt;
  ShellCommandBuilder builder;
  append_word(builder, words, words.list[0]);
  shell_command_builder_append(builder, "--execute");
  // Appended as it is because it carries its own quotes: the shell that reads the text strips them
  // and hands nushell a single argument, with the star unexpanded.
  shell_command_builder_append(builder, "'use plinket *'");
  for (size_t i = 1; i < words.list.size(); ++i) {
    std::string_view word = words.list[i];
    if (word == "--command" || word == "--lsp") return std::nullopt;
    if (is_short_option_with_c(word)) return std::nullopt;
    if (word == "-" || word == "--") {
      for (; i < words.list.size(); ++i) append_word(builder, words, words.list[i]);
    } else {
      append_word(builder, words, word);
    }
  }
  return finish_text(allocator, builder, ShellKind::nushell);
}

Result<std::optional<ShellIntegrationResult>> unchanged(const Allocator& allocator,
                                                        const config::ConfigCommand& command,
                                                        ShellKind kind) {
  auto copy = copy_command(allocator, command);
  if (!copy) return fail(copy.error());
  return ShellIntegrationResult{*copy, kind};
}

Result<std::optional<ShellIntegrationResult>> setup_zsh(const Allocator& allocator,
                                                        const ShellIntegrationInput& input,
                                                        EnvMap& environment) {
  // Zsh looks for its start-up files in ZDOTDIR, so the command needs no change. The user's value
  // is saved first, and the saved copy stays even if the folder cannot be opened.
  if (const std::string* zdotdir = environment.get("ZDOTDIR")) {
    environment.set("PLINKET_ZSH_ZDOTDIR", std::string(*zdotdir));
  }
  auto path = resource_path(input.resources_dir, "/shell-integration/zsh");
  if (!path) return fail(path.error());
  if (!can_open(*path, O_RDONLY | O_DIRECTORY)) return std::nullopt;
  environment.set("ZDOTDIR", *path);
  return unchanged(allocator, input.command, ShellKind::zsh);
}

}  // namespace

std::string_view shell_kind_name(ShellKind kind) { return kShellNames[static_cast<size_t>(kind)]; }

Result<bool> shell_integration_setup_xdg(std::string_view resources_dir, EnvMap& environment) {
  auto path = resource_path(resources_dir, "/shell-integration");
  if (!path) return fail(path.error());
  if (!can_open(*path, O_RDONLY | O_DIRECTORY)) return false;
  environment.set("PLINKET_SHELL_INTEGRATION_XDG_DIR", *path);
  std::string value = *path;
  const std::string* previous = environment.get("XDG_DATA_DIRS");
  // Setting the variable switches off the default search path, so an unset one has that default
  // written out. "/x" becomes the integration folder, a colon and "/x"; an empty value adds
  // nothing, not even a colon.
  if (previous == nullptr) value.append(":/usr/local/share:/usr/share");
  else if (!previous->empty()) value.append(":").append(*previous);
  environment.set("XDG_DATA_DIRS", value);
  return true;
}

Result<std::optional<ShellIntegrationResult>> shell_integration_setup(
    const Allocator& allocator, const ShellIntegrationInput& input, EnvMap& environment) {
  Words words = command_words(input.command);
  // A forced kind skips detection, so "fish -l" forced to zsh gets ZDOTDIR and keeps its command.
  std::optional<ShellKind> kind = input.force;
  if (!kind) {
    if (words.list.empty()) return std::nullopt;
    kind = detect(words.list[0]);
    if (!kind) return std::nullopt;
  }
  switch (*kind) {
    case ShellKind::bash:
      // A forced kind gets here even with an empty command, and setup_bash reads the first word
      // unconditionally.
      if (words.list.empty()) return std::nullopt;
      return setup_bash(allocator, input, words, environment);
    case ShellKind::nushell:
      if (words.list.empty()) return std::nullopt;
      return setup_nushell(allocator, input, words, environment);
    case ShellKind::elvish:
    case ShellKind::fish: {
      auto injected = shell_integration_setup_xdg(input.resources_dir, environment);
      if (!injected) return fail(injected.error());
      if (!*injected) return std::nullopt;
      return unchanged(allocator, input.command, *kind);
    }
    case ShellKind::zsh:
      return setup_zsh(allocator, input, environment);
  }
  // Each case above returns, so this is reached only by a value outside the enumerators.
  return std::nullopt;
}

}  // namespace plinket::termio
