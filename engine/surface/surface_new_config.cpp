// The lists of the app's configuration belong to its arena: the working
// copy never grows them in place but builds new ones in its own arena.
#include "engine/surface/surface_new_config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/base/env_map.h"
#include "engine/base/log.h"
#include "engine/base/passwd.h"
#include "engine/config/values/text_copy.h"
#include "engine/runtime/app.h"
#include "engine/runtime/surface.h"
#include "engine/terminal/terminal.h"
#include "engine/termio/errno_error.h"

namespace plinket::runtime {

namespace {

constexpr std::string_view kScope = "embedded_window";

void set_working_directory(config::Config& config, std::string_view path) {
  config.working_directory = config::WorkingDirectory{config::WorkingDirectoryKind::path, path};
}

// A context other than tab or split follows the window setting.
bool inherits_directory(const config::Config& config, plinket_surface_context_e context) {
  switch (context) {
    case PLINKET_SURFACE_CONTEXT_TAB:
      return config.tab_inherit_working_directory;
    case PLINKET_SURFACE_CONTEXT_SPLIT:
      return config.split_inherit_working_directory;
    default:
      return config.window_inherit_working_directory;
  }
}

// The focused surface's working directory, read under its terminal mutex.
Result<void> inherit_directory(SurfaceWorkingConfig& working, const App& app,
                               plinket_surface_context_e context) {
  Surface* focused = app.focused_surface;
  // Having nothing to inherit from is a success that leaves the configured directory in place. The
  // pointer is checked against the app's list before it is dereferenced.
  if (focused == nullptr || !app_has_surface(app, focused) || focused->terminal == nullptr) return {};
  if (!inherits_directory(working.config, context)) return {};
  // The text belongs to the terminal and may change once the mutex is free, so it is copied into
  // the working arena under the lock. The copy's error is looked at after the unlock, so no return
  // leaves the mutex held.
  futex_mutex_lock(&focused->mutex);
  std::string_view pwd = terminal::byte_list_text(focused->terminal->pwd);
  auto copy = pwd.empty() ? Result<std::string_view>(std::string_view())
                          : config::text_copy(config::arena_allocator(working.arena), pwd);
  futex_mutex_unlock(&focused->mutex);
  if (!copy) return fail(copy.error());
  if (!copy->empty()) set_working_directory(working.config, *copy);
  return {};
}

// "~/" in front becomes the home directory; anything else is kept.
Result<std::string_view> expand_home(const Allocator& arena, std::string_view path) {
  // A lone "~" or a "~name/" form does not match and stays as written. The unchanged path is
  // returned as the same view, not a copy, so its text still belongs to the caller.
  if (!path.starts_with("~/")) return path;
  std::array<char, kHomeDirBufferSize> buffer{};
  EnvMap none;
  // HOME is the one variable passed on to home_dir, and it is left out of the map when unset.
  if (const char* home = getenv("HOME"); home != nullptr) none.set("HOME", home);
  auto home = home_dir(none, buffer);
  if (!home) return fail(home.error());
  // No error, but no home directory either: the path keeps its "~/".
  if (!*home) return path;
  std::string joined(**home);
  // Dropping one character keeps the slash: with a home of /Users/me, "~/src" becomes "/Users/me"
  // plus "/src". The result is copied to the arena because the joined string ends with this
  // function.
  joined.append(path.substr(1));
  return config::text_copy(arena, joined);
}

// "~/" is expanded before the directory is opened: opened as written, such
// a path would name a folder "~" in the engine's own working directory.
void request_directory(SurfaceWorkingConfig& working, std::string_view requested) {
  auto expanded = expand_home(config::arena_allocator(working.arena), requested);
  // A directory that cannot be used never stops the surface from being made. Every failure here is
  // logged and leaves the inherited or configured directory in force.
  if (!expanded) {
    log_warn(kScope, "error finalizing working directory config dir={} err={}", requested, expanded.error());
    return;
  }
  // The descriptor serves only to test the path and is closed below. O_DIRECTORY makes open fail
  // with ENOTDIR on a plain file, which gets a message of its own, and O_CLOEXEC keeps the
  // descriptor out of programs started meanwhile.
  int fd = open(expanded->data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == ENOTDIR) {
    log_warn(kScope, "requested working directory is not a directory dir={}", requested);
    return;
  }
  if (fd < 0) {
    log_warn(kScope, "error opening requested working directory dir={} err={}", requested,
             termio::errno_error(errno));
    return;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    log_warn(kScope, "failed to stat requested working directory dir={} err={}", requested,
             termio::errno_error(errno));
  } else if (!S_ISDIR(info.st_mode)) {
    log_warn(kScope, "requested working directory is not a directory dir={}", requested);
  } else {
    set_working_directory(working.config, *expanded);
  }
  close(fd);
}

Result<void> add_environment(SurfaceWorkingConfig& working, const plinket_surface_config_s& request) {
  if (request.env_var_count == 0 || request.env_vars == nullptr) return {};
  Allocator arena = config::arena_allocator(working.arena);
  config::List<config::EnvEntry> entries;
  std::span<const config::EnvEntry> base = working.config.env.entries.span();
  // Room for the base entries plus all requested ones is the most that can be needed, so the
  // writes below need no check of their own. With 3 base entries and 2 requested, one of them
  // replacing a base name, 5 are reserved and 4 used.
  if (auto room = config::list_reserve(entries, arena, base.size() + request.env_var_count); !room)
    return room;
  for (const config::EnvEntry& entry : base) entries.items[entries.count++] = entry;
  for (size_t i = 0; i < request.env_var_count; ++i) {
    const plinket_env_var_s& var = request.env_vars[i];
    // A null key or value is taken as empty text.
    auto key = config::text_copy(arena, var.key != nullptr ? var.key : "");
    auto value = config::text_copy(arena, var.value != nullptr ? var.value : "");
    if (!key || !value) return fail(Error::OutOfMemory);
    config::EnvEntry* same = nullptr;
    // The search covers entries added by earlier rounds too, so a name given twice in the request
    // ends up once, with the later value. If the base list repeats a name, its last entry is the
    // one changed.
    for (config::EnvEntry& entry : entries.span()) {
      if (entry.name == *key) same = &entry;
    }
    if (same != nullptr)
      same->value = *value;
    else
      entries.items[entries.count++] = config::EnvEntry{*key, *value};
  }
  // Swapped in only when complete; a failure above leaves the configuration with its former list.
  working.config.env.entries = entries;
  return {};
}

Result<void> set_initial_input(SurfaceWorkingConfig& working, const char* text) {
  Allocator arena = config::arena_allocator(working.arena);
  auto escaped = surface_input_escape(arena, text);
  if (!escaped) return fail(escaped.error());
  // Starts empty, so the host's text replaces any configured input instead of being added to it.
  config::InputList input;
  if (auto added = config::list_append(input, arena, config::InputEntry{config::InputKind::raw, *escaped});
      !added) {
    return added;
  }
  working.config.input = input;
  return {};
}

}  // namespace

Result<std::string_view> surface_input_escape(const Allocator& allocator, std::string_view text) {
  std::string escaped;
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative and pass the test for less than
    // 0x20. As unsigned values they fall through unchanged, which keeps UTF-8 sequences whole.
    auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\t':
        escaped += "\\t";
        // Continues the loop over the text, not the switch, so an escaped character skips both the
        // hex form and the plain append below.
        continue;
      case '\n':
        escaped += "\\n";
        continue;
      case '\r':
        escaped += "\\r";
        continue;
      case '"':
        escaped += "\\\"";
        continue;
      case '\\':
        escaped += "\\\\";
        continue;
      default:
        break;
    }
    if (byte < 0x20 || byte == 0x7F) {
      constexpr char kHex[] = "0123456789abcdef";
      escaped += "\\x";
      // High half first, always two digits: byte 0x1B gives 1 and 11, written as \x1b.
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 0xF];
      continue;
    }
    escaped += c;
  }
  return config::text_copy(allocator, escaped);
}

