// One file by path or already open, and the files named by `config-file`.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/base/format_to.h"
#include "engine/base/log.h"
#include "engine/configuration/load/cli_args.h"
#include "engine/configuration/load/config_add_diagnostic.h"
#include "engine/configuration/load/config_expand_paths.h"
#include "engine/configuration/load/config_load.h"
#include "engine/configuration/load/config_open_file.h"
#include "engine/configuration/load/line_iterator.h"
#include "engine/config/values/text_copy.h"

namespace plinket::config {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The first block read ahead, so that a byte order mark can be skipped.
Result<void> fill_first_block(LineIterator& iterator) {
  ssize_t got;
  do {
    got = ::read(iterator.fd, iterator.buffer.data(), iterator.buffer.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) return fail(Error::ReadFailed);
  iterator.end = static_cast<size_t>(got);
  if (std::string_view(iterator.buffer.data(), iterator.end).starts_with(kByteOrderMark)) {
    log_info("config", "skipping UTF-8 byte order mark");
    iterator.begin = kByteOrderMark.size();
  }
  return {};
}

// The folder of the file; the current one for a bare file name, whose
// folder would otherwise be empty and open nowhere.
Result<std::string> file_folder(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) {
    char cwd[PATH_MAX];
    if (::realpath(".", cwd) == nullptr) return fail(file_errno_error(errno));
    return std::string(cwd);
  }
  std::string_view folder = path.substr(0, slash);
  while (folder.ends_with('/')) folder.remove_suffix(1);
  return std::string(folder.empty() ? "/" : folder);
}

// Kept by its real path, which is how an expanded include names an existing
// file; the path as given when it cannot be resolved.
Result<void> note_loaded_file(Config& config, std::string_view path) {
  Allocator arena = config_arena_allocator(config);
  std::string given(path);
  char resolved[PATH_MAX];
  const bool real = ::realpath(given.c_str(), resolved) != nullptr;
  auto text = text_copy(arena, real ? std::string_view(resolved) : path);
  if (!text) return fail(text.error());
  return list_append(config._loaded_files, arena, *text);
}

Result<void> include_diagnostic(Config& config, std::string message) {
  return config_add_diagnostic(config, message, DiagnosticRecording::recorded);
}

// One include: missing optional ones silently, other problems as
// diagnostics; only a status failure and the load's errors are returned.
Result<void> load_include(Config& config, const Allocator& allocator, const Path& path) {
  auto fd = file_open_read(path.text);
  if (!fd) {
    if (fd.error() == Error::FileNotFound && path.kind == PathKind::optional) return {};
    return include_diagnostic(config, fmt::format("error opening config-file {}: {}", path.text, fd.error()));
  }
  struct stat status {};
  if (::fstat(*fd, &status) != 0) {
    Error error = file_errno_error(errno);
    ::close(*fd);
    return fail(error);
  }
  if (!S_ISREG(status.st_mode)) {
    ::close(*fd);
    return include_diagnostic(config, fmt::format("config-file {}: not reading because file type is {}", path.text,
                                                  file_kind_name(status.st_mode)));
  }
  auto loaded = config_load_open_file(config, allocator, *fd, path.text);
  ::close(*fd);
  return loaded;
}

}  // namespace

Result<void> config_load_open_file(Config& config, const Allocator& allocator, int fd, std::string_view path) {
  log_info(kDefaultScope, "reading configuration file path={}", path);
  if (auto noted = note_loaded_file(config, path); !noted) return noted;
  char buffer[2048];
  LineIterator iterator{fd, buffer, 0, 0, path};
  if (auto first = fill_first_block(iterator); !first) {
    log_warn("cli", "cannot read from \"{}\": {}", path, first.error());
    iterator.stopped = first.error();
  }
  if (auto parsed = cli_args_parse(config, allocator, line_iterator_source(iterator)); !parsed) return parsed;
  if (auto stop = config_line_iterator_stop_message(iterator)) {
    auto noted = config_add_diagnostic(config, *stop, DiagnosticRecording::recorded,
                                       DiagnosticPlace{path, iterator.line + 1});
    if (!noted) return noted;
  }
  auto folder = file_folder(path);
  if (!folder) return fail(folder.error());
  return config_expand_paths(config, *folder);
}

Result<void> config_load_file(Config& config, const Allocator& allocator, std::string_view path) {
  auto fd = config_open_file(path);
  if (!fd) {
    if (fd.error() != Error::NotAFile) return fail(fd.error());
    // Said as a diagnostic too: a configuration whose file was passed over
    // must not validate as one without problems.
    std::string message = fmt::format("config-file {}: not reading because it is not a file", path);
    log_warn("config", "{}", message);
    return config_add_diagnostic(config, message, DiagnosticRecording::recorded);
  }
  auto loaded = config_load_open_file(config, allocator, *fd, path);
  ::close(*fd);
  return loaded;
}

Result<void> config_load_recursive_files(Config& config, const Allocator& allocator) {
  if (config.config_file.count == 0) return {};
  Allocator arena = config_arena_allocator(config);
  // The command words of -e stay last, after whatever the includes add.
  List<ReplayStep> command_steps;
  for (size_t i = 0; i < config._replay_steps.count; ++i) {
    if (config._replay_steps[i].kind != ReplayStepKind::dash_e) continue;
    for (size_t k = i; k < config._replay_steps.count; ++k) {
      if (auto r = list_append(command_steps, arena, config._replay_steps[k]); !r) return r;
    }
    config._replay_steps.count = i;
    break;
  }
  // A file already read, a default file among them, is not read again.
  List<std::string_view> visited;
  for (std::string_view loaded : config._loaded_files.span()) {
    if (auto r = list_append(visited, arena, loaded); !r) return r;
  }
  for (size_t i = 0; i < config.config_file.count; ++i) {
    const Path path = config.config_file[i];
    if (path.text.empty()) continue;
    bool seen = false;
    for (std::string_view before : visited.span()) seen = seen || before == path.text;
    if (seen) {
      auto noted = include_diagnostic(config, fmt::format("config-file {}: cycle detected", path.text));
      if (!noted) return noted;
      continue;
    }
    if (auto r = list_append(visited, arena, path.text); !r) return r;
    if (auto r = load_include(config, allocator, path); !r) return r;
  }
  for (const ReplayStep& step : command_steps.span()) {
    if (auto r = list_append(config._replay_steps, arena, step); !r) return r;
  }
  return {};
}

}  // namespace plinket::config