Result<void> surface_working_config_init(SurfaceWorkingConfig& working, const config::Config& base,
                                         const App& app, const plinket_surface_config_s& request) {
  working.config = base;
  // The copy still names the app's arena; from here on it has to name the working one, so that
  // what is added is freed with the working copy.
  working.config._arena = &working.arena;
  if (auto inherited = inherit_directory(working, app, request.context); !inherited) return inherited;
  // Comes after the inherited directory so that a usable requested one overrides it.
  if (request.working_directory != nullptr && request.working_directory[0] != '\0') {
    request_directory(working, request.working_directory);
  }
  if (request.command != nullptr && request.command[0] != '\0') {
    auto command = config::text_copy(config::arena_allocator(working.arena), request.command);
    if (!command) return fail(command.error());
    working.config.command = config::ConfigCommand{config::CommandKind::shell, *command, {}};
    // A surface given its own command waits when that command ends, even if the request did not
    // ask for it. build copies wait_requested to the surface.
    working.config.wait_after_command = true;
    working.wait_requested = true;
  }
  if (auto added = add_environment(working, request); !added) return added;
  // Only null is skipped here, unlike the directory and command above: an empty text still
  // replaces the configured input.
  if (request.initial_input != nullptr) {
    if (auto input = set_initial_input(working, request.initial_input); !input) return input;
  }
  if (request.wait_after_command) {
    working.config.wait_after_command = true;
    working.wait_requested = true;
  }
  return {};
}

}  // namespace plinket::runtime
